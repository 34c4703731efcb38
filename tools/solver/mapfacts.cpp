#include "solver/mapfacts.h"

#include "solver/ties.h"

#include <algorithm>
#include <deque>
#include <utility>

#include "board/cells.h"
#include "rules/movecheck.h"
#include "solver/analysis.h"
#include "solver/guesses.h"

using analysis::conveyorDirs;
using analysis::isConveyor;
using analysis::kDirs;

namespace {

std::uint32_t bit(int tile) {
    return 1u << tile;
}

// The tile codes that the rules can turn tile into by one change: a box fills a hole,
// exits close and open, items are picked up, floors crumble, conveyors reverse, doors
// open. Nothing else rewrites a tile code.
std::uint32_t nextTiles(int tile) {
    if (isKey(tile) || isDoor(tile) || tile == Diamond) return bit(Floor);
    switch (tile) {
    case Hole: return bit(FilledHole);
    case OpenExit: return bit(ClosedExit);
    case ClosedExit: return bit(OpenExit);
    case CrumblingFloor: return bit(CrackedFloor);
    case CrackedFloor: return bit(Hole);
    case ConveyorUp: return bit(ConveyorDown);
    case ConveyorDown: return bit(ConveyorUp);
    case ConveyorLeft: return bit(ConveyorRight);
    case ConveyorRight: return bit(ConveyorLeft);
    default: return 0;
    }
}

std::uint32_t reachableTiles(int tile) {
    std::uint32_t tiles = bit(tile);
    for (;;) {
        std::uint32_t more = tiles;
        for (int t = 0; t < kTileCount; ++t) {
            if (tiles & bit(t)) more |= nextTiles(t);
        }
        if (more == tiles) return tiles;
        tiles = more;
    }
}

} // namespace

std::uint32_t tilesWhere(bool (*test)(int)) {
    std::uint32_t tiles = 0;
    for (int t = 0; t < kTileCount; ++t) {
        if (test(t)) tiles |= 1u << t;
    }
    return tiles;
}

std::vector<Dir> analysis::conveyorDirs(const CellFacts& facts) {
    std::vector<Dir> dirs;
    for (int t = ConveyorUp; t <= ConveyorRight; ++t) {
        Dir dir{};
        if (facts.canHaveTile(t) && conveyorDirection(t, dir)) dirs.push_back(dir);
    }
    return dirs;
}

