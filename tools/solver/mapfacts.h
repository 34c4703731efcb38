// What can ever happen on one map, worked out before a search: the bytes each cell can
// hold, where a box can stand and travel, where a player can be. Every fact is an
// over-approximation: it may allow more than play ever reaches, never less, so that the
// state key built on it is exact and the pruning built on it never cuts a solvable map.
#pragma once

#include <cstdint>
#include <vector>

#include "board/mapstate.h"

// What one cell can become.
struct CellFacts {
    std::uint32_t tiles = 0;  // bit t set: the cell can show tile code t
    bool box = false;         // a box can stand on it
    bool beamH = false;       // a horizontal beam can cross it
    bool beamV = false;       // a vertical beam can cross it
    bool player = false;      // a player can stand on it
    int boxToTarget = -1;     // a box's moves from here to the nearest target; -1: none
    bool carriedOnto = false; // a conveyor can set a box onto it, whoever stands there
    bool canHaveTile(int tile) const { return (tiles >> tile) & 1u; }
};

struct MapFacts {
    std::uint32_t id = 0; // told apart from the facts of every other analysis
    int cellCount = 0;
    std::vector<CellFacts> cells;
    // The registered targets, the cells that can be an exit (open or closed) and the cells
    // a box can ever stand on.
    std::vector<int> targets;
    std::vector<int> exitCells;
    std::vector<int> boxCells;
    // For each registered target, in the order of targets: a box's moves from each cell to
    // that target, -1 where none leads.
    std::vector<std::vector<int>> toTarget;
    // By cell: the cells a box there can move to in one turn (pushed, carried or shoved);
    // none from a cell where no box can ever stand.
    std::vector<std::vector<int>> boxNext;
    // By cell: a bit for each cell that a box there can ever be moved to (boxNext, step
    // by step), itself included.
    std::vector<std::vector<std::uint64_t>> boxReach;
    // For each registered target, in the order of targets: when it is best filled, 0 for
    // the first. A box pushed into a nook of targets blocks the way to the targets behind
    // it: these have lower stages. All 0 on a map with conveyors or no box to start from.
    std::vector<int> fillStage;
    // Some cell can show a conveyor: a box can move without a push.
    bool conveyors = false;
    // A room that holds every target, entered only through one cell outside it (its
    // entrance): boxes come in one at a time. -1 when the map has none, or has conveyors.
    int roomEntrance = -1;
    // Without conveyors, a box moves only when pushed, and the players cannot pass it.
    // For a box on each cell (the box cell first, then the cell, cellCount each): which of
    // the areas round it that the players' cells fall into without it holds that cell
    // (1 to 4; 0 for none of them). For a box on each cell: a bit for each area from which
    // players pushing it alone, on a board with no other box, can take it to a target.
    // Empty on a map with conveyors.
    std::vector<std::uint8_t> sideOf;
    std::vector<std::uint8_t> liveFrom;
    // For each registered target, in the order of targets: the pushes that take a box from
    // each cell, pushed from each area round it (cell * 5 + area), to that target on a board
    // with no other box; -1 where none does. Empty on a map with conveyors.
    std::vector<std::vector<int>> sidePushes;
    std::vector<char> inRoom; // by cell: in the room

    // Every byte the cell can hold, its starting byte first.
    std::vector<std::uint8_t> values(const MapState& start, int cell) const;
};

// The facts of a map about to be played from start (as startMap leaves it).
MapFacts analyseMap(const MapState& start);

// Whether undo can bring about a state that no other turns can. Undo takes the board back
// to before the last step, but not the update pass's memory of the switches: after a step
// onto or off a switch is taken back, the next pass sees a change and switches the beams
// or reverses the conveyors, with nothing on the switch that would. On a map with a laser
// switch, or with a conveyor switch and conveyors, a search without undo proves nothing
// about play with it.
bool undoCanMatter(const MapFacts& facts);

// The fewest steps from any of the cells from to each cell, over the cells a player can
// stand on, boxes and doors not counted; -1 where none leads.
std::vector<int> playerWalk(const MapState& start, const MapFacts& facts,
                            const std::vector<int>& from);

// Whether a pushed box, or a stepping player, may enter a cell showing tile: asked of the
// game's own move check on a small board. Conveyors lead on and count as enterable.
bool boxMayEnter(int tile);
bool playerMayEnter(int tile);
// The tile codes for which test answers true, a bit each (bit t for tile code t).
std::uint32_t tilesWhere(bool (*test)(int));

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
                          const std::vector<char>& kept);

