// A plan for one box: the moves that walk the active player round the board and push that
// box alone, every other box staying where it stands, onto a goal cell by the fewest
// pushes. A plan is a guess read off the cells as they are now (a player steps where it
// may enter, but not into an open hole; a box is pushed where it may stand, and into an
// open hole only as its goal, for it fills the hole and goes no further); the game's own
// turn, playing the moves, tells what they really do.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/cells.h"
#include "board/mapstate.h"
#include "solver/mapfacts.h"

// Plans for the boxes of one board, one box at a time: what each cell lets a player or a
// box do, every box where it stands, is read off the board once for all its boxes, and the
// buffers are used again from one board to the next. Made for the facts of one map, which
// must outlive it; never shared between threads.
class PushPlanner {
  public:
    explicit PushPlanner(const MapFacts& facts) : facts_(facts) {}
    // Plans from now on are made on board, which must stay as it is while they are.
    void setBoard(const MapState& board);
    // The moves (as `sim --moves` spells them) that take the box on cell box to a cell
    // marked in goal (by cell), with that cell in reached; empty when no plan is found. Of
    // the plans with the fewest pushes, the one that leaves the box, then the player, on
    // the cells of the lowest ties (facts.cellTie), whichever way the board is turned.
    std::string plan(int box, const std::vector<char>& goal, int& reached);

  private:
    bool mayStep(int cell, int box) const;
    bool boxMayStand(int cell) const;
    void flood(int from, int box, const int* wanted, int count);
    std::string moves(int last, Dir push);

    struct Node {
        int box;
        Dir side; // where the player stands, seen from the box
        int parent;
        int pushes; // the pushes that brought the box here
    };
    const MapFacts& facts_;
    const MapState* board_ = nullptr;
    int origin_ = -1; // the box being planned for
    int active_ = -1;
    std::vector<std::uint8_t> can_; // by cell: what it lets a player or a box do
    std::vector<int> mark_, from_, queue_;
    std::vector<int> seen_; // by cell and side: the plan that reached it
    std::vector<Node> nodes_;
    int stamp_ = 0, plans_ = 0;
};

// One plan on board (PushPlanner, made for this call alone).
std::string pushPlan(const MapFacts& facts, const MapState& board, int box,
                     const std::vector<char>& goal, int& reached);
