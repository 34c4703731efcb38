// The guesses: how far a state looks from a solution, and which targets are best filled
// first. They lead the search for any solution to the states worth looking at first, and
// may be wrong either way; the search never drops a state on their word (the pruning rules,
// pruning.h, do that), and the shortest search does not use them (its bound is bound.h).
//
// Every question takes an optional GuessScratch: a search passes its own, so that buffers
// and answers worked out before are used again; the answer is the same with it or without.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "board/mapstate.h"
#include "solver/mapfacts.h"

// Working room for the guesses of one search on one thread: buffers used again from one
// board to the next, and answers kept for the boards to come, each a function of the board
// alone. Made for the facts of one map (and so for the start they were worked out from),
// which must outlive it; a guess given a scratch made for other facts works in a fresh one.
// Never shared between threads.
class GuessScratch {
  public:
    explicit GuessScratch(const MapFacts& facts);
    ~GuessScratch();
    GuessScratch(const GuessScratch&) = delete;
    GuessScratch& operator=(const GuessScratch&) = delete;

    const MapFacts& facts() const { return facts_; }
    struct Parts; // the buffers and answers, kept in guesses.cpp
    Parts& parts() { return *parts_; }

  private:
    const MapFacts& facts_;
    std::unique_ptr<Parts> parts_;
};

// The rounds of filling the targets one box at a time, counted backwards: with a box on
// every target, round 0 holds those that a box can be pushed onto last, from where some
// box starts away from the targets, the player starting anywhere; with those left empty,
// round 1 those that can then be filled last; and so on. Targets kept (by index into
// facts.targets) hold their box for good and go in round 0. Into round, by index; -1
// for a target never found fillable. Returns the number of rounds.
int fillRounds(const MapState& start, const MapFacts& facts, const std::vector<char>& kept,
               std::vector<int>& round);

// Whether, with the boxes on the targets kept (by index into facts.targets) staying where
// they are, every other target can still be filled as fillRounds finds. A guide, not a
// pruning rule: a box on a target may leave it again. True on maps with conveyors.
bool targetsStillFillable(const MapState& start, const MapFacts& facts,
                          const std::vector<char>& kept, GuessScratch* scratch = nullptr);

// holesToConnect (pruning.h), and with shields a guess rather than a bound: a beam that no
// laser switch can turn off counts too, as the boxes of the cheapest shield before the cell
// where a way crosses it (a box may shield first and fill a hole later, which this counts
// twice), and a player standing in such a beam, or in an open hole, has no way (-1).
int holesToConnect(const MapFacts& facts, const MapState& board, bool shields,
                   GuessScratch* scratch = nullptr);

// The fewest open holes (no box in them) on a player's way from each cell to an exit, into
// crossed (-1 where no way leads): walls, and holes that no box on the board can ever
// reach, stop the way; boxes, doors and beams do not.
void holesToExits(const MapFacts& facts, const MapState& board, std::vector<int>& crossed,
                  GuessScratch* scratch = nullptr);

// A guess of the boxes missing for every player on the board to reach an exit: the holes
// and shields still needed (holesToConnect with shields) beyond the boxes free to be
// pushed there (neither frozen nor standing as a shield), each matched to a hole or shield
// of its own that it can be moved to on its own. 0 when none is missing, kNoWay when no
// way leads at all. With needs, the holes and shields needed are put there.
constexpr int kNoWay = 10;
int boxesShort(const MapFacts& facts, const MapState& board, int* needs = nullptr,
               GuessScratch* scratch = nullptr);

// The pushes that take the box on cell to target t (by index into facts.targets), pushed by
// the nearest player's side of it, as sidePushes counts them; without them (conveyors),
// toTarget's moves. -1 where none does.
int pushesToTarget(const MapFacts& facts, const MapState& board, std::size_t t, int cell);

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
    int operator()(const MapState& board, GuessScratch* scratch = nullptr) const;

  private:
    // The cost of the cheapest walk from cell from to a goal cell over the board as it is.
    int walkNow(const MapState& board, int from, const std::vector<char>& goal,
                GuessScratch::Parts& room) const;
    // On maps with targets: the boxes' moves still to make, each to its own target still
    // to be filled in its turn, weighed, and the active player's walk to the nearest box.
    int boxesAway(const MapState& board, int active, GuessScratch::Parts& room) const;

    struct Item {
        int cell;
        int tile;
    };
    // Whether the targets that show a box in filled (a bit for each, by index into
    // facts_.targets) leave every other one fillable: worked out once for each set.
    bool stillFillable(std::uint64_t filled, GuessScratch::Parts& room) const;

    MapState start_;
    const MapFacts& facts_;
    Guide guide_;
    std::vector<Item> items_;
    std::vector<int> holes_;                 // the cells that start as holes
    std::vector<int> exitDistance_;          // a player's walk to the nearest exit
    std::vector<std::vector<int>> walkFrom_; // on maps with targets: walks from each cell
};
