#include "solver/holeways.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <queue>
#include <utility>

#include "board/cells.h"
#include "solver/analysis.h"
#include "solver/tuning.h"

using analysis::conveyorDirs;
using analysis::HoleShape;
using analysis::HoleWays;
using analysis::isConveyor;
using analysis::kDirs;
using analysis::kUnreached;
using analysis::Spread;

namespace {

// Whether the last box can move from cell onto the cell beside it, to.
template <typename Open>
bool movesAlone(const MapFacts& facts, const MapState& board, int cell, int to, Open&& open) {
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

} // namespace

bool analysis::shieldsWhere(const MapState& board, int cell) {
    for (Dir dir : kDirs) {
        std::uint8_t flag = dir == Dir::Left || dir == Dir::Right ? kBeamH : kBeamV;
        int at = neighbour(board, cell, dir);
        while (at >= 0 && (board.cells[std::size_t(at)] & flag)) at = neighbour(board, at, dir);
        if (at >= 0 && board.cells[std::size_t(at)] == LaserEmitter) return true;
    }
    return false;
}

void analysis::markAlone(const MapFacts& facts, const MapState& board, int box,
                         std::vector<std::uint64_t>& bits, std::vector<int>& queue,
                         const std::vector<char>* filled) {
    auto open = [&](int cell) {
        return HoleShape::openHole(board.cells[std::size_t(cell)]) &&
               !(filled && (*filled)[std::size_t(cell)]);
    };
    auto marked = [&](int cell) { return (bits[std::size_t(cell) / 64] >> (cell % 64)) & 1u; };
    auto mark = [&](int cell) { bits[std::size_t(cell) / 64] |= std::uint64_t(1) << (cell % 64); };
    queue.assign(1, box);
    mark(box);
    for (std::size_t i = 0; i < queue.size(); ++i) {
        int cell = queue[i];
        if (i > 0 && open(cell)) continue;
        for (int to : facts.boxNext[std::size_t(cell)]) {
            if (marked(to) || !movesAlone(facts, board, cell, to, open)) continue;
            mark(to);
            queue.push_back(to);
        }
    }
}

bool HoleShape::changed(const MapFacts& facts, const MapState& board) {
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

int HoleShape::shield(unsigned chosen) {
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

void HoleShape::findRays(const MapFacts& facts, const MapState& board) {
    for (const CellFacts& cell : facts.cells) {
        if (cell.canHaveTile(LaserSwitch)) return;
    }
    // A shield is a box moved there on its own: the boxes that fill holes for it are
    // counted in its cost only where it stands on one.
    alone_.assign((std::size_t(facts.cellCount) + 63) / 64, 0);
    for (int box : boxes_) markAlone(facts, board, box, alone_, queue_);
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
                if (facts.cells[std::size_t(cell)].player && tile != OpenExit && tile != ClosedExit)
                    (shielded ? ray.after : ray.before).push_back(cell);
                shielded = shielded || cell == shieldAt;
            }
            ray.at = shieldAt;
            if (!ray.before.empty() || !ray.after.empty()) rays_.push_back(std::move(ray));
        }
    }
}

void HoleShape::markBoxReach(const MapFacts& facts, const MapState& board) {
    reach_.assign((std::size_t(facts.cellCount) + 63) / 64, 0);
    if (boxes_.size() != 1) {
        // Where each box can go is known from the map alone.
        for (int box : boxes_) {
            const std::vector<std::uint64_t>& from = facts.boxReach[std::size_t(box)];
            for (std::size_t w = 0; w < from.size(); ++w) reach_[w] |= from[w];
        }
        return;
    }
    markAlone(facts, board, boxes_[0], reach_, queue_);
}

