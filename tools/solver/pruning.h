// The pruning rules: each names a state from which no solution can follow, and the search
// drops such states. Each rule says why it never cuts a solvable state; they stand on the
// map's facts (mapfacts.h), which allow at least everything that play can bring about.
// The lower bound of the shortest search, which drops states too, is in bound.h.
//
// Every question takes an optional PruneScratch: a search passes its own, so that buffers
// and answers worked out before are used again; the answer is the same with it or without.
#pragma once

#include <memory>
#include <vector>

#include "board/mapstate.h"
#include "solver/mapfacts.h"

// Working room for the pruning rules of one search on one thread: buffers used again from
// one board to the next, and answers kept for the boards to come, each a function of the
// board alone. Made for the facts of one map, which must outlive it; a rule given a
// scratch made for other facts works in a fresh one. Never shared between threads.
class PruneScratch {
  public:
    explicit PruneScratch(const MapFacts& facts);
    ~PruneScratch();
    PruneScratch(const PruneScratch&) = delete;
    PruneScratch& operator=(const PruneScratch&) = delete;

    const MapFacts& facts() const { return facts_; }
    struct Parts; // the buffers and answers, kept in pruning.cpp
    Parts& parts() { return *parts_; }

  private:
    const MapFacts& facts_;
    std::unique_ptr<Parts> parts_;
};

// The first rule. A map can only be solved through an open exit; while no cell shows one,
// the exits must still open, which needs a box on every registered target at once. False
// when too few boxes stand where they can still reach a target for that, or when some
// target without a box is sealed off for good (sealedTarget): no solution lies ahead of
// board. A box counts when it stands on a target, or when it can still reach one
// (boxReachesTarget) and is not frozen (boxFrozen; with no box to spare, boxStuck). Sound:
// boxes are never made, only moved, sunk or merged, and a box that cannot reach a target
// never fills one.
bool exitsCanStillOpen(const MapFacts& facts, const MapState& board,
                       PruneScratch* scratch = nullptr);

// Whether some target without a box is closed off for good. Out of every player's walk
// (boxes as walls), the area round the target is closed by boxes; while none of them
// moves, no box gets in. When none can ever be the first of them to move (each push of
// one needs a player inside the area, or a cell that can take no player or no box, or
// another of them out of the way), the target stays empty. A box on a hole among them
// sinks and opens the way by itself: never sealed. Always false on a map with conveyors,
// which move boxes without a push.
bool sealedTarget(const MapFacts& facts, const MapState& board, PruneScratch* scratch = nullptr);

// Whether the box on cell can never move again. Without conveyors on the map a box moves
// only when pushed, which needs a player behind it and room in front; along the row and
// along the column both ways are denied for ever by cells off the board, cells where no
// player or no box can ever be, boxes that can never move themselves, and small pockets
// that a player can only reach past such boxes. A box on a hole is never frozen, nor does
// it hold another: it sinks in a coming pass into floor that players and boxes cross.
// Always false on a map with conveyors.
bool boxFrozen(const MapFacts& facts, const MapState& board, int cell,
               PruneScratch* scratch = nullptr);

// Whether the box on cell can never reach a target: frozen as boxFrozen tells, where a push
// onto a cell from which no box reaches a target counts as none. Some box is lost either
// way: this one stays, or a box that holds it is pushed where no target is reached. So it
// counts out only where no box is spare. Always false on a map with conveyors.
bool boxStuck(const MapFacts& facts, const MapState& board, int cell,
              PruneScratch* scratch = nullptr);

// Whether the box on cell can still reach a target as far as the players round it can tell:
// some player stands in an area round it from which it can be taken to one (liveFrom).
// Sound: a player cannot pass the box, so while it stands there the players stay in their
// areas round it, and only pushes from those areas move it; other boxes only get in the
// way. True on a map with conveyors.
bool boxReachesTarget(const MapFacts& facts, const MapState& board, int cell);

// Whether a player stands in an open hole, where it is lost as soon as it takes a turn;
// and every player must take turns to leave. Only a box that a conveyor sets onto the
// cell (no push can, with a player there) could still fill the hole under it.
bool playerLostInHole(const MapFacts& facts, const MapState& board);

// The fewest open holes that boxes must fill before every player on the board can walk to
// an exit, each hole counted once however many players cross it (the cheapest tree that
// joins them all and an exit); -1 when no way leads. Walls, and holes that no box on the
// board can ever reach, stop the ways; boxes, doors, beams and the direction of conveyors
// do not. A lower bound: a player crosses an open hole only once a box has filled it.
int holesToConnect(const MapFacts& facts, const MapState& board, PruneScratch* scratch = nullptr);

// The second rule. Every player must reach an exit, and a player can cross an open hole only
// once a box has filled it: a box fills one hole, and boxes are never made. False when the
// players cannot all reach an exit without more open holes filled (holesToConnect) than
// there are boxes that can still move (boxFrozen), or when no box is left and beams that
// no laser switch can turn off lie across every way of some player.
bool exitsWithinReach(const MapFacts& facts, const MapState& board,
                      PruneScratch* scratch = nullptr);

// Whether the box on cell and the boxes near it (beside it, or round a small area beside
// it that the player cannot reach) can never all reach targets, on a map without conveyors
// where every box is needed on a target and one player is left. A small search over
// pushes of these boxes alone (every other box taken off the board, which only gives them
// room) lets go of a box once it stands on a target, or has left the cells they started
// on for one from which it can still reach a target, more than two steps from the boxes
// still held; a box let go is taken off the board too. Any solution lets go of them all,
// for it ends with each on a target. True when the search ends with boxes still held;
// false when it lets go of them all, or gives up. With scratch, answers are kept by the
// boxes taken and the player's walk round them, on which alone they depend.
bool clusterStuck(const MapFacts& facts, const MapState& board, int cell,
                  PruneScratch* scratch = nullptr);
