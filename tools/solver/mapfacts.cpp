#include "solver/mapfacts.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <queue>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "board/cells.h"
#include "rules/movecheck.h"

namespace {

constexpr std::array<Dir, 4> kDirs = {Dir::Up, Dir::Down, Dir::Left, Dir::Right};

// Whether the box on cell stands on a hole: it is no box for good, for it sinks into the
// hole in a coming pass (or is pushed on before it does, while another box sinks first).
bool onHole(const MapState& board, int cell) {
    return (board.cells[std::size_t(cell)] & kTileMask) == Hole;
}

// Whether some cell shows an open exit: then the targets need not be filled for the map to
// be solved.
bool exitShowsOpen(const MapFacts& facts, const MapState& board) {
    for (int cell : facts.exitCells) {
        if ((board.cells[std::size_t(cell)] & kTileMask) == OpenExit) return true;
    }
    return false;
}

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

bool isConveyor(int tile) {
    Dir dir{};
    return conveyorDirection(tile, dir);
}

} // namespace

std::uint32_t tilesWhere(bool (*test)(int)) {
    std::uint32_t tiles = 0;
    for (int t = 0; t < kTileCount; ++t) {
        if (test(t)) tiles |= 1u << t;
    }
    return tiles;
}

namespace {

// The directions in which the conveyors that a cell can show carry.
std::vector<Dir> conveyorDirs(const CellFacts& facts) {
    std::vector<Dir> dirs;
    for (int t = ConveyorUp; t <= ConveyorRight; ++t) {
        Dir dir{};
        if (facts.canHaveTile(t) && conveyorDirection(t, dir)) dirs.push_back(dir);
    }
    return dirs;
}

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

// The targets onto which one box can be pushed last, while a box stands on each of the
// others in filled for good: one box starts where some box starts away from the targets,
// the player anywhere; players walk and push one box at a time, filled cells and cells
// that can never take them stop both. Into fillable, by index into facts.targets.
void lastFillable(const MapState& start, const MapFacts& facts, const std::vector<char>& filled,
                  std::vector<char>& fillable) {
    auto cells = std::size_t(facts.cellCount);
    auto free = [&](int cell, bool box) {
        if (cell < 0 || filled[std::size_t(cell)]) return false;
        const CellFacts& c = facts.cells[std::size_t(cell)];
        return box ? c.box : c.player;
    };
    thread_local std::vector<char> seen;
    thread_local std::deque<std::pair<int, int>> queue; // box, player
    seen.assign(cells * cells, 0);
    queue.clear();
    auto visit = [&](int box, int player) {
        char& mark = seen[std::size_t(box) * cells + std::size_t(player)];
        if (!mark) {
            mark = 1;
            queue.emplace_back(box, player);
        }
    };
    std::vector<char> isTarget(cells, 0);
    for (int target : facts.targets) isTarget[std::size_t(target)] = 1;
    for (int box = 0; box < facts.cellCount; ++box) {
        if (!(start.cells[std::size_t(box)] & kBox) || isTarget[std::size_t(box)] ||
            !free(box, true))
            continue;
        for (int player = 0; player < facts.cellCount; ++player) {
            if (player != box && free(player, false)) visit(box, player);
        }
    }
    fillable.assign(facts.targets.size(), 0);
    while (!queue.empty()) {
        auto [box, player] = queue.front();
        queue.pop_front();
        for (Dir dir : kDirs) {
            int next = neighbour(start, player, dir);
            if (next != box) {
                if (free(next, false)) visit(box, next);
                continue;
            }
            int ahead = neighbour(start, box, dir);
            if (ahead < 0) continue;
            if (filled[std::size_t(ahead)]) {
                // A push onto a filled target ends there: only the last box may go there.
                for (std::size_t t = 0; t < facts.targets.size(); ++t) {
                    fillable[t] = fillable[t] || facts.targets[t] == ahead;
                }
            } else if (free(ahead, true)) {
                visit(ahead, box);
            }
        }
    }
}

// Fills fillStage: the targets that can be filled last, with every other target filled,
// are filled in the last stage; without them, those that can then be filled last in the
// stage before; and so on. Those that never can share the first stage.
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

MapFacts analyseMap(const MapState& start) {
    static const std::uint32_t kPlayerTiles = tilesWhere(playerMayEnter);
    static std::atomic<std::uint32_t> analyses{0};
    MapFacts facts;
    facts.id = ++analyses;
    facts.cellCount = boardCells(start);
    facts.cells.resize(std::size_t(facts.cellCount));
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
    stageTargets(start, facts);
    findRoom(start, facts);
    measureSides(start, facts);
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

namespace {

// Boxes taken as fixed while asking whether another can move: the deepest chain of boxes
// that the question follows; beyond it a box counts as free to move.
constexpr std::size_t kFrozenChain = 8;

// The most cells of a pocket that reachable walks before it takes the cell as reachable.
constexpr std::size_t kPocket = 16;

struct Held {
    std::array<int, kFrozenChain> cells;
    std::size_t count = 0;
    // A push onto a cell from which no box reaches a target counts as none: the box would
    // be lost all the same.
    bool deadAhead = false;
    // Where the players walk now, boxes as walls: any such cell is reachable.
    const std::vector<char>* walked = nullptr;
    bool has(int cell) const {
        return std::find(cells.begin(), cells.begin() + long(count), cell) !=
               cells.begin() + long(count);
    }
};

bool frozenWith(const MapFacts& facts, const MapState& board, int cell, Held& held);

// Whether the cell holds a box that can never move: one held fixed, or frozen itself. A box
// on a hole is never fixed: it sinks in a coming pass and leaves a filled hole that players
// and boxes cross, and while other boxes sink first it may still be pushed on.
bool fixedBox(const MapFacts& facts, const MapState& board, int cell, Held& held) {
    if (!(board.cells[std::size_t(cell)] & kBox) || onHole(board, cell)) return false;
    if (held.has(cell)) return true;
    return held.count < kFrozenChain && frozenWith(facts, board, cell, held);
}

// Whether a player can ever stand on cell while the held boxes stay: a walk from there
// over cells that a player can stand on, round the held boxes (any other box may move
// away), finds a player, or more cells than a small pocket has.
bool reachable(const MapFacts& facts, const MapState& board, int cell, const Held& held) {
    if ((*held.walked)[std::size_t(cell)]) return true;
    std::array<int, kPocket + 4> seen{};
    std::size_t count = 0;
    seen[count++] = cell;
    for (std::size_t i = 0; i < count; ++i) {
        int at = seen[i];
        for (std::int16_t pos : board.playerPos) {
            if (pos == at) return true;
        }
        for (Dir dir : kDirs) {
            int next = neighbour(board, at, dir);
            if (next < 0 || !facts.cells[std::size_t(next)].player || held.has(next) ||
                std::find(seen.begin(), seen.begin() + long(count), next) !=
                    seen.begin() + long(count))
                continue;
            if (count > kPocket) return true;
            seen[count++] = next;
        }
    }
    return false;
}

// Whether a player on cell behind can ever push the box in front of it onto cell ahead.
bool pushPossible(const MapFacts& facts, const MapState& board, int behind, int ahead, Held& held) {
    return behind >= 0 && ahead >= 0 && facts.cells[std::size_t(behind)].player &&
           facts.cells[std::size_t(ahead)].box &&
           (!held.deadAhead || facts.cells[std::size_t(ahead)].boxToTarget >= 0) &&
           !held.has(behind) && reachable(facts, board, behind, held) &&
           !fixedBox(facts, board, behind, held) && !fixedBox(facts, board, ahead, held);
}

bool frozenWith(const MapFacts& facts, const MapState& board, int cell, Held& held) {
    held.cells[held.count++] = cell;
    bool frozen = true;
    for (auto [one, other] : {std::pair{Dir::Left, Dir::Right}, std::pair{Dir::Up, Dir::Down}}) {
        int a = neighbour(board, cell, one), b = neighbour(board, cell, other);
        if (pushPossible(facts, board, a, b, held) || pushPossible(facts, board, b, a, held)) {
            frozen = false;
            break;
        }
    }
    --held.count;
    return frozen;
}

} // namespace

int fillRounds(const MapState& start, const MapFacts& facts, const std::vector<char>& kept,
               std::vector<int>& round) {
    std::size_t count = facts.targets.size();
    thread_local std::vector<char> filled, fillable;
    filled.assign(std::size_t(facts.cellCount), 0);
    for (int target : facts.targets) filled[std::size_t(target)] = 1;
    round.assign(count, -1);
    int rounds = 0;
    for (std::size_t left = count; left > 0; ++rounds) {
        lastFillable(start, facts, filled, fillable);
        std::size_t found = 0;
        for (std::size_t t = 0; t < count; ++t) {
            if (kept[t]) {
                if (round[t] < 0) ++found;
                round[t] = 0;
                continue;
            }
            if (round[t] >= 0 || !fillable[t]) continue;
            round[t] = rounds;
            ++found;
            filled[std::size_t(facts.targets[t])] = 0;
        }
        if (found == 0) break;
        left -= found;
    }
    return rounds;
}

bool targetsStillFillable(const MapState& start, const MapFacts& facts,
                          const std::vector<char>& kept) {
    if (facts.conveyors) return true;
    thread_local std::vector<int> round;
    fillRounds(start, facts, kept, round);
    return std::find(round.begin(), round.end(), -1) == round.end();
}

namespace {

// Marks the cells the players can walk to now, boxes as walls.
void markWalks(const MapFacts& facts, const MapState& board, std::vector<char>& walked) {
    thread_local std::vector<int> queue;
    walked.assign(std::size_t(facts.cellCount), 0);
    queue.clear();
    for (std::int16_t pos : board.playerPos) {
        if (pos < 0 || pos >= facts.cellCount || walked[std::size_t(pos)]) continue;
        walked[std::size_t(pos)] = 1;
        queue.push_back(pos);
    }
    for (std::size_t i = 0; i < queue.size(); ++i) {
        for (Dir dir : kDirs) {
            int next = neighbour(board, queue[i], dir);
            if (next < 0 || walked[std::size_t(next)] || !facts.cells[std::size_t(next)].player ||
                (board.cells[std::size_t(next)] & kBox))
                continue;
            walked[std::size_t(next)] = 1;
            queue.push_back(next);
        }
    }
}

bool frozenOn(const MapFacts& facts, const MapState& board, int cell,
              const std::vector<char>& walked, bool deadAhead) {
    if (facts.conveyors || !(board.cells[std::size_t(cell)] & kBox)) return false;
    Held held;
    held.deadAhead = deadAhead;
    held.walked = &walked;
    return frozenWith(facts, board, cell, held);
}

} // namespace

bool boxFrozen(const MapFacts& facts, const MapState& board, int cell) {
    thread_local std::vector<char> walked;
    markWalks(facts, board, walked);
    return frozenOn(facts, board, cell, walked, false);
}

bool boxStuck(const MapFacts& facts, const MapState& board, int cell) {
    thread_local std::vector<char> walked;
    markWalks(facts, board, walked);
    return frozenOn(facts, board, cell, walked, true);
}

namespace {

// The most boxes that sealedTargets gathers round one closed area.
constexpr std::size_t kMostSealing = 24;

// Whether the boxes in sealing (cells), none of which has moved yet, can be the first of
// them to move: pushed by a player from a cell it can stand on, outside the closed area
// (area[c] == id), onto a cell that can take a box; cells holding a box not in sealing
// count as empty, for those boxes may move away first. A box not in sealing that stands
// behind or before a box of sealing joins it instead (when there is room).
bool sealingMoves(const MapFacts& facts, const MapState& board, const std::vector<int>& area,
                  int id, std::vector<int>& sealing) {
    auto holds = [&](int cell) {
        return std::find(sealing.begin(), sealing.end(), cell) != sealing.end();
    };
    for (std::size_t i = 0; i < sealing.size(); ++i) {
        int cell = sealing[i];
        // A box on a hole sinks and opens the way by itself.
        if (onHole(board, cell)) return true;
        for (Dir dir : kDirs) {
            int behind = neighbour(board, cell, opposite(dir)), ahead = neighbour(board, cell, dir);
            if (behind < 0 || ahead < 0 || area[std::size_t(behind)] == id ||
                !facts.cells[std::size_t(behind)].player || !facts.cells[std::size_t(ahead)].box ||
                holds(behind) || holds(ahead))
                continue;
            bool joined = false;
            for (int other : {behind, ahead}) {
                if (!(board.cells[std::size_t(other)] & kBox)) continue;
                if (sealing.size() >= kMostSealing) return true;
                sealing.push_back(other);
                joined = true;
            }
            if (!joined) return true;
        }
    }
    return false;
}

} // namespace

namespace {

// sealedTarget, with reached marking where the players walk now (markWalks).
bool sealedOff(const MapFacts& facts, const MapState& board, const std::vector<char>& reached) {
    if (facts.conveyors || facts.targets.empty()) return false;
    auto cells = std::size_t(facts.cellCount);
    auto open = [&](int cell) {
        return cell >= 0 && facts.cells[std::size_t(cell)].player &&
               !(board.cells[std::size_t(cell)] & kBox);
    };
    thread_local std::vector<int> pocket; // the pockets apart from the players, numbered from 1
    thread_local std::vector<int> queue, sealing;
    queue.clear();
    // Each empty target out of the players' reach: the pocket round it, closed by boxes.
    // While none of those boxes moves, no box gets in; when none can ever be the first to
    // move, the target stays empty for good.
    pocket.assign(cells, 0);
    int id = 0;
    for (int target : facts.targets) {
        if (!open(target) || reached[std::size_t(target)] || pocket[std::size_t(target)]) continue;
        std::size_t first = queue.size();
        pocket[std::size_t(target)] = ++id;
        queue.push_back(target);
        for (std::size_t i = first; i < queue.size(); ++i) {
            for (Dir dir : kDirs) {
                int next = neighbour(board, queue[i], dir);
                if (!open(next) || pocket[std::size_t(next)]) continue;
                pocket[std::size_t(next)] = id;
                queue.push_back(next);
            }
        }
        sealing.clear();
        for (std::size_t i = first; i < queue.size(); ++i) {
            for (Dir dir : kDirs) {
                int next = neighbour(board, queue[i], dir);
                if (next >= 0 && (board.cells[std::size_t(next)] & kBox) &&
                    std::find(sealing.begin(), sealing.end(), next) == sealing.end())
                    sealing.push_back(next);
            }
        }
        if (sealing.size() <= kMostSealing && !sealingMoves(facts, board, pocket, id, sealing))
            return true;
    }
    return false;
}

} // namespace

bool sealedTarget(const MapFacts& facts, const MapState& board) {
    thread_local std::vector<char> walked;
    markWalks(facts, board, walked);
    return sealedOff(facts, board, walked);
}

bool playerLostInHole(const MapFacts& facts, const MapState& board) {
    for (std::int16_t pos : board.playerPos) {
        if (pos < 0 || pos >= facts.cellCount) continue;
        std::uint8_t byte = board.cells[std::size_t(pos)];
        if ((byte & kTileMask) == Hole && !(byte & kBox) &&
            !facts.cells[std::size_t(pos)].carriedOnto)
            return true;
    }
    return false;
}

int pushesToTarget(const MapFacts& facts, const MapState& board, std::size_t t, int cell) {
    if (facts.sidePushes.empty()) return facts.toTarget[t][std::size_t(cell)];
    std::size_t n = std::size_t(facts.cellCount);
    int fewest = -1;
    for (std::int16_t pos : board.playerPos) {
        if (pos < 0 || pos >= facts.cellCount) continue;
        int pocket = facts.sideOf[std::size_t(cell) * n + std::size_t(pos)];
        int pushes = pocket ? facts.sidePushes[t][std::size_t(cell) * 5 + std::size_t(pocket)] : -1;
        if (pushes >= 0 && (fewest < 0 || pushes < fewest)) fewest = pushes;
    }
    return fewest;
}

namespace {

// The most boxes that clusterStuck takes round a box, and the most arrangements of them it
// looks at before it gives up.
constexpr std::size_t kClusterBoxes = 5;
constexpr std::size_t kClusterStates = 300;
// The most answers clusterStuck keeps for boards to come.
constexpr std::size_t kClusterAnswers = 1 << 20;
// The most cells of an pocket closed to the player whose boxes clusterStuck takes.
constexpr std::size_t kClosedArea = 24;

// One arrangement of clusterStuck's boxes still held: their cells in order, and the
// player's cell.
struct Cluster {
    std::array<std::int16_t, kClusterBoxes> boxes{};
    std::size_t count = 0;
    std::int16_t player = -1;
};

} // namespace

bool clusterStuck(const MapFacts& facts, const MapState& board, int cell) {
    if (facts.conveyors || facts.liveFrom.empty() || !(board.cells[std::size_t(cell)] & kBox))
        return false;
    int player = -1, players = 0;
    for (std::int16_t pos : board.playerPos) {
        if (pos >= 0 && pos < facts.cellCount) {
            player = pos;
            ++players;
        }
    }
    // Every box is needed only while the exits must still open; a box on a hole may sink
    // (one box fewer) or be pushed out of it (the hole open again): such boards are left alone.
    if (players != 1 || exitShowsOpen(facts, board)) return false;
    std::size_t boxes = 0;
    for (int at : facts.boxCells) {
        if (!(board.cells[std::size_t(at)] & kBox)) continue;
        if (onHole(board, at)) return false;
        ++boxes;
    }
    if (boxes > facts.targets.size()) return false;
    // The boxes beside one taken, and those round a small pocket beside it that the player
    // cannot reach now (boxes as walls), from the box on cell on.
    Cluster first;
    first.boxes[first.count++] = std::int16_t(cell);
    thread_local std::vector<char> walkedNow, closed;
    thread_local std::vector<int> pocket;
    markWalks(facts, board, walkedNow);
    closed.assign(std::size_t(facts.cellCount), 0);
    auto take = [&](int at) {
        auto end = first.boxes.begin() + long(first.count);
        if (first.count < kClusterBoxes && std::find(first.boxes.begin(), end, at) == end)
            first.boxes[first.count++] = std::int16_t(at);
    };
    for (std::size_t i = 0; i < first.count && first.count < kClusterBoxes; ++i) {
        for (Dir dir : kDirs) {
            int next = neighbour(board, first.boxes[i], dir);
            if (next < 0) continue;
            if (board.cells[std::size_t(next)] & kBox) {
                take(next);
                continue;
            }
            if (!facts.cells[std::size_t(next)].player || walkedNow[std::size_t(next)] ||
                closed[std::size_t(next)])
                continue;
            pocket.assign(1, next);
            closed[std::size_t(next)] = 1;
            for (std::size_t k = 0; k < pocket.size() && pocket.size() <= kClosedArea; ++k) {
                for (Dir step : kDirs) {
                    int on = neighbour(board, pocket[k], step);
                    if (on < 0 || closed[std::size_t(on)] || !facts.cells[std::size_t(on)].player)
                        continue;
                    if (board.cells[std::size_t(on)] & kBox) continue;
                    closed[std::size_t(on)] = 1;
                    pocket.push_back(on);
                }
            }
            if (pocket.size() > kClosedArea) continue;
            for (int at : pocket) {
                for (Dir step : kDirs) {
                    int on = neighbour(board, at, step);
                    if (on >= 0 && (board.cells[std::size_t(on)] & kBox)) take(on);
                }
            }
        }
    }
    if (first.count < 2) return false;
    std::size_t n = std::size_t(facts.cellCount);
    thread_local std::vector<Cluster> nodes;
    thread_local std::vector<int> walked, queue; // walked by cell: the node whose walk reached it
    thread_local std::vector<char> held, started;
    walked.assign(n, -1);
    held.assign(n, 0);
    started.assign(n, 0);
    for (std::size_t i = 0; i < first.count; ++i) started[std::size_t(first.boxes[i])] = 1;
    auto hold = [&](const Cluster& node, char value) {
        for (std::size_t i = 0; i < node.count; ++i) held[std::size_t(node.boxes[i])] = value;
    };
    // Lets go of the boxes that are free: on a target, or off the cells the boxes started
    // on, on one from which pushes from the player's side can still take it to a target,
    // and more than two steps from every box still held. Once free, a box is taken off the board:
    // that only gives the others room. Leaves the boxes held marked in held.
    auto letGo = [&](Cluster& node) {
        hold(node, 1);
        for (bool dropped = true; dropped;) {
            dropped = false;
            for (std::size_t i = 0; i < node.count; ++i) {
                int box = node.boxes[i];
                bool free = facts.cells[std::size_t(box)].boxToTarget == 0;
                if (!free && !started[std::size_t(box)]) {
                    int area = facts.sideOf[std::size_t(box) * n + std::size_t(node.player)];
                    free = area && (facts.liveFrom[std::size_t(box)] & (1u << area));
                    for (std::size_t k = 0; k < node.count && free; ++k) {
                        int other = node.boxes[k];
                        free = other == box ||
                               std::abs(other / board.width - box / board.width) +
                                       std::abs(other % board.width - box % board.width) >
                                   2;
                    }
                }
                if (!free) continue;
                held[std::size_t(box)] = 0;
                node.boxes[i] = node.boxes[--node.count];
                dropped = true;
                break;
            }
        }
        std::sort(node.boxes.begin(), node.boxes.begin() + long(node.count));
    };
    first.player = std::int16_t(player);
    std::sort(first.boxes.begin(), first.boxes.begin() + long(first.count));
    // An arrangement as a number: the count, a cell of the player's walk and the boxes',
    // ten bits each (boards hold at most 600 cells).
    auto keyOf = [](const Cluster& node, int walkCell) {
        std::uint64_t key = std::uint64_t(node.count) << 60 | std::uint64_t(walkCell);
        for (std::size_t i = 0; i < node.count; ++i)
            key |= std::uint64_t(node.boxes[i]) << (10 * (i + 1));
        return key;
    };
    // The player's walk round the boxes held: marks it with mark, gives its smallest cell.
    auto walk = [&](int from, int mark) {
        queue.assign(1, from);
        walked[std::size_t(from)] = mark;
        int smallest = from;
        for (std::size_t i = 0; i < queue.size(); ++i) {
            for (Dir dir : kDirs) {
                int next = neighbour(board, queue[i], dir);
                if (next < 0 || walked[std::size_t(next)] == mark ||
                    !facts.cells[std::size_t(next)].player || held[std::size_t(next)])
                    continue;
                walked[std::size_t(next)] = mark;
                queue.push_back(next);
                smallest = std::min(smallest, next);
            }
        }
        return smallest;
    };
    // The answer depends on the boxes taken and the player's walk round them alone: it is
    // kept for the boards to come on this map.
    thread_local std::uint32_t answersFor = 0;
    thread_local std::unordered_map<std::uint64_t, bool> answers;
    if (answersFor != facts.id || answers.size() >= kClusterAnswers) {
        answers.clear();
        answersFor = facts.id;
    }
    hold(first, 1);
    std::uint64_t firstKey = keyOf(first, walk(player, -2));
    hold(first, 0);
    walked.assign(n, -1);
    if (auto known = answers.find(firstKey); known != answers.end()) return known->second;
    auto answer = [&](bool stuck) {
        answers.emplace(firstKey, stuck);
        return stuck;
    };
    letGo(first);
    hold(first, 0);
    if (first.count == 0) return answer(false);
    nodes.assign(1, first);
    // Arrangements are told apart by the smallest cell of the player's walk, found when
    // they are taken up.
    thread_local std::unordered_set<std::uint64_t> expanded;
    expanded.clear();
    for (std::size_t at = 0; at < nodes.size(); ++at) {
        Cluster node = nodes[at];
        hold(node, 1);
        if (!expanded.insert(keyOf(node, walk(node.player, int(at)))).second) {
            hold(node, 0);
            continue;
        }
        if (expanded.size() > kClusterStates) {
            hold(node, 0);
            return answer(false);
        }
        for (std::size_t i = 0; i < node.count; ++i) {
            int box = node.boxes[i];
            for (Dir dir : kDirs) {
                int ahead = neighbour(board, box, dir),
                    behind = neighbour(board, box, opposite(dir));
                // A box pushed where no target can be reached is lost: no box is spare.
                if (ahead < 0 || behind < 0 || walked[std::size_t(behind)] != int(at) ||
                    held[std::size_t(ahead)] || facts.cells[std::size_t(ahead)].boxToTarget < 0)
                    continue;
                Cluster next = node;
                next.boxes[i] = std::int16_t(ahead);
                next.player = std::int16_t(box);
                hold(node, 0);
                letGo(next);
                hold(next, 0);
                hold(node, 1);
                if (next.count == 0) {
                    hold(node, 0);
                    return answer(false);
                }
                nodes.push_back(next);
            }
        }
        hold(node, 0);
    }
    return answer(true);
}

bool boxReachesTarget(const MapFacts& facts, const MapState& board, int cell) {
    if (facts.liveFrom.empty()) return true;
    std::size_t n = std::size_t(facts.cellCount);
    std::uint8_t live = facts.liveFrom[std::size_t(cell)];
    for (std::int16_t pos : board.playerPos) {
        if (pos < 0 || pos >= facts.cellCount) continue;
        if (live & (1u << facts.sideOf[std::size_t(cell) * n + std::size_t(pos)])) return true;
    }
    return false;
}

bool exitsCanStillOpen(const MapFacts& facts, const MapState& board) {
    if (facts.targets.empty() || exitShowsOpen(facts, board)) return true;
    thread_local std::vector<char> walked;
    markWalks(facts, board, walked);
    if (sealedOff(facts, board, walked)) return false;
    // With no box to spare, a box that can only be pushed where no target is reached
    // counts as frozen: it is lost either way.
    std::size_t boxes = 0;
    for (int cell : facts.boxCells) boxes += (board.cells[std::size_t(cell)] & kBox) != 0;
    bool spare = boxes > facts.targets.size();
    std::size_t live = 0;
    for (int cell : facts.boxCells) {
        const CellFacts& c = facts.cells[std::size_t(cell)];
        live += (board.cells[std::size_t(cell)] & kBox) && c.boxToTarget >= 0 &&
                (c.boxToTarget == 0 || (boxReachesTarget(facts, board, cell) &&
                                        !frozenOn(facts, board, cell, walked, !spare)));
    }
    return live >= facts.targets.size();
}

namespace {

// Whether the box on cell stops a beam where it stands: an emitter lies along its row or
// column with nothing but that beam between them.
bool shieldsWhere(const MapState& board, int cell) {
    for (Dir dir : kDirs) {
        std::uint8_t flag = dir == Dir::Left || dir == Dir::Right ? kBeamH : kBeamV;
        int at = neighbour(board, cell, dir);
        while (at >= 0 && (board.cells[std::size_t(at)] & flag)) at = neighbour(board, at, dir);
        if (at >= 0 && board.cells[std::size_t(at)] == LaserEmitter) return true;
    }
    return false;
}

// What a way over the board depends on besides where it starts: the board's shape, the
// cells players may stand on, the exits and the open holes. Successive boards of a search
// mostly agree on it, and then so do their ways.
class HoleShape {
  public:
    // Shields: the beams that no laser switch can ever turn off are taken into account,
    // each as a ray of cells that a player must not step into unless a shield stands
    // before them (shield below).
    explicit HoleShape(bool shields = false) : shields_(shields) {}
    // Takes board's shape; true when it differs from the one taken before.
    bool changed(const MapFacts& facts, const MapState& board) {
        constexpr std::size_t kSize = 2; // the width and the height first
        next_.assign(std::size_t(facts.cellCount) + kSize, 0);
        next_[0] = board.width;
        next_[1] = board.height;
        boxes_.clear();
        holes_.clear();
        for (int cell = 0; cell < facts.cellCount; ++cell) {
            std::uint8_t byte = board.cells[std::size_t(cell)];
            bool hole = openHole(byte);
            if (byte & kBox) boxes_.push_back(cell);
            if (hole) holes_.push_back(cell);
            next_[std::size_t(cell) + kSize] =
                std::uint8_t((facts.cells[std::size_t(cell)].player ? 1 : 0) | (hole ? 2 : 0));
        }
        if (!holes_.empty() || shields_) markBoxReach(facts, board);
        for (int hole : holes_) {
            if (!reaches(hole)) next_[std::size_t(hole) + kSize] |= kSealed;
        }
        if (shields_) {
            // The rays depend on the beams, the tiles and where the boxes stand: the whole
            // board is part of the shape. A box that shields stays: no way leads through it.
            for (int cell = 0; cell < facts.cellCount; ++cell) {
                std::uint8_t byte = board.cells[std::size_t(cell)];
                next_[std::size_t(cell) + kSize] |= byte & kBeams;
                if ((byte & kBox) && shieldsWhere(board, cell))
                    next_[std::size_t(cell) + kSize] |= kSealed;
            }
            next_.insert(next_.end(), std::begin(board.cells),
                         std::begin(board.cells) + facts.cellCount);
        }
        for (int exit : facts.exitCells) next_[std::size_t(exit) + kSize] |= 4;
        if (next_ == last_) return false;
        last_.swap(next_);
        cellCount_ = std::size_t(facts.cellCount);
        rays_.clear();
        if (shields_) findRays(facts, board);
        shield(0);
        return true;
    }
    // The rays of beams that players' ways cross (with shields only).
    std::size_t rays() const { return rays_.size(); }
    // Shields the rays whose bits are set in chosen; the cells of the others stop every
    // way. The boxes that the chosen shields cost.
    int shield(unsigned chosen) {
        blocked_.assign(cellCount_, 0);
        for (std::size_t cell = 0; cell < blocked_.size(); ++cell) {
            blocked_[cell] = (last_[cell + 2] & kSealed) != 0;
        }
        int cost = 0;
        for (std::size_t r = 0; r < rays_.size(); ++r) {
            const Ray& ray = rays_[r];
            for (int cell : ray.before) blocked_[std::size_t(cell)] = 1;
            if (r >= 32 || ((chosen >> r) & 1u)) {
                cost += ray.cost;
            } else {
                for (int cell : ray.after) blocked_[std::size_t(cell)] = 1;
            }
        }
        return cost;
    }
    // Marks in bits every cell that the box on cell can be moved to on its own (markAlone).
    // Holes in filled count as filled.
    void reachAlone(const MapFacts& facts, const MapState& board, int box,
                    std::vector<std::uint64_t>& bits, const std::vector<char>& filled) {
        bits.assign((std::size_t(facts.cellCount) + 63) / 64, 0);
        markAlone(facts, board, box, bits, &filled);
    }
    // The boxes that the shield of ray r costs.
    int shieldCost(std::size_t r) const { return rays_[r].cost; }
    // Where the shield of ray r goes; -1 where none can.
    int shieldCell(std::size_t r) const { return rays_[r].at; }
    // Whether a way may cross cell (of the shape taken last, as shielded last).
    bool crosses(int cell) const { return !blocked_[std::size_t(cell)]; }
    // Whether cell lies on one of the rays (with shields only).
    bool onRay(int cell) const { return last_[std::size_t(cell) + 2] & kBeams; }
    static bool openHole(std::uint8_t byte) { return (byte & kTileMask) == Hole && !(byte & kBox); }
    // An open hole that no box can reach any more (of the shape taken last): it stays open,
    // and no way leads over it.
    bool sealed(int cell) const { return last_[std::size_t(cell) + 2] & kSealed; }

  private:
    static constexpr std::uint8_t kSealed = 8;
    // A beam's ray from its emitter: the player's cells up to the cell where a shield costs
    // least (no shield there keeps them free), and those after it, which a box there
    // shields; it costs a box, and one more to fill the hole it would stand on.
    struct Ray {
        std::vector<int> before, after;
        int cost = 0;
        int at = -1; // where the shield goes
    };
    // The rays of the beams on board that no laser switch can ever turn off and that cross
    // a player's cells. Exits let a player leave before the beam counts.
    void findRays(const MapFacts& facts, const MapState& board) {
        for (const CellFacts& cell : facts.cells) {
            if (cell.canHaveTile(LaserSwitch)) return;
        }
        // A shield is a box moved there on its own: the boxes that fill holes for it are
        // counted in its cost only where it stands on one.
        alone_.assign((std::size_t(facts.cellCount) + 63) / 64, 0);
        for (int box : boxes_) markAlone(facts, board, box, alone_);
        auto reachedAlone = [&](int cell) {
            return (alone_[std::size_t(cell) / 64] >> (cell % 64)) & 1u;
        };
        for (int emitter = 0; emitter < facts.cellCount; ++emitter) {
            if (board.cells[std::size_t(emitter)] != LaserEmitter) continue;
            for (Dir dir : kDirs) {
                std::uint8_t flag = dir == Dir::Left || dir == Dir::Right ? kBeamH : kBeamV;
                // The shield goes where a box on the board can be moved to and it costs
                // least, the nearest such cell first.
                Ray ray;
                int shieldAt = -1;
                for (int cell = neighbour(board, emitter, dir);
                     cell >= 0 && (board.cells[std::size_t(cell)] & flag);
                     cell = neighbour(board, cell, dir)) {
                    std::uint8_t byte = board.cells[std::size_t(cell)];
                    int cost = openHole(byte) ? 2 : 1;
                    bool stays = !isConveyor(byte & kTileMask);
                    if (stays && reachedAlone(cell) && (shieldAt < 0 || cost < ray.cost)) {
                        shieldAt = cell;
                        ray.cost = cost;
                    }
                }
                bool shielded = false;
                for (int cell = neighbour(board, emitter, dir);
                     cell >= 0 && (board.cells[std::size_t(cell)] & flag);
                     cell = neighbour(board, cell, dir)) {
                    int tile = board.cells[std::size_t(cell)] & kTileMask;
                    if (facts.cells[std::size_t(cell)].player && tile != OpenExit &&
                        tile != ClosedExit)
                        (shielded ? ray.after : ray.before).push_back(cell);
                    shielded = shielded || cell == shieldAt;
                }
                ray.at = shieldAt;
                if (!ray.before.empty() || !ray.after.empty()) rays_.push_back(std::move(ray));
            }
        }
    }
    bool shields_;
    std::vector<Ray> rays_;
    std::vector<char> blocked_;
    std::size_t cellCount_ = 0;
    std::vector<std::uint64_t> alone_; // a bit a cell: a box can be moved there on its own
    bool reaches(int cell) const { return (reach_[std::size_t(cell) / 64] >> (cell % 64)) & 1u; }
    // Marks in reach_ every cell that some box on board (boxes_) can ever be moved to. With
    // one box left, no other box fills a hole for it: it stops in the first open hole it
    // enters, and it is pushed only from a cell that is no open hole (a conveyor may still
    // carry it, or shove it on with a rider).
    void markBoxReach(const MapFacts& facts, const MapState& board) {
        reach_.assign((std::size_t(facts.cellCount) + 63) / 64, 0);
        if (boxes_.size() != 1) {
            // Where each box can go is known from the map alone.
            for (int box : boxes_) {
                const std::vector<std::uint64_t>& from = facts.boxReach[std::size_t(box)];
                for (std::size_t w = 0; w < from.size(); ++w) reach_[w] |= from[w];
            }
            return;
        }
        markAlone(facts, board, boxes_[0], reach_);
    }
    // Marks in bits every cell that the box on cell can be moved to on its own: it stops in
    // the first open hole it enters, and it is pushed only from a cell that is no open hole
    // (a conveyor may still carry it, or shove it on with a rider).
    void markAlone(const MapFacts& facts, const MapState& board, int box,
                   std::vector<std::uint64_t>& bits, const std::vector<char>* filled = nullptr) {
        auto open = [&](int cell) {
            return openHole(board.cells[std::size_t(cell)]) &&
                   !(filled && (*filled)[std::size_t(cell)]);
        };
        auto marked = [&](int cell) { return (bits[std::size_t(cell) / 64] >> (cell % 64)) & 1u; };
        auto mark = [&](int cell) {
            bits[std::size_t(cell) / 64] |= std::uint64_t(1) << (cell % 64);
        };
        queue_.assign(1, box);
        mark(box);
        for (std::size_t i = 0; i < queue_.size(); ++i) {
            int cell = queue_[i];
            if (i > 0 && open(cell)) continue;
            for (int to : facts.boxNext[std::size_t(cell)]) {
                if (marked(to) || !movesAlone(facts, board, cell, to, open)) continue;
                mark(to);
                queue_.push_back(to);
            }
        }
    }
    // Whether the last box can move from cell onto the cell beside it, to.
    template <typename Open>
    static bool movesAlone(const MapFacts& facts, const MapState& board, int cell, int to,
                           Open&& open) {
        for (Dir dir : kDirs) {
            if (neighbour(board, cell, dir) != to) continue;
            int behind = neighbour(board, cell, opposite(dir));
            bool carried = false;
            for (Dir carry : conveyorDirs(facts.cells[std::size_t(cell)])) carried |= carry == dir;
            if (behind >= 0) {
                for (Dir carry : conveyorDirs(facts.cells[std::size_t(behind)]))
                    carried |= carry == dir;
            }
            return carried || (behind >= 0 && !open(behind));
        }
        return true; // not beside it: a conveyor's carry, kept
    }
    std::vector<std::uint8_t> last_, next_;
    std::vector<int> boxes_, holes_, queue_;
    std::vector<std::uint64_t> reach_; // a bit a cell
};

constexpr int kUnreached = 1 << 28;

// Spreads the costs of a player's ways from the cells that have one (below kUnreached)
// over the cells a player can stand on: a step onto an open hole costs one, any other
// step nothing. Walls, and holes that no box can reach any more (shape, taken of board),
// and with shields the rays not shielded, stop the way; boxes, doors and the direction of
// conveyors do not. With from, the cell that each cell reached was reached from, the
// ways taken cheapest first and the lowest cell first among equals.
void spreadOverHoles(const MapFacts& facts, const MapState& board, const HoleShape& shape,
                     std::vector<int>& cost, std::vector<int>* from = nullptr) {
    if (from) {
        // Cheapest first, the lowest cell first among equals: each cell's way back does not
        // depend on the order in which the cells were given their costs.
        using Entry = std::pair<int, int>; // cost, cell
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> heap;
        for (int cell = 0; cell < facts.cellCount; ++cell) {
            if (cost[std::size_t(cell)] < kUnreached) heap.push({cost[std::size_t(cell)], cell});
        }
        while (!heap.empty()) {
            auto [here, cell] = heap.top();
            heap.pop();
            if (here != cost[std::size_t(cell)]) continue;
            for (Dir dir : kDirs) {
                int next = neighbour(board, cell, dir);
                if (next < 0 || !facts.cells[std::size_t(next)].player || !shape.crosses(next))
                    continue;
                int there = here + (HoleShape::openHole(board.cells[std::size_t(next)]) ? 1 : 0);
                if (there >= cost[std::size_t(next)]) continue;
                cost[std::size_t(next)] = there;
                (*from)[std::size_t(next)] = cell;
                heap.push({there, next});
            }
        }
        return;
    }
    thread_local std::deque<int> queue;
    thread_local std::vector<int> order;
    // Cells in order of cost: the sources first, cheapest first, then a step into a hole
    // to the back of the queue.
    order.clear();
    for (int cell = 0; cell < facts.cellCount; ++cell) {
        if (cost[std::size_t(cell)] < kUnreached) order.push_back(cell);
    }
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return cost[std::size_t(a)] < cost[std::size_t(b)]; });
    queue.clear();
    std::size_t fed = 0;
    while (fed < order.size() || !queue.empty()) {
        int cell;
        if (queue.empty() || (fed < order.size() &&
                              cost[std::size_t(order[fed])] <= cost[std::size_t(queue.front())])) {
            cell = order[fed++];
        } else {
            cell = queue.front();
            queue.pop_front();
        }
        int here = cost[std::size_t(cell)];
        for (Dir dir : kDirs) {
            int next = neighbour(board, cell, dir);
            if (next < 0 || !facts.cells[std::size_t(next)].player || !shape.crosses(next))
                continue;
            int step = HoleShape::openHole(board.cells[std::size_t(next)]) ? 1 : 0;
            int& there = cost[std::size_t(next)];
            if (there <= here + step) continue;
            there = here + step;
            if (step == 0)
                queue.push_front(next);
            else
                queue.push_back(next);
        }
    }
}

} // namespace

