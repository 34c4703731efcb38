// The moves of the search: which keys can matter on a board, and one move played through
// the game's own turn. Every successor the solver makes comes from playMove.
#pragma once

#include <cstddef>
#include <cstdint>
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

// Whether a whole cell byte is ground that a player stands on and steps onto with nothing
// else happening: no item, no conveyor, no switch, no beam, no box, nothing that crumbles.
constexpr bool quietGround(std::uint8_t byte) {
    return byte == Floor || byte == Target || byte == FilledHole || byte == Ledge;
}

// Whether the board's own pass would change nothing with the active player off every
// switch: then, with the player on quiet ground, nothing happens in a turn but its move.
bool settledOffSwitches(const MapState& board, const RuleState& rules);

// What move does for the active player standing on cell, a cell of quiet ground, on a
// settled board (settledOffSwitches): a step onto quiet ground with no one there moves the
// player there and nothing else (Quiet, the cell in to); a step into a wall and an idle
// turn do nothing (Nothing); anything else must be played to be known (Play).
enum class QuietMove { Quiet, Nothing, Play };
QuietMove quietMove(const MapState& board, int cell, char move, int& to);

// As playMove, on a board that the caller knows to be settled (settled true) or not: a
// quiet move is made without playing the whole turn, with the same result.
Outcome playMoveKnowing(MapState& board, MapState& undo, RuleState& rules, char move, bool settled);
