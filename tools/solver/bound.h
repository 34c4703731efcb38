// The lower bound of the search for a shortest solution: never more turns than a solution
// still takes, so that the search may drop a state whose turns and bound reach a solution
// in hand, or whose bound says that no exit can be reached, and still prove its answer.
#pragma once

#include <vector>

#include "board/mapstate.h"
#include "solver/mapfacts.h"

// A lower bound on the turns still needed, never more than the truth: each turn moves at
// most one player by one cell (a step or a carry), every player on the board must walk to
// an exit and spend one more turn leaving through it, and some player must fetch the
// diamonds still needed on the way. It is consistent (one turn lowers it by one at most),
// so a best-first search by turns + bound proves the first solution it closes shortest.
class TurnBound {
  public:
    TurnBound(const MapState& start, const MapFacts& facts);
    int operator()(const MapState& board) const;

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