namespace {

// A cell that stops every beam for ever: an emitter or a wall that no box can reach and
// that starts without a beam flag.
bool alwaysStopsBeams(const MapState& start, const CellFacts& facts, int cell) {
    return (facts.tiles & ~(bit(LaserEmitter) | bit(Wall))) == 0 && !facts.box &&
           (start.cells[cell] & kBeams) == 0;
}

void castPossibleBeams(const MapState& start, MapFacts& facts) {
    for (int cell = 0; cell < facts.cellCount; ++cell) {
        if ((start.cells[cell] & kTileMask) != LaserEmitter) continue;
        for (Dir dir : kDirs) {
            bool horizontal = dir == Dir::Left || dir == Dir::Right;
            for (int at = neighbour(start, cell, dir); at >= 0; at = neighbour(start, at, dir)) {
                if (alwaysStopsBeams(start, facts.cells[at], at)) break;
                (horizontal ? facts.cells[at].beamH : facts.cells[at].beamV) = true;
            }
        }
    }
}

// The cells to which a box on cell can move in one turn, over-approximated: pushed by a
// player standing behind it onto a cell that can take a box, carried on by the conveyor
// under it, or shoved on by a player whom a conveyor carries into it.
std::vector<int> boxMoves(const MapState& start, const MapFacts& facts, int cell) {
    static const std::uint32_t kBoxTiles = tilesWhere(boxMayEnter);
    std::vector<int> to;
    for (Dir dir : kDirs) {
        int next = neighbour(start, cell, dir);
        int behind = neighbour(start, cell, opposite(dir));
        if (next < 0) continue;
        bool pushed =
            behind >= 0 && facts.cells[behind].player && (facts.cells[next].tiles & kBoxTiles) != 0;
        bool shoved = false;
        if (behind >= 0) {
            for (Dir carry : conveyorDirs(facts.cells[behind])) shoved |= carry == dir;
        }
        if (pushed || shoved) to.push_back(next);
    }
    for (Dir dir : conveyorDirs(facts.cells[cell])) {
        int next = neighbour(start, cell, dir);
        if (next >= 0) to.push_back(next);
    }
    return to;
}

// Marks every cell that a box can reach from where the boxes start.
void markReachableBoxes(const MapState& start, MapFacts& facts) {
    std::deque<int> queue;
    for (int cell = 0; cell < facts.cellCount; ++cell) {
        if (start.cells[std::size_t(cell)] & kBox) facts.cells[std::size_t(cell)].box = true;
        if (facts.cells[std::size_t(cell)].box) queue.push_back(cell);
    }
    while (!queue.empty()) {
        int cell = queue.front();
        queue.pop_front();
        for (int to : boxMoves(start, facts, cell)) {
            if (facts.cells[std::size_t(to)].box) continue;
            facts.cells[std::size_t(to)].box = true;
            queue.push_back(to);
        }
    }
}

// Counts, for each cell, the moves a box needs from there to the nearest of the cells
// to (-1 where none leads), over the moves that from lists backwards: from[c] holds the
// cells from which a box moves onto c.
std::vector<int> boxMovesTo(const std::vector<std::vector<int>>& from, const std::vector<int>& to) {
    std::vector<int> moves(from.size(), -1);
    std::deque<int> queue;
    for (int cell : to) {
        moves[std::size_t(cell)] = 0;
        queue.push_back(cell);
    }
    while (!queue.empty()) {
        int cell = queue.front();
        queue.pop_front();
        for (int before : from[std::size_t(cell)]) {
            if (moves[std::size_t(before)] >= 0) continue;
            moves[std::size_t(before)] = moves[std::size_t(cell)] + 1;
            queue.push_back(before);
        }
    }
    return moves;
}

// Counts the moves a box needs from each cell to the nearest target, and to each target.
void measureBoxesToTargets(const MapState& start, MapFacts& facts) {
    std::vector<std::vector<int>> from(std::size_t(facts.cellCount));
    facts.boxNext.assign(std::size_t(facts.cellCount), {});
    for (int cell = 0; cell < facts.cellCount; ++cell) {
        // No box ever stands on a wall, nor anywhere else that no box can reach: no moves
        // from there.
        if (!facts.cells[std::size_t(cell)].box) continue;
        facts.boxNext[std::size_t(cell)] = boxMoves(start, facts, cell);
        for (int to : facts.boxNext[std::size_t(cell)]) from[std::size_t(to)].push_back(cell);
    }
    // Where a box on each cell can ever go, itself included: a bit a cell.
    std::size_t words = (std::size_t(facts.cellCount) + 63) / 64;
    facts.boxReach.assign(std::size_t(facts.cellCount), std::vector<std::uint64_t>(words, 0));
    std::vector<int> queue;
    for (int cell = 0; cell < facts.cellCount; ++cell) {
        std::vector<std::uint64_t>& reach = facts.boxReach[std::size_t(cell)];
        queue.assign(1, cell);
        reach[std::size_t(cell) / 64] |= std::uint64_t(1) << (cell % 64);
        for (std::size_t i = 0; i < queue.size(); ++i) {
            for (int to : facts.boxNext[std::size_t(queue[i])]) {
                std::uint64_t bit = std::uint64_t(1) << (to % 64);
                if (reach[std::size_t(to) / 64] & bit) continue;
                reach[std::size_t(to) / 64] |= bit;
                queue.push_back(to);
            }
        }
    }
    std::vector<int> nearest = boxMovesTo(from, facts.targets);
    for (int cell = 0; cell < facts.cellCount; ++cell) {
        facts.cells[std::size_t(cell)].boxToTarget = nearest[std::size_t(cell)];
    }
    for (int target : facts.targets) facts.toTarget.push_back(boxMovesTo(from, {target}));
}

// Fills fillStage: the targets that can be filled last, with every other target filled,
// are filled in the last stage; without them, those that can then be filled last in the
// stage before; and so on (fillRounds, a guess). Those that never can share the first
// stage.
void stageTargets(const MapState& start, MapFacts& facts) {
    std::size_t count = facts.targets.size();
    facts.fillStage.assign(count, 0);
    if (facts.conveyors || count < 2) return;
    std::vector<int> round;
    int rounds = fillRounds(start, facts, std::vector<char>(count, 0), round);
    for (std::size_t t = 0; t < count; ++t) {
        facts.fillStage[t] = round[t] < 0 ? 0 : rounds - round[t];
    }
}

// Fills roomEntrance and inRoom: the cell without which the players' cells fall apart into
// the part where they start and a room that holds every target and no box away from one;
// of several such cells, the one with the smallest room.
void findRoom(const MapState& start, MapFacts& facts) {
    facts.inRoom.assign(std::size_t(facts.cellCount), 0);
    if (facts.conveyors || facts.targets.size() < 2) return;
    std::vector<char> target(std::size_t(facts.cellCount), 0), seen, room;
    for (int cell : facts.targets) target[std::size_t(cell)] = 1;
    std::vector<int> queue;
    std::size_t smallest = SIZE_MAX;
    auto flood = [&](std::vector<char>& mark, int cut) {
        for (std::size_t i = 0; i < queue.size(); ++i) {
            for (Dir dir : {Dir::Up, Dir::Down, Dir::Left, Dir::Right}) {
                int next = neighbour(start, queue[i], dir);
                if (next < 0 || next == cut || mark[std::size_t(next)] ||
                    !facts.cells[std::size_t(next)].player)
                    continue;
                mark[std::size_t(next)] = 1;
                queue.push_back(next);
            }
        }
    };
    for (int cut = 0; cut < facts.cellCount; ++cut) {
        if (!facts.cells[std::size_t(cut)].box || target[std::size_t(cut)]) continue;
        seen.assign(std::size_t(facts.cellCount), 0);
        queue.clear();
        for (std::int16_t pos : start.playerPos) {
            if (pos >= 0 && pos < facts.cellCount && pos != cut && !seen[std::size_t(pos)]) {
                seen[std::size_t(pos)] = 1;
                queue.push_back(pos);
            }
        }
        if (queue.empty()) continue;
        flood(seen, cut);
        room.assign(std::size_t(facts.cellCount), 0);
        queue.clear();
        for (Dir dir : {Dir::Up, Dir::Down, Dir::Left, Dir::Right}) {
            int next = neighbour(start, cut, dir);
            if (next >= 0 && !seen[std::size_t(next)] && facts.cells[std::size_t(next)].player &&
                !room[std::size_t(next)]) {
                room[std::size_t(next)] = 1;
                queue.push_back(next);
            }
        }
        flood(room, cut);
        bool holds = !queue.empty() && queue.size() < smallest;
        for (int cell : facts.targets) holds = holds && room[std::size_t(cell)];
        for (int cell : queue) {
            holds = holds && !seen[std::size_t(cell)] &&
                    (!(start.cells[std::size_t(cell)] & kBox) || target[std::size_t(cell)]);
        }
        if (!holds) continue;
        smallest = queue.size();
        facts.roomEntrance = cut;
        facts.inRoom = room;
    }
}

// Fills sideOf, sidePushes and liveFrom: the areas round each cell a box can stand on, the
// pushes from each (cell, area) to each target counted backwards from the target, and the
// areas from which some target is reached.
void measureSides(const MapState& start, MapFacts& facts) {
    if (facts.conveyors || facts.targets.empty()) return;
    std::size_t n = std::size_t(facts.cellCount);
    facts.sideOf.assign(n * n, 0);
    facts.liveFrom.assign(n, 0);
    std::vector<int> queue;
    for (int box : facts.boxCells) {
        std::uint8_t* side = facts.sideOf.data() + std::size_t(box) * n;
        std::uint8_t areas = 0;
        for (Dir dir : kDirs) {
            int first = neighbour(start, box, dir);
            if (first < 0 || side[first] || !facts.cells[std::size_t(first)].player) continue;
            side[first] = ++areas;
            queue.assign(1, first);
            for (std::size_t i = 0; i < queue.size(); ++i) {
                for (Dir step : kDirs) {
                    int next = neighbour(start, queue[i], step);
                    if (next < 0 || next == box || side[next] ||
                        !facts.cells[std::size_t(next)].player)
                        continue;
                    side[next] = areas;
                    queue.push_back(next);
                }
            }
        }
    }
    // The pushes between (cell, area) states, backwards: into each state, the states a push
    // comes from.
    std::vector<std::vector<int>> into(n * 5);
    for (int box : facts.boxCells) {
        const std::uint8_t* side = facts.sideOf.data() + std::size_t(box) * n;
        if (!facts.cells[std::size_t(box)].player) continue;
        for (Dir dir : kDirs) {
            int ahead = neighbour(start, box, dir), behind = neighbour(start, box, opposite(dir));
            if (ahead < 0 || behind < 0 || !facts.cells[std::size_t(ahead)].box || !side[behind])
                continue;
            std::uint8_t there = facts.sideOf[std::size_t(ahead) * n + std::size_t(box)];
            if (there) into[std::size_t(ahead) * 5 + there].push_back(box * 5 + side[behind]);
        }
    }
    for (int target : facts.targets) {
        std::vector<int> pushes(n * 5, -1);
        queue.clear();
        for (int area = 1; area <= 4; ++area) {
            pushes[std::size_t(target) * 5 + std::size_t(area)] = 0;
            queue.push_back(target * 5 + area);
        }
        for (std::size_t i = 0; i < queue.size(); ++i) {
            for (int before : into[std::size_t(queue[i])]) {
                if (pushes[std::size_t(before)] >= 0) continue;
                pushes[std::size_t(before)] = pushes[std::size_t(queue[i])] + 1;
                queue.push_back(before);
            }
        }
        facts.sidePushes.push_back(std::move(pushes));
    }
    // An area is live when some target's pushes count from it.
    for (const std::vector<int>& pushes : facts.sidePushes) {
        for (std::size_t state = 0; state < pushes.size(); ++state) {
            if (pushes[state] >= 0) facts.liveFrom[state / 5] |= std::uint8_t(1u << (state % 5));
        }
    }
}

} // namespace