void holesToExits(const MapFacts& facts, const MapState& board, std::vector<int>& crossed) {
    thread_local HoleShape shape;
    thread_local std::vector<int> last;
    if (shape.changed(facts, board) || last.size() != std::size_t(facts.cellCount)) {
        last.assign(std::size_t(facts.cellCount), kUnreached);
        for (int exit : facts.exitCells) last[std::size_t(exit)] = 0;
        spreadOverHoles(facts, board, shape, last);
        for (int& cost : last) cost = cost < kUnreached ? cost : -1;
    }
    crossed = last;
}

namespace {

// The cheapest trees joining the players and each cell, the holes in them counted once:
// by the sets of players they join (one set a bit), into tree, from smaller sets joined
// at a cell (or a player's own cell) and spread over the board. With seed and from, the
// cost at which each cell was seeded and the cell each was reached from by the spread
// (-1 for none), to follow a tree back.
void joinTrees(const MapFacts& facts, const MapState& board, const HoleShape& shape,
               const std::vector<int>& players, std::vector<std::vector<int>>& tree,
               std::vector<std::vector<int>>* seed = nullptr,
               std::vector<std::vector<int>>* from = nullptr) {
    std::size_t cells = std::size_t(facts.cellCount);
    std::size_t sets = std::size_t(1) << players.size();
    tree.resize(sets);
    if (seed) seed->resize(sets);
    if (from) from->resize(sets);
    for (std::size_t set = 1; set < sets; ++set) {
        std::vector<int>& here = tree[set];
        here.assign(cells, kUnreached);
        if ((set & (set - 1)) == 0) {
            std::size_t player = 0;
            while ((std::size_t(1) << player) != set) ++player;
            here[std::size_t(players[player])] = 0;
        } else {
            std::size_t lowest = set & (~set + 1);
            for (std::size_t part = (set - 1) & set; part > 0; part = (part - 1) & set) {
                if (!(part & lowest)) continue; // each split once
                const std::vector<int>& a = tree[part];
                const std::vector<int>& b = tree[set ^ part];
                for (std::size_t cell = 0; cell < cells; ++cell) {
                    if (a[cell] >= kUnreached || b[cell] >= kUnreached) continue;
                    // A hole where the two trees meet is filled once.
                    int joined =
                        a[cell] + b[cell] - (HoleShape::openHole(board.cells[cell]) ? 1 : 0);
                    here[cell] = std::min(here[cell], joined);
                }
            }
        }
        if (seed) (*seed)[set] = here;
        if (from) (*from)[set].assign(cells, -1);
        spreadOverHoles(facts, board, shape, here, from ? &(*from)[set] : nullptr);
    }
}

// Marks in wanted the open holes of one cheapest tree joining the players and an exit, the
// rays in chosen shielded, and the cells of those shields: the tree followed back from
// its cheapest exit.
void treeCells(const MapFacts& facts, const MapState& board, HoleShape& shape,
               const std::vector<int>& players, unsigned chosen, std::vector<char>& wanted) {
    thread_local std::vector<std::vector<int>> tree, seed, from;
    std::size_t sets = std::size_t(1) << players.size();
    shape.shield(chosen);
    for (std::size_t r = 0; r < shape.rays(); ++r) {
        if ((r >= 32 || ((chosen >> r) & 1u)) && shape.shieldCell(r) >= 0)
            wanted[std::size_t(shape.shieldCell(r))] = 1;
    }
    joinTrees(facts, board, shape, players, tree, &seed, &from);
    int root = -1;
    for (int exit : facts.exitCells) {
        if (tree[sets - 1][std::size_t(exit)] < kUnreached &&
            (root < 0 || tree[sets - 1][std::size_t(exit)] < tree[sets - 1][std::size_t(root)]))
            root = exit;
    }
    if (root < 0) return;
    auto cost = [&](std::size_t cell) { return HoleShape::openHole(board.cells[cell]) ? 1 : 0; };
    std::vector<std::pair<std::size_t, int>> stack{{sets - 1, root}};
    while (!stack.empty()) {
        auto [set, cell] = stack.back();
        stack.pop_back();
        std::size_t at = std::size_t(cell);
        if (cost(at)) wanted[at] = 1;
        if (from[set][at] >= 0) {
            stack.push_back({set, from[set][at]});
            continue;
        }
        if ((set & (set - 1)) == 0) continue; // a player's own cell
        std::size_t lowest = set & (~set + 1);
        for (std::size_t part = (set - 1) & set; part > 0; part = (part - 1) & set) {
            if (!(part & lowest)) continue;
            if (tree[part][at] < kUnreached && tree[set ^ part][at] < kUnreached &&
                tree[part][at] + tree[set ^ part][at] - cost(at) == seed[set][at]) {
                stack.push_back({part, cell});
                stack.push_back({set ^ part, cell});
                break;
            }
        }
    }
}

// The shape that holesToConnect takes of each board, with shields or without; boxesShort
// reads the rays of the one it took last.
HoleShape& connectShape(bool shields) {
    thread_local HoleShape shapes[2] = {HoleShape(false), HoleShape(true)};
    return shapes[shields ? 1 : 0];
}

} // namespace