void analysis::spreadOverHoles(const MapFacts& facts, const MapState& board, const HoleShape& shape,
                               std::vector<int>& cost, Spread& room, std::vector<int>* from) {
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
    std::deque<int>& queue = room.queue;
    std::vector<int>& order = room.order;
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

namespace {

// The cheapest trees joining the players and each cell, the holes in them counted once:
// by the sets of players they join (one set a bit), into tree, from smaller sets joined
// at a cell (or a player's own cell) and spread over the board. With seed and from, the
// cost at which each cell was seeded and the cell each was reached from by the spread
// (-1 for none), to follow a tree back.
void joinTrees(const MapFacts& facts, const MapState& board, const HoleShape& shape,
               const std::vector<int>& players, std::vector<std::vector<int>>& tree, Spread& room,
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
        spreadOverHoles(facts, board, shape, here, room, from ? &(*from)[set] : nullptr);
    }
}

// Marks in wanted the open holes of one cheapest tree joining ways.players and an exit,
// the rays in chosen shielded, and the cells of those shields: the tree followed back from
// its cheapest exit.
void treeCells(const MapFacts& facts, const MapState& board, HoleWays& ways, unsigned chosen,
               std::vector<char>& wanted) {
    HoleShape& shape = ways.shape;
    const std::vector<int>& players = ways.players;
    std::vector<std::vector<int>>&tree = ways.tree, &seed = ways.seed, &from = ways.from;
    std::size_t sets = std::size_t(1) << players.size();
    shape.shield(chosen);
    for (std::size_t r = 0; r < shape.rays(); ++r) {
        if ((r >= 32 || ((chosen >> r) & 1u)) && shape.shieldCell(r) >= 0)
            wanted[std::size_t(shape.shieldCell(r))] = 1;
    }
    joinTrees(facts, board, shape, players, tree, ways.spread, &seed, &from);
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

} // namespace

int analysis::connectHoles(const MapFacts& facts, const MapState& board, HoleWays& ways,
                           std::vector<int>* slots) {
    std::vector<int>& players = ways.players;
    players.clear();
    for (std::int16_t pos : board.playerPos) {
        if (pos >= 0 && pos < facts.cellCount) players.push_back(pos);
    }
    if (players.empty()) return 0;
    std::size_t cells = std::size_t(facts.cellCount);
    bool shields = ways.shape.shields();
    // The answer depends on the shape and on the stretch of holeless cells each player
    // stands in, not on the cell itself: worked out once for each.
    HoleShape& shape = ways.shape;
    if (shape.changed(facts, board) || !ways.current) {
        const std::vector<std::uint8_t>& signature = shape.signature();
        ways.signature.assign(signature.begin(), signature.end());
        auto found = ways.shapes.find(ways.signature);
        if (found != ways.shapes.end()) {
            ways.current = &found->second;
        } else {
            if (ways.shapes.size() >= tuning::kHoleShapes || ways.answers >= tuning::kHoleAnswers) {
                ways.shapes.clear();
                ways.answers = 0;
            }
            HoleWays::Known& known = ways.shapes[ways.signature];
            ways.current = &known;
            std::vector<std::int16_t>& stretch = known.stretch;
            stretch.assign(cells, -1);
            auto holeless = [&](int cell) {
                return cell >= 0 && facts.cells[std::size_t(cell)].player &&
                       !HoleShape::openHole(board.cells[std::size_t(cell)]) && !shape.onRay(cell);
            };
            std::vector<int>& queue = ways.queue;
            for (int cell = 0; cell < facts.cellCount; ++cell) {
                if (stretch[std::size_t(cell)] >= 0 || !holeless(cell)) continue;
                // The cells reached from cell without crossing a hole, told by cell.
                queue.assign(1, cell);
                stretch[std::size_t(cell)] = std::int16_t(cell);
                for (std::size_t i = 0; i < queue.size(); ++i) {
                    for (Dir dir : kDirs) {
                        int next = neighbour(board, queue[i], dir);
                        if (!holeless(next) || stretch[std::size_t(next)] >= 0) continue;
                        stretch[std::size_t(next)] = std::int16_t(cell);
                        queue.push_back(next);
                    }
                }
            }
        }
    }
    const std::vector<std::int16_t>& stretch = ways.current->stretch;
    std::unordered_map<std::uint64_t, int>& known = ways.current->answers;
    // A player standing in a beam that nothing can switch off is lost with its next turn
    // (a guess: another player might shield it first).
    for (int pos : players) {
        if (shields && shape.rays() > 0 && (board.cells[std::size_t(pos)] & kBeams)) return -1;
        if (shields && HoleShape::openHole(board.cells[std::size_t(pos)])) return -1;
    }
    std::vector<int>& stretches = ways.stretches;
    stretches.clear();
    for (int pos : players) stretches.push_back(stretch[std::size_t(pos)]);
    std::sort(stretches.begin(), stretches.end());
    bool keyed = stretches.front() >= 0; // a player stands where no player can: no key
    std::uint64_t key = 0;
    for (int s : stretches) key = key * 1024 + std::uint64_t(s + 1);
    if (auto it = known.find(key); keyed && !slots && it != known.end()) return it->second;
    // The cheapest tree joining every player and an exit, the holes in it counted once:
    // by the sets of players it joins (one set a bit), the cheapest tree joining the set
    // and each cell, from smaller sets joined at a cell and spread over the board. With
    // shields, for each choice of rays to shield, their boxes added (rays beyond the
    // fourth are always shielded).
    std::size_t sets = std::size_t(1) << players.size();
    std::vector<std::vector<int>>& tree = ways.tree;
    unsigned choices = 1u << std::min<std::size_t>(shape.rays(), 4);
    unsigned all = shape.rays() >= 32 ? ~0u : (1u << shape.rays()) - 1u;
    int best = kUnreached;
    unsigned bestChosen = 0;
    for (unsigned chosen = 0; chosen < choices; ++chosen) {
        int shieldCost = shape.shield(chosen | (all & ~(choices - 1u)));
        if (shieldCost >= best) continue;
        joinTrees(facts, board, shape, players, tree, ways.spread);
        for (int exit : facts.exitCells) {
            if (shieldCost + tree[sets - 1][std::size_t(exit)] < best) {
                best = shieldCost + tree[sets - 1][std::size_t(exit)];
                bestChosen = chosen;
            }
        }
    }
    int result = best < kUnreached ? best : -1;
    if (slots) {
        // The boxes each cell of the tree takes: a shield's cell as many as it costs.
        std::vector<char>& wanted = ways.wanted;
        wanted.assign(cells, 0);
        slots->clear();
        if (result >= 0)
            treeCells(facts, board, ways, bestChosen | (all & ~(choices - 1u)), wanted);
        for (std::size_t cell = 0; cell < cells; ++cell) {
            if (!wanted[cell]) continue;
            int copies = 1;
            for (std::size_t r = 0; r < shape.rays(); ++r) {
                if (shape.shieldCell(r) == int(cell)) copies = shape.shieldCost(r);
            }
            for (int c = 0; c < copies; ++c) slots->push_back(int(cell));
        }
    }
    if (keyed && known.emplace(key, result).second) ++ways.answers;
    return result;
}
