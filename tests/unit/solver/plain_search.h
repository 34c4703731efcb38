// A plain search of a map, to check the solver's verdicts and its pruning rules against:
// breadth-first over every state reached by the moves that the solver tries (the four
// steps, an idle turn and the colour key of each other player on the board), each turn
// one call of the game's own turn, without any of the solver's facts, guesses or rules.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "board/mapstate.h"
#include "support/game.h"

// What the plain search found: the shortest solution, or that there is none, or, when it
// stopped at its limit, that none takes `ruledOut` turns or fewer.
struct Plain {
    enum Verdict { Solved, Unsolvable, Undecided } verdict = Undecided;
    std::string moves;
    std::size_t ruledOut = 0;
};

// Searches from start, storing at most mostStates states, for a win.
Plain plainSearch(const TestGame& start, std::size_t mostStates);

// As plainSearch, for a board that shows something instead of a win (start's own board
// included): Solved when one is reached, by moves; Unsolvable when none is, among every
// state the game can reach before it ends.
Plain plainSearchFor(const TestGame& start, std::size_t mostStates,
                     const std::function<bool(const MapState&)>& shows);

// Every state the game can reach from start by the moves the plain search tries, and for
// each the fewest turns from it to a win (-1: no win lies ahead, whatever is played).
// states[0] is start's; complete is false (and what the states say of wins unknown) when
// more than mostStates are reached.
struct Explored {
    struct State {
        MapState board;
        int toWin = -1;
        std::vector<int> next; // the states one turn on
    };
    std::vector<State> states;
    bool complete = false;
};

Explored exploreAll(const TestGame& start, std::size_t mostStates);
