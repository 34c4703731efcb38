// How far a state is from a solution: a guide for the search that looks for any
// solution, and a bound for the one that proves a solution shortest.
#pragma once

#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "board/mapstate.h"
#include "solver/mapfacts.h"

// A guess from items still to pick up, players still on the board and their walks to
// the next item or an exit, holes still open, boxes still away from targets. It may
// overestimate.
class Estimate {
  public:
    // Which open holes count: every one (boxes are there to fill holes), or those on the
    // players' ways to the exits (a box spent elsewhere may strand a player). Relay: as
    // Exits, and the players leave one at a time, each leaving the boxes that the others
    // need: each player still on the board counts, and so do the boxes still needed for
    // the holes and shields on the players' ways, and far above those, the boxes missing
    // for them (holesToConnect and boxesShort, with shields).
    enum class Guide { Holes, Exits, Relay };
    Estimate(const MapState& start, const MapFacts& facts, Guide guide);
    int operator()(const MapState& board) const;

  private:
    // The cost of the cheapest walk from cell from to a goal cell over the board as it is.
    int walkNow(const MapState& board, int from, const std::vector<char>& goal) const;
    // On maps with targets: the boxes' moves still to make, each to its own target still
    // to be filled in its turn, weighed, and the active player's walk to the nearest box.
    int boxesAway(const MapState& board, int active) const;

    struct Item {
        int cell;
        int tile;
    };
    // Whether the targets that show a box in filled (a bit for each, by index into
    // facts_.targets) leave every other one fillable: worked out once for each set.
    bool stillFillable(std::uint64_t filled) const;

    MapState start_;
    const MapFacts& facts_;
    Guide guide_;
    std::vector<Item> items_;
    std::vector<int> holes_;                 // the cells that start as holes
    std::vector<int> exitDistance_;          // a player's walk to the nearest exit
    std::vector<std::vector<int>> walkFrom_; // on maps with targets: walks from each cell
    mutable std::mutex fillableLock_;
    mutable std::unordered_map<std::uint64_t, bool> fillable_;
};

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
