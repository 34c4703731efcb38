#include "solver/plan.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "board/cells.h"

namespace {

constexpr std::array<Dir, 4> kDirs = {Dir::Up, Dir::Down, Dir::Left, Dir::Right};
constexpr std::array<char, 4> kMoveOf = {'U', 'D', 'L', 'R'}; // by Dir

class Planner {
  public:
    Planner(const MapFacts& facts, const MapState& board, int box)
        : facts_(facts), board_(board), origin_(box) {
        static const std::uint32_t kPlayerTiles = tilesWhere(playerMayEnter);
        static const std::uint32_t kBoxTiles = tilesWhere(boxMayEnter);
        playerTiles_ = kPlayerTiles;
        boxTiles_ = kBoxTiles;
        active_ = board.activePlayer < kMaxPlayers ? board.activePlayer : -1;
        mark_.assign(std::size_t(facts.cellCount), 0);
        from_.assign(std::size_t(facts.cellCount), -1);
    }

    std::string plan(const std::vector<char>& goal, int& reached) {
        reached = -1;
        if (active_ < 0 || board_.playerPos[std::size_t(active_)] < 0) return "";
        struct Node {
            int box;
            Dir side; // where the player stands, seen from the box
            int parent;
        };
        std::vector<Node> nodes;
        std::vector<char> seen(std::size_t(facts_.cellCount) * 4, 0);
        auto reach = [&](int box, int player, int parent) {
            // Only the cells beside the box matter: the walk stops once it has them all.
            int sides[4];
            int wanted = 0;
            for (Dir side : kDirs) {
                int cell = neighbour(board_, box, side);
                if (cell >= 0 && mayStep(cell, box)) sides[wanted++] = cell;
            }
            flood(player, box, sides, wanted);
            for (Dir side : kDirs) {
                int cell = neighbour(board_, box, side);
                char& at = seen[std::size_t(box) * 4 + std::size_t(side)];
                if (cell < 0 || at || mark_[std::size_t(cell)] != stamp_) continue;
                at = 1;
                nodes.push_back({box, side, parent});
            }
        };
        reach(origin_, board_.playerPos[std::size_t(active_)], -1);
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            Node node = nodes[i];
            Dir push = opposite(node.side);
            int to = neighbour(board_, node.box, push);
            if (!boxMayStand(to)) continue;
            if (goal[std::size_t(to)]) {
                reached = to;
                return moves(nodes, int(i), push);
            }
            if (openHole(to)) continue; // the box fills it and goes no further
            reach(to, node.box, int(i));
        }
        return "";
    }

  private:
    bool holdsBox(int cell) const {
        return cell != origin_ && (board_.cells[std::size_t(cell)] & kBox);
    }
    bool holdsOtherPlayer(int cell) const {
        for (int p = 0; p < kMaxPlayers; ++p) {
            if (p != active_ && board_.playerPos[std::size_t(p)] == cell) return true;
        }
        return false;
    }
    bool openHole(int cell) const {
        std::uint8_t byte = board_.cells[std::size_t(cell)];
        return (byte & kTileMask) == Hole && !(byte & kBox);
    }
    bool mayStep(int cell, int box) const {
        std::uint8_t byte = board_.cells[std::size_t(cell)];
        return cell != box && facts_.cells[std::size_t(cell)].player && !holdsBox(cell) &&
               !openHole(cell) && !(byte & kBeams) && ((playerTiles_ >> (byte & kTileMask)) & 1u) &&
               !holdsOtherPlayer(cell);
    }
    bool boxMayStand(int cell) const {
        if (cell < 0) return false;
        std::uint8_t byte = board_.cells[std::size_t(cell)];
        return facts_.cells[std::size_t(cell)].box && !holdsBox(cell) &&
               ((boxTiles_ >> (byte & kTileMask)) & 1u) && !holdsOtherPlayer(cell);
    }
    // Marks with a new stamp the cells the player walks to from cell from, the box on box,
    // breadth-first until the wanted cells (count of them) are all marked, or every cell the
    // walk reaches; from_ holds the cell each was reached from.
    void flood(int from, int box, const int* wanted, int count) {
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
                int next = neighbour(board_, queue_[i], dir);
                if (next < 0 || mark_[std::size_t(next)] == stamp_ || !mayStep(next, box)) continue;
                mark_[std::size_t(next)] = stamp_;
                from_[std::size_t(next)] = queue_[i];
                queue_.push_back(next);
                missing -= found(next);
            }
        }
    }
    // The moves of the pushes that lead to nodes[last], then the push push: each push
    // after the walk to the cell behind the box.
    template <typename Nodes> std::string moves(const Nodes& nodes, int last, Dir push) {
        std::vector<std::pair<int, Dir>> pushes; // the box's cell and the push, in order
        pushes.emplace_back(nodes[std::size_t(last)].box, push);
        for (int at = last; nodes[std::size_t(at)].parent >= 0;) {
            int parent = nodes[std::size_t(at)].parent;
            pushes.emplace_back(nodes[std::size_t(parent)].box,
                                opposite(nodes[std::size_t(parent)].side));
            at = parent;
        }
        std::reverse(pushes.begin(), pushes.end());
        std::string out;
        int player = board_.playerPos[std::size_t(active_)];
        for (auto [box, dir] : pushes) {
            int behind = neighbour(board_, box, opposite(dir));
            flood(player, box, &behind, 1);
            std::string walk;
            for (int at = behind; at != player; at = from_[std::size_t(at)]) {
                int came = from_[std::size_t(at)];
                for (Dir step : kDirs) {
                    if (neighbour(board_, came, step) == at) walk += kMoveOf[std::size_t(step)];
                }
            }
            out.append(walk.rbegin(), walk.rend());
            out += kMoveOf[std::size_t(dir)];
            player = box;
        }
        return out;
    }

    const MapFacts& facts_;
    const MapState& board_;
    int origin_;
    int active_;
    std::uint32_t playerTiles_, boxTiles_;
    std::vector<int> mark_, from_, queue_;
    int stamp_ = 0;
};

} // namespace

std::string pushPlan(const MapFacts& facts, const MapState& board, int box,
                     const std::vector<char>& goal, int& reached) {
    Planner planner(facts, board, box);
    return planner.plan(goal, reached);
}