int holesToConnect(const MapFacts& facts, const MapState& board, bool shields,
                   std::vector<char>* wanted) {
    std::vector<int> players;
    for (std::int16_t pos : board.playerPos) {
        if (pos >= 0 && pos < facts.cellCount) players.push_back(pos);
    }
    if (players.empty()) return 0;
    std::size_t cells = std::size_t(facts.cellCount);
    // The answer depends on the shape and on the stretch of holeless cells each player
    // stands in, not on the cell itself: worked out once for each.
    thread_local std::vector<int> stretchOf[2];
    thread_local std::unordered_map<std::uint64_t, int> knowns[2];
    HoleShape& shape = connectShape(shields);
    std::vector<int>& stretch = stretchOf[shields ? 1 : 0];
    std::unordered_map<std::uint64_t, int>& known = knowns[shields ? 1 : 0];
    if (shape.changed(facts, board) || stretch.size() != cells) {
        known.clear();
        stretch.assign(cells, -1);
        auto holeless = [&](int cell) {
            return cell >= 0 && facts.cells[std::size_t(cell)].player &&
                   !HoleShape::openHole(board.cells[std::size_t(cell)]) && !shape.onRay(cell);
        };
        std::vector<int> queue;
        for (int cell = 0; cell < facts.cellCount; ++cell) {
            if (stretch[std::size_t(cell)] >= 0 || !holeless(cell)) continue;
            // The cells reached from cell without crossing a hole, told by cell.
            queue.assign(1, cell);
            stretch[std::size_t(cell)] = cell;
            for (std::size_t i = 0; i < queue.size(); ++i) {
                for (Dir dir : kDirs) {
                    int next = neighbour(board, queue[i], dir);
                    if (!holeless(next) || stretch[std::size_t(next)] >= 0) continue;
                    stretch[std::size_t(next)] = cell;
                    queue.push_back(next);
                }
            }
        }
    }
    // A player standing in a beam that nothing can switch off is lost with its next turn
    // (a guess: another player might shield it first).
    for (int pos : players) {
        if (shields && shape.rays() > 0 && (board.cells[std::size_t(pos)] & kBeams)) return -1;
        if (shields && HoleShape::openHole(board.cells[std::size_t(pos)])) return -1;
    }
    std::vector<int> stretches;
    for (int pos : players) stretches.push_back(stretch[std::size_t(pos)]);
    std::sort(stretches.begin(), stretches.end());
    bool keyed = stretches.front() >= 0; // a player stands where no player can: no key
    std::uint64_t key = 0;
    for (int s : stretches) key = key * 1024 + std::uint64_t(s + 1);
    if (auto it = known.find(key); keyed && !wanted && it != known.end()) return it->second;
    // The cheapest tree joining every player and an exit, the holes in it counted once:
    // by the sets of players it joins (one set a bit), the cheapest tree joining the set
    // and each cell, from smaller sets joined at a cell and spread over the board. With
    // shields, for each choice of rays to shield, their boxes added (rays beyond the
    // fourth are always shielded).
    std::size_t sets = std::size_t(1) << players.size();
    thread_local std::vector<std::vector<int>> tree;
    unsigned choices = 1u << std::min<std::size_t>(shape.rays(), 4);
    unsigned all = shape.rays() >= 32 ? ~0u : (1u << shape.rays()) - 1u;
    int best = kUnreached;
    unsigned bestChosen = 0;
    for (unsigned chosen = 0; chosen < choices; ++chosen) {
        int shieldCost = shape.shield(chosen | (all & ~(choices - 1u)));
        if (shieldCost >= best) continue;
        joinTrees(facts, board, shape, players, tree);
        for (int exit : facts.exitCells) {
            if (shieldCost + tree[sets - 1][std::size_t(exit)] < best) {
                best = shieldCost + tree[sets - 1][std::size_t(exit)];
                bestChosen = chosen;
            }
        }
    }
    int result = best < kUnreached ? best : -1;
    if (wanted) {
        wanted->assign(cells, 0);
        if (result >= 0)
            treeCells(facts, board, shape, players, bestChosen | (all & ~(choices - 1u)), *wanted);
    }
    if (keyed) known.emplace(key, result);
    return result;
}

