// The moves of the search: which keys can matter on a board, and one move played through
// the game's own turn. Every successor the solver makes comes from playMove.
#pragma once

#include <cstddef>
#include <string>

#include "board/mapstate.h"
#include "rules/turn.h"

// The most moves that can matter at once: four steps, an idle turn, three colour keys.
inline constexpr std::size_t kMaxMoves = 5 + kMaxPlayers - 1;

// The moves that can matter from board, in the characters of a move string: the four
// steps, an idle turn, and the colour key of each other player still on the board.
// Returns how many it wrote into moves.
std::size_t movesThatMatter(const MapState& board, char (&moves)[kMaxMoves]);
std::string movesThatMatter(const MapState& board);

// Plays move (a character of a move string) as one turn of the game on board, undo and
// rules. A character that is no move counts as an idle turn; the solver never makes one.
Outcome playMove(MapState& board, MapState& undo, RuleState& rules, char move);