namespace {

// Asks the game's own move check whether a player stepping right from a floor cell, and
// pushing a box on floor before it when pushing, gets onto a cell showing tile.
bool stepGetsOnto(int tile, bool pushing) {
    if (isConveyor(tile)) return true;
    MapState probe{};
    probe.width = pushing ? 3 : 2;
    probe.height = 1;
    probe.cells[0] = Floor;
    if (pushing) probe.cells[1] = Floor | kBox;
    probe.cells[probe.width - 1] = std::uint8_t(tile);
    probe.playerPos = {0, -1, -1, -1};
    return check_mazetile(probe, 0, 1, 0) == kStepFree;
}

} // namespace

bool boxMayEnter(int tile) {
    return stepGetsOnto(tile, true);
}

bool playerMayEnter(int tile) {
    return stepGetsOnto(tile, false);
}

std::vector<std::uint8_t> MapFacts::values(const MapState& start, int cell) const {
    const CellFacts& facts = cells[std::size_t(cell)];
    std::vector<std::uint8_t> out = {start.cells[std::size_t(cell)]};
    for (int tile = 0; tile < kTileCount; ++tile) {
        if (!facts.canHaveTile(tile)) continue;
        for (int box = 0; box <= int(facts.box); ++box) {
            for (int h = 0; h <= int(facts.beamH); ++h) {
                for (int v = 0; v <= int(facts.beamV); ++v) {
                    auto byte =
                        std::uint8_t(tile | (box ? kBox : 0) | (h ? kBeamH : 0) | (v ? kBeamV : 0));
                    if (byte != out[0]) out.push_back(byte);
                }
            }
        }
    }
    return out;
}