namespace {

// With no box left on the board, the beams can only be stopped by walls, emitters, doors
// and closed exits, and where no laser switch can turn them off they stay for good, or
// grow as doors and exits open: a player who takes a turn in a beam is lost, and open
// holes stay open. Whether every player can still walk to an exit past them (doors,
// crumbling floors and conveyors counted as open either way; a conveyor or an exit in a
// beam too, as it may carry the player on or let it leave first). True where a laser
// switch can be.
bool beamsLeaveEveryWay(const MapFacts& facts, const MapState& board) {
    thread_local std::vector<char> reached;
    thread_local std::vector<int> queue;
    for (const CellFacts& cell : facts.cells) {
        if (cell.canHaveTile(LaserSwitch)) return true;
    }
    auto open = [&](int cell) {
        if (cell < 0 || !facts.cells[std::size_t(cell)].player) return false;
        std::uint8_t byte = board.cells[std::size_t(cell)];
        int tile = byte & kTileMask;
        bool passes = isConveyor(tile) || tile == OpenExit || tile == ClosedExit;
        return tile != Hole && (!(byte & kBeams) || passes);
    };
    reached.assign(std::size_t(facts.cellCount), 0);
    queue.clear();
    for (int exit : facts.exitCells) {
        if (!open(exit) || reached[std::size_t(exit)]) continue;
        reached[std::size_t(exit)] = 1;
        queue.push_back(exit);
    }
    for (std::size_t i = 0; i < queue.size(); ++i) {
        for (Dir dir : kDirs) {
            int next = neighbour(board, queue[i], dir);
            if (!open(next) || reached[std::size_t(next)]) continue;
            reached[std::size_t(next)] = 1;
            queue.push_back(next);
        }
    }
    for (std::int16_t pos : board.playerPos) {
        if (pos >= 0 && pos < facts.cellCount && !reached[std::size_t(pos)]) return false;
    }
    return true;
}

} // namespace

