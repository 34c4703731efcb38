#include "solver/mapfacts.h"

#include <algorithm>
#include <array>
#include <deque>
#include <unordered_map>
#include <utility>

#include "board/cells.h"
#include "rules/movecheck.h"

namespace {

constexpr std::array<Dir, 4> kDirs = {Dir::Up, Dir::Down, Dir::Left, Dir::Right};

Dir opposite(Dir dir) {
    switch (dir) {
    case Dir::Up: return Dir::Down;
    case Dir::Down: return Dir::Up;
    case Dir::Left: return Dir::Right;
    default: return Dir::Left;
    }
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

std::uint32_t tilesWhere(bool (*test)(int)) {
    std::uint32_t tiles = 0;
    for (int t = 0; t < kTileCount; ++t) {
        if (test(t)) tiles |= bit(t);
    }
    return tiles;
}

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

// Counts, for each cell, the moves a box needs from there to the nearest target.
void measureBoxesToTargets(const MapState& start, MapFacts& facts) {
    std::vector<std::vector<int>> from(std::size_t(facts.cellCount));
    for (int cell = 0; cell < facts.cellCount; ++cell) {
        for (int to : boxMoves(start, facts, cell)) from[std::size_t(to)].push_back(cell);
    }
    std::deque<int> queue(facts.targets.begin(), facts.targets.end());
    for (int target : facts.targets) facts.cells[std::size_t(target)].boxToTarget = 0;
    while (!queue.empty()) {
        int cell = queue.front();
        queue.pop_front();
        for (int before : from[std::size_t(cell)]) {
            int& moves = facts.cells[std::size_t(before)].boxToTarget;
            if (moves < 0) {
                moves = facts.cells[std::size_t(cell)].boxToTarget + 1;
                queue.push_back(before);
            }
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
    MapFacts facts;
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
    return facts;
}

namespace {

// Boxes taken as fixed while asking whether another can move: the deepest chain of boxes
// that the question follows; beyond it a box counts as free to move.
constexpr std::size_t kFrozenChain = 8;

struct Held {
    std::array<int, kFrozenChain> cells;
    std::size_t count = 0;
    bool has(int cell) const {
        return std::find(cells.begin(), cells.begin() + long(count), cell) !=
               cells.begin() + long(count);
    }
};

bool frozenWith(const MapFacts& facts, const MapState& board, int cell, Held& held);

// Whether the cell holds a box that can never move: one held fixed, or frozen itself.
bool fixedBox(const MapFacts& facts, const MapState& board, int cell, Held& held) {
    if (!(board.cells[std::size_t(cell)] & kBox)) return false;
    if (held.has(cell)) return true;
    return held.count < kFrozenChain && frozenWith(facts, board, cell, held);
}

// Whether a player on cell behind can ever push the box in front of it onto cell ahead.
bool pushPossible(const MapFacts& facts, const MapState& board, int behind, int ahead, Held& held) {
    return behind >= 0 && ahead >= 0 && facts.cells[std::size_t(behind)].player &&
           facts.cells[std::size_t(ahead)].box && !fixedBox(facts, board, behind, held) &&
           !fixedBox(facts, board, ahead, held);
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

bool boxFrozen(const MapFacts& facts, const MapState& board, int cell) {
    if (facts.conveyors || !(board.cells[std::size_t(cell)] & kBox)) return false;
    Held held;
    return frozenWith(facts, board, cell, held);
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

bool exitsCanStillOpen(const MapFacts& facts, const MapState& board) {
    if (facts.targets.empty()) return true;
    for (int cell : facts.exitCells) {
        if ((board.cells[std::size_t(cell)] & kTileMask) == OpenExit) return true;
    }
    std::size_t live = 0;
    for (int cell : facts.boxCells) {
        const CellFacts& c = facts.cells[std::size_t(cell)];
        live += (board.cells[std::size_t(cell)] & kBox) && c.boxToTarget >= 0 &&
                (c.boxToTarget == 0 || !boxFrozen(facts, board, cell));
    }
    return live >= facts.targets.size();
}

namespace {

// What a way over the board depends on besides where it starts: the board's shape, the
// cells players may stand on, the exits and the open holes. Successive boards of a search
// mostly agree on it, and then so do their ways.
class HoleShape {
  public:
    // Takes board's shape; true when it differs from the one taken before.
    bool changed(const MapFacts& facts, const MapState& board) {
        constexpr std::size_t kSize = 2; // the width and the height first
        next_.assign(std::size_t(facts.cellCount) + kSize, 0);
        next_[0] = board.width;
        next_[1] = board.height;
        for (int cell = 0; cell < facts.cellCount; ++cell) {
            next_[std::size_t(cell) + kSize] =
                std::uint8_t((facts.cells[std::size_t(cell)].player ? 1 : 0) |
                             (openHole(board.cells[std::size_t(cell)]) ? 2 : 0));
        }
        for (int exit : facts.exitCells) next_[std::size_t(exit) + kSize] |= 4;
        if (next_ == last_) return false;
        last_.swap(next_);
        return true;
    }
    static bool openHole(std::uint8_t byte) { return (byte & kTileMask) == Hole && !(byte & kBox); }

  private:
    std::vector<std::uint8_t> last_, next_;
};

constexpr int kUnreached = 1 << 28;

// Spreads the costs of a player's ways from the cells that have one (below kUnreached)
// over the cells a player can stand on: a step onto an open hole costs one, any other
// step nothing. Walls stop the way; boxes, doors, beams and the direction of conveyors do
// not.
void spreadOverHoles(const MapFacts& facts, const MapState& board, std::vector<int>& cost) {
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
            if (next < 0 || !facts.cells[std::size_t(next)].player) continue;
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
        spreadOverHoles(facts, board, last);
        for (int& cost : last) cost = cost < kUnreached ? cost : -1;
    }
    crossed = last;
}

int holesToConnect(const MapFacts& facts, const MapState& board) {
    std::vector<int> players;
    for (std::int16_t pos : board.playerPos) {
        if (pos >= 0 && pos < facts.cellCount) players.push_back(pos);
    }
    if (players.empty()) return 0;
    std::size_t cells = std::size_t(facts.cellCount);
    // The answer depends on the shape and on the stretch of holeless cells each player
    // stands in, not on the cell itself: worked out once for each.
    thread_local HoleShape shape;
    thread_local std::vector<int> stretch;
    thread_local std::unordered_map<std::uint64_t, int> known;
    if (shape.changed(facts, board) || stretch.size() != cells) {
        known.clear();
        stretch.assign(cells, -1);
        std::vector<int> cost(cells, kUnreached);
        for (int cell = 0; cell < facts.cellCount; ++cell) {
            if (stretch[std::size_t(cell)] >= 0 || !facts.cells[std::size_t(cell)].player ||
                HoleShape::openHole(board.cells[std::size_t(cell)]))
                continue;
            // The cells reached from cell at no cost.
            std::fill(cost.begin(), cost.end(), kUnreached);
            cost[std::size_t(cell)] = 0;
            spreadOverHoles(facts, board, cost);
            for (std::size_t other = 0; other < cells; ++other) {
                if (cost[other] == 0) stretch[other] = cell;
            }
        }
    }
    std::vector<int> stretches;
    for (int pos : players) stretches.push_back(stretch[std::size_t(pos)]);
    std::sort(stretches.begin(), stretches.end());
    bool keyed = stretches.front() >= 0; // a player stands where no player can: no key
    std::uint64_t key = 0;
    for (int s : stretches) key = key * 1024 + std::uint64_t(s + 1);
    if (auto it = known.find(key); keyed && it != known.end()) return it->second;
    // The cheapest tree joining every player and an exit, the holes in it counted once:
    // by the sets of players it joins (one set a bit), the cheapest tree joining the set
    // and each cell, from smaller sets joined at a cell and spread over the board.
    std::size_t sets = std::size_t(1) << players.size();
    std::vector<std::vector<int>> tree(sets, std::vector<int>(cells, kUnreached));
    for (std::size_t set = 1; set < sets; ++set) {
        std::vector<int>& here = tree[set];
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
        spreadOverHoles(facts, board, here);
    }
    int best = kUnreached;
    for (int exit : facts.exitCells) best = std::min(best, tree[sets - 1][std::size_t(exit)]);
    int result = best < kUnreached ? best : -1;
    if (keyed) known.emplace(key, result);
    return result;
}

bool exitsWithinReach(const MapFacts& facts, const MapState& board) {
    int boxes = 0, holes = 0;
    for (int cell = 0; cell < facts.cellCount; ++cell) {
        std::uint8_t byte = board.cells[std::size_t(cell)];
        if (byte & kBox)
            boxes += !boxFrozen(facts, board, cell);
        else
            holes += (byte & kTileMask) == Hole;
    }
    if (holes <= boxes) return true;
    int needed = holesToConnect(facts, board);
    return needed >= 0 && needed <= boxes;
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