MapFacts analyseMap(const MapState& start, FactsDepth depth) {
    static const std::uint32_t kPlayerTiles = tilesWhere(playerMayEnter);
    MapFacts facts;
    facts.cellCount = boardCells(start);
    facts.cells.resize(std::size_t(facts.cellCount));
    facts.around.resize(std::size_t(facts.cellCount));
    for (int cell = 0; cell < facts.cellCount; ++cell) {
        for (Dir dir : {Dir::Up, Dir::Down, Dir::Left, Dir::Right})
            facts.around[std::size_t(cell)][std::size_t(dir)] =
                std::int16_t(neighbour(start, cell, dir));
    }
    for (int cell = 0; cell < facts.cellCount; ++cell) {
        std::uint8_t byte = start.cells[std::size_t(cell)];
        CellFacts& c = facts.cells[std::size_t(cell)];
        c.tiles = reachableTiles(byte & kTileMask);
        c.beamH = (byte & kBeamH) != 0;
        c.beamV = (byte & kBeamV) != 0;
        c.player = (c.tiles & kPlayerTiles) != 0;
        if (c.canHaveTile(OpenExit) || c.canHaveTile(ClosedExit)) facts.exitCells.push_back(cell);
        facts.conveyors = facts.conveyors || !conveyorDirs(c).empty();
    }
    for (std::int16_t pos : start.playerPos) {
        if (pos >= 0 && pos < facts.cellCount) facts.cells[std::size_t(pos)].player = true;
    }
    for (std::int16_t pos : start.targetPos) {
        if (pos >= 0 && pos < facts.cellCount) facts.targets.push_back(pos);
    }
    // Players: also where a carry ends (a carry checks nothing).
    for (int cell = 0; cell < facts.cellCount; ++cell) {
        for (Dir dir : conveyorDirs(facts.cells[std::size_t(cell)])) {
            int next = neighbour(start, cell, dir);
            if (next >= 0) facts.cells[std::size_t(next)].player = true;
        }
    }
    // Boxes: where they start and where moves can take them from there; beams: as far
    // as nothing stops them for ever. A player steps onto the cell of the box it pushes
    // and into any beam, and where it can stand, it can push from: until nothing grows.
    for (bool grown = true; grown;) {
        markReachableBoxes(start, facts);
        castPossibleBeams(start, facts);
        grown = false;
        for (CellFacts& c : facts.cells) {
            bool player = c.player || c.box || c.beamH || c.beamV;
            grown = grown || player != c.player;
            c.player = player;
        }
    }
    for (int cell = 0; cell < facts.cellCount; ++cell) {
        if (facts.cells[std::size_t(cell)].box) facts.boxCells.push_back(cell);
        // A box riding the conveyor, or shoved by a player riding it.
        for (Dir dir : conveyorDirs(facts.cells[std::size_t(cell)])) {
            int next = neighbour(start, cell, dir);
            int beyond = next >= 0 ? neighbour(start, next, dir) : -1;
            for (int onto : {next, beyond}) {
                if (onto >= 0) facts.cells[std::size_t(onto)].carriedOnto = true;
            }
        }
    }
    measureBoxesToTargets(start, facts);
    if (depth == FactsDepth::Plain) return facts;
    stageTargets(start, facts);
    findRoom(start, facts);
    measureSides(start, facts);
    facts.cellTie = cellTies(start, facts);
    return facts;
}