bool exitsWithinReach(const MapFacts& facts, const MapState& board) {
    thread_local std::vector<char> walked;
    int boxes = 0, holes = 0;
    for (int cell = 0; cell < facts.cellCount; ++cell) {
        std::uint8_t byte = board.cells[std::size_t(cell)];
        if (byte & kBox)
            ++boxes;
        else
            holes += (byte & kTileMask) == Hole;
    }
    // The boxes that can still move, counted only when they matter.
    int movable = -1;
    auto canMove = [&]() {
        if (movable < 0) {
            markWalks(facts, board, walked);
            movable = 0;
            for (int cell = 0; cell < facts.cellCount; ++cell) {
                movable += (board.cells[std::size_t(cell)] & kBox) &&
                           !frozenOn(facts, board, cell, walked, false);
            }
        }
        return movable;
    };
    if (boxes == 0 && !beamsLeaveEveryWay(facts, board)) return false;
    // With no hole open the ways need no box, and the boxes that can move need no count.
    if (holes == 0 || (holes <= boxes && holes <= canMove())) return true;
    int needed = holesToConnect(facts, board);
    return needed >= 0 && needed <= boxes && (needed == 0 || needed <= canMove());
}

int boxesShort(const MapFacts& facts, const MapState& board, int* needs) {
    thread_local std::vector<char> walked;
    thread_local std::vector<char> wanted;
    int needed = holesToConnect(facts, board, true, &wanted);
    if (needs) *needs = needed;
    if (needed == 0) return 0;
    if (needed < 0) return kNoWay;
    std::size_t cells = std::size_t(facts.cellCount);
    HoleShape& shape = connectShape(true); // as holesToConnect took it of board
    // The boxes free to go (neither frozen nor shielding), each matched to its own wanted
    // cell that it can be moved to on its own, the wanted holes counted as filled by the
    // time it passes them (a row of holes fills from one end); a shield's cell takes as
    // many boxes as it costs.
    thread_local std::vector<int> slots, slotOf;
    thread_local std::vector<std::vector<int>> canFill;
    thread_local std::vector<char> tried;
    slots.clear();
    for (std::size_t cell = 0; cell < cells; ++cell) {
        if (!wanted[cell]) continue;
        int copies = 1;
        for (std::size_t r = 0; r < shape.rays(); ++r) {
            if (shape.shieldCell(r) == int(cell)) copies = shape.shieldCost(r);
        }
        for (int c = 0; c < copies; ++c) slots.push_back(int(cell));
    }
    markWalks(facts, board, walked);
    canFill.clear();
    for (int cell = 0; cell < facts.cellCount; ++cell) {
        if (!(board.cells[std::size_t(cell)] & kBox) ||
            frozenOn(facts, board, cell, walked, false) || shieldsWhere(board, cell))
            continue;
        thread_local std::vector<std::uint64_t> reach;
        shape.reachAlone(facts, board, cell, reach, wanted);
        canFill.emplace_back();
        for (std::size_t slot = 0; slot < slots.size(); ++slot) {
            int to = slots[slot];
            if ((reach[std::size_t(to) / 64] >> (to % 64)) & 1u)
                canFill.back().push_back(int(slot));
        }
    }
    slotOf.assign(slots.size(), -1); // the box matched to each slot
    std::function<bool(int)> augment = [&](int box) {
        for (int slot : canFill[std::size_t(box)]) {
            if (tried[std::size_t(slot)]) continue;
            tried[std::size_t(slot)] = 1;
            if (slotOf[std::size_t(slot)] < 0 || augment(slotOf[std::size_t(slot)])) {
                slotOf[std::size_t(slot)] = box;
                return true;
            }
        }
        return false;
    };
    int free = 0;
    for (std::size_t box = 0; box < canFill.size(); ++box) {
        tried.assign(slots.size(), 0);
        free += augment(int(box));
    }
    return std::max(0, needed - free);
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
