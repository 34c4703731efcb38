#include "solver/plan.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <utility>

namespace {

constexpr std::array<Dir, 4> kDirs = {Dir::Up, Dir::Down, Dir::Left, Dir::Right};
constexpr std::array<char, 4> kMoveOf = {'U', 'D', 'L', 'R'}; // by Dir

// What a cell lets a player or a box do, boxes left out, and whether it holds a box.
constexpr std::uint8_t kStep = 1;  // a player may step there
constexpr std::uint8_t kStand = 2; // a pushed box may stand there
constexpr std::uint8_t kHeld = 4;  // a box stands there

} // namespace

void PushPlanner::setBoard(const MapState& board) {
    static const std::uint32_t kPlayerTiles = tilesWhere(playerMayEnter);
    static const std::uint32_t kBoxTiles = tilesWhere(boxMayEnter);
    board_ = &board;
    active_ = board.activePlayer < kMaxPlayers ? board.activePlayer : -1;
    auto cells = std::size_t(facts_.cellCount);
    can_.assign(cells, 0);
    for (std::size_t cell = 0; cell < cells; ++cell) {
        std::uint8_t byte = board.cells[cell];
        int tile = byte & kTileMask;
        bool box = byte & kBox;
        // A step into an open hole or a beam is no step of a plan.
        bool step = facts_.cells[cell].player && !(tile == Hole && !box) && !(byte & kBeams) &&
                    ((kPlayerTiles >> tile) & 1u);
        bool stand = facts_.cells[cell].box && ((kBoxTiles >> tile) & 1u);
        can_[cell] = std::uint8_t((step ? kStep : 0) | (stand ? kStand : 0) | (box ? kHeld : 0));
    }
    // The other players stand in the way of both.
    for (int p = 0; p < kMaxPlayers; ++p) {
        int pos = board.playerPos[std::size_t(p)];
        if (p != active_ && pos >= 0 && pos < facts_.cellCount)
            can_[std::size_t(pos)] &= std::uint8_t(~(kStep | kStand));
    }
    if (mark_.size() != cells) {
        mark_.assign(cells, 0);
        from_.assign(cells, -1);
        seen_.assign(cells * 4, 0);
        stamp_ = plans_ = 0;
    }
}

bool PushPlanner::mayStep(int cell, int box) const {
    std::uint8_t can = can_[std::size_t(cell)];
    return cell != box && (can & kStep) && (!(can & kHeld) || cell == origin_);
}

bool PushPlanner::boxMayStand(int cell) const {
    if (cell < 0) return false;
    std::uint8_t can = can_[std::size_t(cell)];
    return (can & kStand) && (!(can & kHeld) || cell == origin_);
}

std::string PushPlanner::plan(int box, const std::vector<char>& goal, int& reached) {
    reached = -1;
    const MapState& board = *board_;
    origin_ = box;
    if (active_ < 0 || board.playerPos[std::size_t(active_)] < 0) return "";
    if (plans_ == INT_MAX) {
        std::fill(seen_.begin(), seen_.end(), 0);
        plans_ = 0;
    }
    ++plans_;
    nodes_.clear();
    auto reach = [&](int at, int player, int parent) {
        // Only the cells beside the box not reached before matter: the walk stops once it
        // has them all, and is not taken when there are none.
        int sides[4];
        int wanted = 0;
        for (Dir side : kDirs) {
            int cell = facts_.next(at, side);
            if (cell >= 0 && seen_[std::size_t(at) * 4 + std::size_t(side)] != plans_ &&
                (cell == player || mayStep(cell, at)))
                sides[wanted++] = cell;
        }
        if (wanted == 0) return;
        flood(player, at, sides, wanted);
        for (Dir side : kDirs) {
            int cell = facts_.next(at, side);
            if (cell < 0 || mark_[std::size_t(cell)] != stamp_) continue;
            int& seen = seen_[std::size_t(at) * 4 + std::size_t(side)];
            if (seen == plans_) continue;
            seen = plans_;
            nodes_.push_back(
                {at, side, parent, parent < 0 ? 0 : nodes_[std::size_t(parent)].pushes + 1});
        }
    };
    reach(origin_, board.playerPos[std::size_t(active_)], -1);
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        Node node = nodes_[i];
        Dir push = opposite(node.side);
        int to = facts_.next(node.box, push);
        if (!boxMayStand(to)) continue;
        if (goal[std::size_t(to)]) {
            std::size_t best = i;
            if (facts_.cellTie.size() == std::size_t(facts_.cellCount)) {
                // The other plans of as few pushes: the lowest ties of the box's cell and
                // the player's, both the same however the board is turned.
                auto tie = [&](std::size_t n) {
                    int at = facts_.next(nodes_[n].box, opposite(nodes_[n].side));
                    return std::pair(facts_.cellTie[std::size_t(at)],
                                     facts_.cellTie[std::size_t(nodes_[n].box)]);
                };
                for (std::size_t j = i + 1; j < nodes_.size() && nodes_[j].pushes == node.pushes;
                     ++j) {
                    int ahead = facts_.next(nodes_[j].box, opposite(nodes_[j].side));
                    if (ahead >= 0 && goal[std::size_t(ahead)] && boxMayStand(ahead) &&
                        tie(j) < tie(best))
                        best = j;
                }
            }
            reached = facts_.next(nodes_[best].box, opposite(nodes_[best].side));
            return moves(int(best), opposite(nodes_[best].side));
        }
        std::uint8_t byte = board.cells[std::size_t(to)];
        if ((byte & kTileMask) == Hole && !(byte & kBox)) continue; // it fills the hole
        reach(to, node.box, int(i));
    }
    return "";
}

