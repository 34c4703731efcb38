#include "solver/guesses.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <deque>
#include <functional>
#include <unordered_map>
#include <utility>

#include "board/cells.h"
#include "solver/analysis.h"
#include "solver/holeways.h"
#include "solver/pruning.h"
#include "solver/tuning.h"

using analysis::connectHoles;
using analysis::frozenOn;
using analysis::HoleShape;
using analysis::kDirs;
using analysis::kFar;
using analysis::kUnreached;
using analysis::markAlone;
using analysis::markWalks;
using analysis::shieldsWhere;
using analysis::spreadOverHoles;
using analysis::walk;

namespace {

using namespace tuning;

// What entering a cell costs a player on the board as it is now: a beam, a hole or a
// closed door has to be dealt with first (a box to shield or fill, keys to fetch), a box
// has to be pushed.
constexpr int kMostStepCost = 8;
int stepCost(std::uint8_t byte) {
    int tile = byte & kTileMask;
    if ((byte & kBeams) || (tile == Hole && !(byte & kBox)) || isDoor(tile)) return kMostStepCost;
    if (byte & kBox) return 3;
    return 1;
}

// Room for cheapestAssignment to work in.
struct AssignRoom {
    std::vector<int> u, v, match, way, least;
    std::vector<char> used;
};

// Room for fillRounds to work in.
struct FillRoom {
    std::vector<char> seen;                // by box and player cell
    std::deque<std::pair<int, int>> queue; // box, player
    std::vector<char> filled, fillable;
};

// The least sum of cost(r, c) over an assignment of each of rows rows to its own one of
// cols columns (rows <= cols): the Hungarian method, with potentials.
template <typename Cost> int cheapestAssignment(int rows, int cols, Cost&& cost, AssignRoom& room) {
    std::vector<int>&u = room.u, &v = room.v, &match = room.match, &way = room.way,
    &least = room.least;
    std::vector<char>& used = room.used;
    constexpr int kInfinite = 1 << 29;
    u.assign(std::size_t(rows + 1), 0);
    v.assign(std::size_t(cols + 1), 0);
    match.assign(std::size_t(cols + 1), 0); // the row of each column, 0 for none
    way.assign(std::size_t(cols + 1), 0);
    for (int row = 1; row <= rows; ++row) {
        match[0] = row;
        int col0 = 0;
        least.assign(std::size_t(cols + 1), kInfinite);
        used.assign(std::size_t(cols + 1), 0);
        do {
            used[std::size_t(col0)] = 1;
            int row0 = match[std::size_t(col0)], delta = kInfinite, col1 = 0;
            for (int col = 1; col <= cols; ++col) {
                if (used[std::size_t(col)]) continue;
                int reduced = cost(row0 - 1, col - 1) - u[std::size_t(row0)] - v[std::size_t(col)];
                if (reduced < least[std::size_t(col)]) {
                    least[std::size_t(col)] = reduced;
                    way[std::size_t(col)] = col0;
                }
                if (least[std::size_t(col)] < delta) {
                    delta = least[std::size_t(col)];
                    col1 = col;
                }
            }
            for (int col = 0; col <= cols; ++col) {
                if (used[std::size_t(col)]) {
                    u[std::size_t(match[std::size_t(col)])] += delta;
                    v[std::size_t(col)] -= delta;
                } else {
                    least[std::size_t(col)] -= delta;
                }
            }
            col0 = col1;
        } while (match[std::size_t(col0)] != 0);
        do {
            int col1 = way[std::size_t(col0)];
            match[std::size_t(col0)] = match[std::size_t(col1)];
            col0 = col1;
        } while (col0 != 0);
    }
    int total = 0;
    for (int col = 1; col <= cols; ++col) {
        if (match[std::size_t(col)] > 0) total += cost(match[std::size_t(col)] - 1, col - 1);
    }
    return total;
}

} // namespace

struct GuessScratch::Parts {
    // holesToConnect with shields, and boxesShort: the shape taken last, the answers on it.
    analysis::HoleWays shielded{true};
    // holesToExits: the shape taken last and the costs of the ways on it.
    HoleShape exitsShape{false};
    std::vector<int> exitCosts;
    analysis::Spread spread;
    // boxesShort: the players' walk, the slots of the tree and the boxes matched to them.
    std::vector<char> walked, wanted, tried;
    std::vector<int> queue, slots, slotOf;
    std::vector<std::vector<int>> canFill;
    std::vector<std::uint64_t> reach;
    // fillRounds, and the answers of Estimate::stillFillable by the targets filled.
    FillRoom fill;
    std::vector<int> round;
    std::unordered_map<std::uint64_t, bool> fillable;
    // Estimate: its walks, goals and the boxes matched to targets.
    std::vector<int> cost;
    std::array<std::vector<int>, kMostStepCost + 1> ring;
    std::vector<char> goal, done;
    std::vector<int> crossed, boxes, targets;
    std::vector<int> pushes; // boxesAway: by target and box, the pushes from one to the other
    AssignRoom assignment;
};

