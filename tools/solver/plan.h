// A plan for one box: the moves that walk the active player round the board and push that
// box alone, every other box staying where it stands, onto a goal cell by the fewest
// pushes. A plan is a guess read off the cells as they are now (a player steps where it
// may enter, but not into an open hole; a box is pushed where it may stand, and into an
// open hole only as its goal, for it fills the hole and goes no further); the game's own
// turn, playing the moves, tells what they really do.
#pragma once

#include <string>
#include <vector>

#include "board/mapstate.h"
#include "solver/mapfacts.h"

// The moves (as `sim --moves` spells them) that take the box on cell box to a cell marked
// in goal (by cell), with that cell in reached; empty when no plan is found.
std::string pushPlan(const MapFacts& facts, const MapState& board, int box,
                     const std::vector<char>& goal, int& reached);
