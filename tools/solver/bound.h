// The lower bound of the search for a shortest solution: never more turns than a solution
// still takes, so that the search may drop a state whose turns and bound reach a solution
// in hand, or whose bound says that no exit can be reached, and still prove its answer.
#pragma once

#include <vector>

#include "board/mapstate.h"
#include "solver/mapfacts.h"

// A lower bound on the turns still needed, never more than the truth: each turn moves at
// most one player by one cell (a step or a carry), every player on the board must walk to
// an exit and spend one more turn leaving through it, and the diamonds still needed must
// be fetched on the way. It is consistent (one turn lowers it by one at most), so a
// best-first search by turns + bound proves the first solution it closes shortest.
class TurnBound {
  public:
    TurnBound(const MapState& start, const MapFacts& facts);
    // The bound: the larger of walksAndDetour and diamondTree, each consistent.
    int operator()(const MapState& board) const;

    // Every player's walk to the nearest exit and its turn of leaving, and the detour of
    // the player who fetches the diamond that costs the most (or, when more diamonds lie
    // about than are needed, the least); kHopeless where no exit can be reached. The
    // guided search asks only this, for whether a state is worth keeping.
    int walksAndDetour(const MapState& board) const;

    // When every diamond lying about is still needed: the players' walks, taken together,
    // join each player, each diamond and an exit (the exits counted as one place), with
    // each player at an end of its own walk. So they are at least a tree over the
    // diamonds and the exits of the fewest steps, with each player joined to its nearest
    // diamond or exit; and each player takes one more turn to leave. 0 otherwise.
    int diamondTree(const MapState& board) const;

    // The bound of a state from which no exit can be reached.
    static constexpr int kHopeless = 1 << 20;

  private:
    struct Lying {
        int cell;
        std::vector<int> distance;
    };
    std::vector<Lying> diamonds_;
    std::vector<int> exitDistance_;
};