// Whether the box on cell can never move again. Without conveyors on the map a box moves
// only when pushed, which needs a player behind it and room in front; along the row and
// along the column both ways are denied for ever by cells off the board, cells where no
// player or no box can ever be, boxes that can never move themselves, and small pockets
// that a player can only reach past such boxes. Always false on a map with conveyors.
bool boxFrozen(const MapFacts& facts, const MapState& board, int cell);

// Whether the box on cell can never reach a target: frozen as boxFrozen tells, where a push
// onto a cell from which no box reaches a target counts as none. Some box is lost either
// way: this one stays, or a box that holds it is pushed where no target is reached. Always
// false on a map with conveyors.
bool boxStuck(const MapFacts& facts, const MapState& board, int cell);

// Whether a player stands in an open hole, where it is lost as soon as it takes a turn;
// and every player must take turns to leave. Only a box that a conveyor sets onto the
// cell (no push can, with a player there) could still fill the hole under it.
bool playerLostInHole(const MapFacts& facts, const MapState& board);

// The pushes that take the box on cell to target t (by index into facts.targets), pushed by
// the nearest player's side of it, as sidePushes counts them; without them (conveyors),
// toTarget's moves. -1 where none does.
int pushesToTarget(const MapFacts& facts, const MapState& board, std::size_t t, int cell);

// Whether the box on cell can still reach a target as far as the players round it can tell:
// some player stands in an area round it from which it can be taken to one (liveFrom).
// True on a map with conveyors.
bool boxReachesTarget(const MapFacts& facts, const MapState& board, int cell);

// Whether the box on cell and the boxes near it (beside it, or round a small area beside
// it that the player cannot reach) can never all reach targets, on a map without conveyors
// where every box is needed on a target and one player is left. A small search over
// pushes of these boxes alone (every other box taken off the board, which only gives them
// room) lets go of a box once it stands on a target, or has left the cells they started
// on for one from which it can still reach a target, more than two steps from the boxes
// still held; a box let go is taken off the board too. Any solution lets go of them all,
// for it ends with each on a target. True when the search ends with boxes still held;
// false when it lets go of them all, or gives up.
bool clusterStuck(const MapFacts& facts, const MapState& board, int cell);

// The first pruning rule. A map can only be solved through an open exit; while no cell
// shows one, the exits must still open, which needs a box on every registered target at
// once. False when too few boxes stand where they can still reach a target for that (a
// frozen box can only if it stands on one), or when some target without a box is sealed
// off for good (sealedTarget): no solution lies ahead of board. Boxes are never made,
// only moved, sunk or merged.
bool exitsCanStillOpen(const MapFacts& facts, const MapState& board);

// Whether some target without a box is closed off for good. Out of every player's walk
// (boxes as walls), the area round the target is closed by boxes; while none of them
// moves, no box gets in. When none can ever be the first of them to move (each push of
// one needs a player inside the area, or a cell that can take no player or no box, or
// another of them out of the way), the target stays empty. Always false on a map with
// conveyors.
bool sealedTarget(const MapFacts& facts, const MapState& board);

// The fewest open holes (no box in them) on a player's way from each cell to an exit, into
// crossed (-1 where no way leads): walls, and holes that no box on the board can ever
// reach, stop the way; boxes, doors and beams do not.
void holesToExits(const MapFacts& facts, const MapState& board, std::vector<int>& crossed);

// The fewest open holes that boxes must fill before every player on the board can walk to
// an exit, each hole counted once however many players cross it (the cheapest tree that
// joins them all and an exit); -1 when no way leads. Walls, and holes that no box on the
// board can ever reach, stop the ways; boxes, doors, beams and the direction of conveyors
// do not. With shields, a guess rather than a bound: a beam that no laser switch can turn
// off counts too, as the boxes of the cheapest shield before the cell where a way crosses
// it (a box may shield first and fill a hole later, which this counts twice).
// With wanted, the open holes of one cheapest tree, and the cells of its shields, are
// marked there.
int holesToConnect(const MapFacts& facts, const MapState& board, bool shields = false,
                   std::vector<char>* wanted = nullptr);

// A guess of the boxes missing for every player on the board to reach an exit: the holes
// and shields still needed (holesToConnect with shields) beyond the boxes free to be
// pushed there (neither frozen nor standing as a shield). 0 when none is missing, kNoWay
// when no way leads at all. With needs, the holes and shields needed (holesToConnect
// with shields) are put there.
constexpr int kNoWay = 10;
int boxesShort(const MapFacts& facts, const MapState& board, int* needs = nullptr);

// A second rule. Every player must reach an exit, and a player can cross an open hole only
// once a box has filled it: a box fills one hole, and boxes are never made. False when the
// players cannot all reach an exit without more open holes filled than there are boxes
// that can still move.
bool exitsWithinReach(const MapFacts& facts, const MapState& board);