GuessScratch::GuessScratch(const MapFacts& facts)
    : facts_(facts), parts_(std::make_unique<Parts>()) {}

GuessScratch::~GuessScratch() = default;

namespace {

// The scratch a guess works in: the one it was given when that was made for facts, else a
// fresh one of its own.
class Room {
  public:
    Room(const MapFacts& facts, GuessScratch* given) {
        if (!given || &given->facts() != &facts) {
            own_ = std::make_unique<GuessScratch>(facts);
            given = own_.get();
        }
        parts_ = &given->parts();
    }
    GuessScratch::Parts* operator->() { return parts_; }
    GuessScratch::Parts& operator*() { return *parts_; }

  private:
    std::unique_ptr<GuessScratch> own_;
    GuessScratch::Parts* parts_;
};

// The targets onto which one box can be pushed last, while a box stands on each of the
// others in filled for good: one box starts where some box starts away from the targets,
// the player anywhere; players walk and push one box at a time, filled cells and cells
// that can never take them stop both. Into fillable, by index into facts.targets.
void lastFillable(const MapState& start, const MapFacts& facts, const std::vector<char>& filled,
                  std::vector<char>& fillable, FillRoom& room) {
    auto cells = std::size_t(facts.cellCount);
    auto free = [&](int cell, bool box) {
        if (cell < 0 || filled[std::size_t(cell)]) return false;
        const CellFacts& c = facts.cells[std::size_t(cell)];
        return box ? c.box : c.player;
    };
    std::vector<char>& seen = room.seen;
    std::deque<std::pair<int, int>>& queue = room.queue; // box, player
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
            int next = facts.next(player, dir);
            if (next != box) {
                if (free(next, false)) visit(box, next);
                continue;
            }
            int ahead = facts.next(box, dir);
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

// fillRounds, in room.
int roundsIn(const MapState& start, const MapFacts& facts, const std::vector<char>& kept,
             std::vector<int>& round, FillRoom& room) {
    std::size_t count = facts.targets.size();
    std::vector<char>&filled = room.filled, &fillable = room.fillable;
    filled.assign(std::size_t(facts.cellCount), 0);
    for (int target : facts.targets) filled[std::size_t(target)] = 1;
    round.assign(count, -1);
    int rounds = 0;
    for (std::size_t left = count; left > 0; ++rounds) {
        lastFillable(start, facts, filled, fillable, room);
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

// targetsStillFillable, in room.
bool stillFillableIn(const MapState& start, const MapFacts& facts, const std::vector<char>& kept,
                     GuessScratch::Parts& room) {
    if (facts.conveyors) return true;
    roundsIn(start, facts, kept, room.round, room.fill);
    return std::find(room.round.begin(), room.round.end(), -1) == room.round.end();
}

} // namespace

int fillRounds(const MapState& start, const MapFacts& facts, const std::vector<char>& kept,
               std::vector<int>& round) {
    FillRoom room;
    return roundsIn(start, facts, kept, round, room);
}

bool targetsStillFillable(const MapState& start, const MapFacts& facts,
                          const std::vector<char>& kept, GuessScratch* scratch) {
    Room room(facts, scratch);
    return stillFillableIn(start, facts, kept, *room);
}

int holesToConnect(const MapFacts& facts, const MapState& board, bool shields,
                   GuessScratch* scratch) {
    if (!shields) return holesToConnect(facts, board);
    Room room(facts, scratch);
    return connectHoles(facts, board, room->shielded);
}

void holesToExits(const MapFacts& facts, const MapState& board, std::vector<int>& crossed,
                  GuessScratch* scratch) {
    Room room(facts, scratch);
    HoleShape& shape = room->exitsShape;
    std::vector<int>& last = room->exitCosts;
    if (shape.changed(facts, board) || last.size() != std::size_t(facts.cellCount)) {
        last.assign(std::size_t(facts.cellCount), kUnreached);
        for (int exit : facts.exitCells) last[std::size_t(exit)] = 0;
        spreadOverHoles(facts, board, shape, last, room->spread);
        for (int& cost : last) cost = cost < kUnreached ? cost : -1;
    }
    crossed = last;
}

int boxesShort(const MapFacts& facts, const MapState& board, int* needs, GuessScratch* scratch) {
    Room room(facts, scratch);
    // The boxes free to go (neither frozen nor shielding), each matched to its own slot
    // that it can be moved to on its own, the holes and shields wanted counted as filled by
    // the time it passes them (a row of holes fills from one end); a shield's cell takes
    // as many slots as it costs boxes.
    std::vector<int>&slots = room->slots, &slotOf = room->slotOf;
    int needed = connectHoles(facts, board, room->shielded, &slots);
    if (needs) *needs = needed;
    if (needed == 0) return 0;
    if (needed < 0) return kNoWay;
    std::vector<char>& wanted = room->wanted;
    wanted.assign(std::size_t(facts.cellCount), 0);
    for (int cell : slots) wanted[std::size_t(cell)] = 1;
    std::vector<std::vector<int>>& canFill = room->canFill;
    std::vector<char>&walked = room->walked, &tried = room->tried;
    markWalks(facts, board, walked, room->queue);
    canFill.clear();
    for (int cell = 0; cell < facts.cellCount; ++cell) {
        if (!(board.cells[std::size_t(cell)] & kBox) ||
            frozenOn(facts, board, cell, walked, false) || shieldsWhere(board, cell))
            continue;
        std::vector<std::uint64_t>& reach = room->reach;
        reach.assign((std::size_t(facts.cellCount) + 63) / 64, 0);
        markAlone(facts, board, cell, reach, room->queue, &wanted);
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

Estimate::Estimate(const MapState& start, const MapFacts& facts, Guide guide)
    : start_(start), facts_(facts), guide_(guide) {
    // Keys count only where a door of their colour waits for them; diamonds always count.
    bool doorOfColour[4] = {};
    for (int cell = 0; cell < facts.cellCount; ++cell) {
        int tile = start.cells[std::size_t(cell)] & kTileMask;
        if (isDoor(tile)) doorOfColour[doorColour(tile)] = true;
    }
    for (int cell = 0; cell < facts.cellCount; ++cell) {
        int tile = start.cells[std::size_t(cell)] & kTileMask;
        if (tile == Diamond || (isKey(tile) && doorOfColour[keyColour(tile)])) {
            items_.push_back({cell, tile});
        }
        if (tile == Hole) holes_.push_back(cell);
    }
    exitDistance_ = playerWalk(start, facts, facts.exitCells);
    if (!facts.targets.empty()) {
        for (int cell = 0; cell < facts.cellCount; ++cell) {
            walkFrom_.push_back(playerWalk(start, facts, {cell}));
        }
    }
}

int Estimate::walkNow(const MapState& board, int from, const std::vector<char>& goal,
                      GuessScratch::Parts& room) const {
    std::vector<int>& cost = room.cost;
    std::array<std::vector<int>, kMostStepCost + 1>& ring = room.ring;
    if (from < 0) return kFar;
    cost.assign(goal.size(), kFar);
    for (std::vector<int>& bucket : ring) bucket.clear();
    cost[std::size_t(from)] = 0;
    ring[0].push_back(from);
    std::size_t pending = 1;
    for (int d = 0; pending > 0 && d < kFar; ++d) {
        std::vector<int>& bucket = ring[std::size_t(d % (kMostStepCost + 1))];
        for (std::size_t i = 0; i < bucket.size(); ++i, --pending) {
            int cell = bucket[i];
            if (cost[std::size_t(cell)] != d) continue;
            if (goal[std::size_t(cell)]) return d;
            for (Dir dir : {Dir::Up, Dir::Down, Dir::Left, Dir::Right}) {
                int next = facts_.next(cell, dir);
                if (next < 0 || !facts_.cells[std::size_t(next)].player) continue;
                int there = d + stepCost(board.cells[std::size_t(next)]);
                if (there >= cost[std::size_t(next)]) continue;
                cost[std::size_t(next)] = there;
                ring[std::size_t(there % (kMostStepCost + 1))].push_back(next);
                ++pending;
            }
        }
        bucket.clear();
    }
    return kFar;
}

int Estimate::operator()(const MapState& board, GuessScratch* scratch) const {
    Room room(facts_, scratch);
    std::vector<char>& goal = room->goal;
    int active = board.activePlayer < kMaxPlayers ? board.playerPos[board.activePlayer] : -1;
    // The active player heads for the nearest item, or when none is left, for an exit,
    // over the board as it is now; the others wait for their turn.
    goal.assign(std::size_t(facts_.cellCount), 0);
    int left = 0;
    for (const Item& item : items_) {
        if ((board.cells[std::size_t(item.cell)] & kTileMask) != item.tile) continue;
        ++left;
        goal[std::size_t(item.cell)] = 1;
    }
    // While targets still wait for boxes, the exits stay shut: the boxes, not the exits,
    // are where the player is wanted (the walk to the nearest box counts below).
    bool boxesWanted = false;
    for (int cell : facts_.targets)
        boxesWanted = boxesWanted || !(board.cells[std::size_t(cell)] & kBox);
    if (left == 0 && !boxesWanted) {
        for (int cell : facts_.exitCells) goal[std::size_t(cell)] = 1;
    }
    int estimate =
        left * kItemWeight + (left == 0 && boxesWanted ? 0 : walkNow(board, active, goal, *room));
    for (std::int16_t pos : board.playerPos) {
        if (pos < 0) continue;
        estimate += kItemWeight;
        if (pos != active) estimate += walk(exitDistance_, pos) / 2;
    }
    if (guide_ == Guide::Exits || guide_ == Guide::Relay) {
        std::vector<int>& crossed = room->crossed;
        holesToExits(facts_, board, crossed, scratch);
        for (std::int16_t pos : board.playerPos) {
            if (pos >= 0 && crossed[std::size_t(pos)] > 0) {
                estimate += kExitHoleWeight * crossed[std::size_t(pos)];
            }
        }
    }
    if (guide_ == Guide::Relay) {
        int need = 0;
        int missing = boxesShort(facts_, board, &need, scratch);
        estimate += kNeedWeight * (need < 0 ? kNoWayNeed : need) + kShortWeight * missing;
        for (std::int16_t pos : board.playerPos) estimate += pos >= 0 ? kRelayPlayerWeight : 0;
    }
    if (guide_ == Guide::Holes) {
        for (int cell : holes_) {
            if ((board.cells[std::size_t(cell)] & kTileMask) == Hole) estimate += kHoleWeight;
        }
    }
    if (!facts_.targets.empty()) estimate += boxesAway(board, active, *room);
    return estimate;
}

int Estimate::boxesAway(const MapState& board, int active, GuessScratch::Parts& room) const {
    std::vector<int>&boxes = room.boxes, &targets = room.targets;
    auto filled = [&](int cell) { return (board.cells[std::size_t(cell)] & kBox) != 0; };
    // A target is done when filled in its turn: every target of an earlier stage filled.
    int openStage = INT_MAX;
    for (std::size_t t = 0; t < facts_.targets.size(); ++t) {
        if (!filled(facts_.targets[t])) openStage = std::min(openStage, facts_.fillStage[t]);
    }
    std::vector<char>& done = room.done;
    done.assign(std::size_t(facts_.cellCount), 0);
    targets.clear();
    for (std::size_t t = 0; t < facts_.targets.size(); ++t) {
        int cell = facts_.targets[t];
        if (filled(cell) && facts_.fillStage[t] <= openStage)
            done[std::size_t(cell)] = 1;
        else
            targets.push_back(int(t));
    }
    // The other boxes go to the targets still to be done, each to its own, the fewest
    // moves in all; the active player walks to the nearest box away from the targets.
    boxes.clear();
    int approach = 0;
    for (int cell : facts_.boxCells) {
        if (!filled(cell) || done[std::size_t(cell)]) continue;
        boxes.push_back(cell);
        if (facts_.cells[std::size_t(cell)].boxToTarget > 0) {
            int steps = active >= 0 ? walk(walkFrom_[std::size_t(active)], cell) : kFar;
            approach = approach == 0 ? steps : std::min(approach, steps);
        }
    }
    // The assignment reads each pair many times: worked out once each.
    int rows = int(targets.size()), cols = int(boxes.size());
    std::vector<int>& pushes = room.pushes;
    pushes.resize(std::size_t(rows * cols));
    for (int target = 0; target < rows; ++target) {
        for (int box = 0; box < cols; ++box) {
            int count = pushesToTarget(facts_, board, std::size_t(targets[std::size_t(target)]),
                                       boxes[std::size_t(box)]);
            pushes[std::size_t(target * cols + box)] = count < 0 ? kFar : count;
        }
    }
    auto moves = [&](int target, int box) { return pushes[std::size_t(target * cols + box)]; };
    int assigned = rows <= cols
                       ? cheapestAssignment(rows, cols, moves, room.assignment)
                       : cheapestAssignment(
                             cols, rows, [&](int box, int target) { return moves(target, box); },
                             room.assignment) +
                             kFar * (rows - cols);
    std::uint64_t mask = 0;
    for (std::size_t t = 0; t < facts_.targets.size() && t < 64; ++t) {
        if (filled(facts_.targets[t])) mask |= std::uint64_t(1) << t;
    }
    int stuck = stillFillable(mask, room) ? 0 : kStuckWeight;

    return kBoxWeight * assigned + kTargetWeight * rows + approach + stuck;
}

bool Estimate::stillFillable(std::uint64_t filled, GuessScratch::Parts& room) const {
    auto found = room.fillable.find(filled);
    if (found != room.fillable.end()) return found->second;
    std::vector<char> kept(facts_.targets.size(), 0);
    for (std::size_t t = 0; t < kept.size() && t < 64; ++t) kept[t] = (filled >> t) & 1u;
    bool fillable = stillFillableIn(start_, facts_, kept, room);
    room.fillable.emplace(filled, fillable);
    return fillable;
}
