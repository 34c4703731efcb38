#include "solver/estimate.h"

#include <algorithm>
#include <array>
#include <climits>

#include "board/cells.h"

namespace {

// The weight of one item left to pick up, or one player left on the board, against
// single steps.
constexpr int kItemWeight = 60;
// The reward for a hole filled: boxes are there to fill holes or hold down switches.
constexpr int kHoleWeight = 10;
// The weight of a hole still open on a player's way to an exit: the box to fill it must
// not be spent elsewhere.
constexpr int kExitHoleWeight = 30;
// Relay: the weight of each player still on the board, of each box still needed for the
// holes and shields on the players' ways (and the number taken where no way leads), and
// of each box missing for them: a player who leaves outweighs the boxes still needed, and
// a box missing outweighs a player who leaves, so that no player leaves on the boxes
// that the others need.
constexpr int kRelayPlayerWeight = 5000;
constexpr int kNeedWeight = 100;
constexpr int kNoWayNeed = 20;
constexpr int kShortWeight = 8000;
// The weight of one box move still to make.
constexpr int kBoxWeight = 2;
// The weight of a target still to be filled in its turn: more than any moves of the boxes
// still away, so that a target filled is never traded for boxes brought nearer.
constexpr int kTargetWeight = 1000;
// The weight of targets filled so that the others can no longer all be filled: more than
// all the targets together.
constexpr int kStuckWeight = 100000;
// The distance taken for a walk that leads nowhere.
constexpr int kFar = 1000;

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

// The least sum of cost(r, c) over an assignment of each of rows rows to its own one of
// cols columns (rows <= cols): the Hungarian method, with potentials.
template <typename Cost> int cheapestAssignment(int rows, int cols, Cost&& cost) {
    thread_local std::vector<int> u, v, match, way, least;
    thread_local std::vector<char> used;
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

int walk(const std::vector<int>& steps, int cell) {
    if (cell < 0 || std::size_t(cell) >= steps.size() || steps[std::size_t(cell)] < 0) return kFar;
    return steps[std::size_t(cell)];
}

} // namespace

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

int Estimate::walkNow(const MapState& board, int from, const std::vector<char>& goal) const {
    thread_local std::vector<int> cost;
    thread_local std::array<std::vector<int>, kMostStepCost + 1> ring;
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
                int next = neighbour(board, cell, dir);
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

int Estimate::operator()(const MapState& board) const {
    thread_local std::vector<char> goal;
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
        left * kItemWeight + (left == 0 && boxesWanted ? 0 : walkNow(board, active, goal));
    for (std::int16_t pos : board.playerPos) {
        if (pos < 0) continue;
        estimate += kItemWeight;
        if (pos != active) estimate += walk(exitDistance_, pos) / 2;
    }
    if (guide_ == Guide::Exits || guide_ == Guide::Relay) {
        thread_local std::vector<int> crossed;
        holesToExits(facts_, board, crossed);
        for (std::int16_t pos : board.playerPos) {
            if (pos >= 0 && crossed[std::size_t(pos)] > 0) {
                estimate += kExitHoleWeight * crossed[std::size_t(pos)];
            }
        }
    }
    if (guide_ == Guide::Relay) {
        int need = 0;
        int missing = boxesShort(facts_, board, &need);
        estimate += kNeedWeight * (need < 0 ? kNoWayNeed : need) + kShortWeight * missing;
        for (std::int16_t pos : board.playerPos) estimate += pos >= 0 ? kRelayPlayerWeight : 0;
    }
    if (guide_ == Guide::Holes) {
        for (int cell : holes_) {
            if ((board.cells[std::size_t(cell)] & kTileMask) == Hole) estimate += kHoleWeight;
        }
    }
    if (!facts_.targets.empty()) estimate += boxesAway(board, active);
    return estimate;
}

int Estimate::boxesAway(const MapState& board, int active) const {
    thread_local std::vector<int> boxes, targets;
    auto filled = [&](int cell) { return (board.cells[std::size_t(cell)] & kBox) != 0; };
    // A target is done when filled in its turn: every target of an earlier stage filled.
    int openStage = INT_MAX;
    for (std::size_t t = 0; t < facts_.targets.size(); ++t) {
        if (!filled(facts_.targets[t])) openStage = std::min(openStage, facts_.fillStage[t]);
    }
    thread_local std::vector<char> done;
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
    auto moves = [&](int target, int box) {
        int pushes = pushesToTarget(facts_, board, std::size_t(targets[std::size_t(target)]),
                                    boxes[std::size_t(box)]);
        return pushes < 0 ? kFar : pushes;
    };
    int rows = int(targets.size()), cols = int(boxes.size());
    int assigned = rows <= cols ? cheapestAssignment(rows, cols, moves)
                                : cheapestAssignment(cols, rows, [&](int box, int target) {
                                      return moves(target, box);
                                  }) + kFar * (rows - cols);
    std::uint64_t mask = 0;
    for (std::size_t t = 0; t < facts_.targets.size() && t < 64; ++t) {
        if (filled(facts_.targets[t])) mask |= std::uint64_t(1) << t;
    }
    int stuck = stillFillable(mask) ? 0 : kStuckWeight;

    return kBoxWeight * assigned + kTargetWeight * rows + approach + stuck;
}

bool Estimate::stillFillable(std::uint64_t filled) const {
    {
        std::lock_guard<std::mutex> lock(fillableLock_);
        auto found = fillable_.find(filled);
        if (found != fillable_.end()) return found->second;
    }
    std::vector<char> kept(facts_.targets.size(), 0);
    for (std::size_t t = 0; t < kept.size() && t < 64; ++t) kept[t] = (filled >> t) & 1u;
    bool fillable = targetsStillFillable(start_, facts_, kept);
    std::lock_guard<std::mutex> lock(fillableLock_);
    fillable_.emplace(filled, fillable);
    return fillable;
}

TurnBound::TurnBound(const MapState& start, const MapFacts& facts) {
    for (int cell = 0; cell < facts.cellCount; ++cell) {
        if ((start.cells[std::size_t(cell)] & kTileMask) == Diamond) {
            diamonds_.push_back({cell, playerWalk(start, facts, {cell})});
        }
    }
    exitDistance_ = playerWalk(start, facts, facts.exitCells);
}

int TurnBound::operator()(const MapState& board) const {
    // Every player on the board: the walk to the nearest exit and the turn of leaving.
    int players = 0;
    for (std::int16_t pos : board.playerPos) {
        if (pos < 0) continue;
        int steps = walk(exitDistance_, pos);
        if (steps >= kFar) return kHopeless;
        players += steps + 1;
    }
    if (board.diamondsLeft == 0) return players;
    // The detour of the player who fetches a diamond: to it, then to an exit, instead of
    // straight to an exit. When more diamonds lie about than are still needed, any one of
    // them will do, so the smallest detour counts; otherwise each is needed, and the
    // largest counts.
    int lying = 0, smallest = kHopeless, largest = 0;
    for (const Lying& diamond : diamonds_) {
        if ((board.cells[std::size_t(diamond.cell)] & kTileMask) != Diamond) continue;
        ++lying;
        int detour = kHopeless;
        for (std::int16_t pos : board.playerPos) {
            if (pos < 0) continue;
            int there = walk(diamond.distance, pos);
            if (there >= kFar) continue;
            detour = std::min(detour,
                              there + walk(exitDistance_, diamond.cell) - walk(exitDistance_, pos));
        }
        smallest = std::min(smallest, detour);
        largest = std::max(largest, detour);
    }
    if (lying == 0) return kHopeless; // diamonds still counted, none left to pick up
    int detour = lying > board.diamondsLeft ? smallest : largest;
    return detour >= kHopeless ? kHopeless : players + detour;
}