// Marks with a new stamp the cells the player walks to from cell from, the box on box,
// breadth-first until the wanted cells (count of them) are all marked, or every cell the
// walk reaches; from_ holds the cell each was reached from.
void PushPlanner::flood(int from, int box, const int* wanted, int count) {
    if (stamp_ == INT_MAX) {
        std::fill(mark_.begin(), mark_.end(), 0);
        stamp_ = 0;
    }
    ++stamp_;
    queue_.assign(1, from);
    mark_[std::size_t(from)] = stamp_;
    from_[std::size_t(from)] = -1;
    auto found = [&](int cell) {
        return std::find(wanted, wanted + count, cell) != wanted + count;
    };
    int missing = count - int(found(from));
    for (std::size_t i = 0; i < queue_.size() && missing > 0; ++i) {
        for (Dir dir : kDirs) {
            int next = facts_.next(queue_[i], dir);
            if (next < 0 || mark_[std::size_t(next)] == stamp_ || !mayStep(next, box)) continue;
            mark_[std::size_t(next)] = stamp_;
            from_[std::size_t(next)] = queue_[i];
            queue_.push_back(next);
            missing -= found(next);
        }
    }
}

// The moves of the pushes that lead to nodes_[last], then the push push: each push after
// the walk to the cell behind the box.
std::string PushPlanner::moves(int last, Dir push) {
    std::vector<std::pair<int, Dir>> pushes; // the box's cell and the push, in order
    pushes.emplace_back(nodes_[std::size_t(last)].box, push);
    for (int at = last; nodes_[std::size_t(at)].parent >= 0;) {
        int parent = nodes_[std::size_t(at)].parent;
        pushes.emplace_back(nodes_[std::size_t(parent)].box,
                            opposite(nodes_[std::size_t(parent)].side));
        at = parent;
    }
    std::reverse(pushes.begin(), pushes.end());
    std::string out;
    int player = board_->playerPos[std::size_t(active_)];
    for (auto [box, dir] : pushes) {
        int behind = facts_.next(box, opposite(dir));
        flood(player, box, &behind, 1);
        std::string walk;
        for (int at = behind; at != player; at = from_[std::size_t(at)]) {
            int came = from_[std::size_t(at)];
            for (Dir step : kDirs) {
                if (facts_.next(came, step) == at) walk += kMoveOf[std::size_t(step)];
            }
        }
        out.append(walk.rbegin(), walk.rend());
        out += kMoveOf[std::size_t(dir)];
        player = box;
    }
    return out;
}

std::string pushPlan(const MapFacts& facts, const MapState& board, int box,
                     const std::vector<char>& goal, int& reached) {
    PushPlanner planner(facts);
    planner.setBoard(board);
    return planner.plan(box, goal, reached);
}