bool undoCanMatter(const MapFacts& facts) {
    bool laserSwitch = false, conveyorSwitch = false;
    for (const CellFacts& cell : facts.cells) {
        laserSwitch = laserSwitch || cell.canHaveTile(LaserSwitch);
        conveyorSwitch = conveyorSwitch || cell.canHaveTile(ConveyorSwitch);
    }
    return laserSwitch || (conveyorSwitch && facts.conveyors);
}

std::vector<int> playerWalk(const MapState& start, const MapFacts& facts,
                            const std::vector<int>& from) {
    std::vector<int> steps(std::size_t(facts.cellCount), -1);
    std::deque<int> queue;
    for (int cell : from) {
        if (cell < 0 || cell >= facts.cellCount || steps[std::size_t(cell)] == 0) continue;
        steps[std::size_t(cell)] = 0;
        queue.push_back(cell);
    }
    while (!queue.empty()) {
        int cell = queue.front();
        queue.pop_front();
        for (Dir dir : kDirs) {
            int next = neighbour(start, cell, dir);
            if (next < 0 || !facts.cells[std::size_t(next)].player || steps[std::size_t(next)] >= 0)
                continue;
            steps[std::size_t(next)] = steps[std::size_t(cell)] + 1;
            queue.push_back(next);
        }
    }
    return steps;
}
