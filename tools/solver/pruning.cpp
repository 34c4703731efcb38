#include "solver/pruning.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <utility>

#include "board/cells.h"
#include "solver/analysis.h"
#include "solver/holeways.h"
#include "solver/tuning.h"

using analysis::connectHoles;
using analysis::exitShowsOpen;
using analysis::frozenOn;
using analysis::isConveyor;
using analysis::kDirs;
using analysis::markWalks;
using analysis::onHole;

namespace {

using namespace tuning;

// One arrangement of clusterStuck's boxes still held: their cells in order, and the
// player's cell.
struct Cluster {
    std::array<std::int16_t, kClusterBoxes> boxes{};
    std::size_t count = 0;
    std::int16_t player = -1;
};

} // namespace

struct PruneScratch::Parts {
    std::vector<char> walked; // where the players walk now (markWalks)
    std::vector<int> queue;   // markWalks' queue
    // The board that walked was marked on, its cells and players: several rules ask about
    // the same board in turn, and the walk is theirs to share.
    std::vector<std::uint8_t> walkedCells;
    std::array<std::int16_t, kMaxPlayers> walkedPlayers{};
    // sealedOff: the pockets round the targets, and the boxes that seal one.
    std::vector<int> pocket, pocketQueue, sealing;
    // beamsLeaveEveryWay: the cells reached from the exits.
    std::vector<char> reached;
    std::vector<int> beamQueue;
    // holesToConnect: the shape taken last and the answers on it.
    analysis::HoleWays ways{false};
    // clusterStuck: its walks, the arrangements of its boxes, and the answers kept.
    std::vector<char> closed, held, started;
    std::vector<int> closedPocket, clusterWalked, clusterQueue, clusterAround;
    std::vector<Cluster> nodes;
    // The player's walks taken up so far, by the boxes held: for each walk its cells as
    // bits, and the walk taken before it round the same boxes (-1: none).
    std::unordered_map<std::uint64_t, int> lastWalk;
    std::vector<int> walkBefore;
    std::vector<std::uint64_t> walkBits;
    std::unordered_map<std::uint64_t, bool> answers;
};

PruneScratch::PruneScratch(const MapFacts& facts)
    : facts_(facts), parts_(std::make_unique<Parts>()) {}

PruneScratch::~PruneScratch() = default;

namespace {

// The scratch a rule works in: the one it was given when that was made for facts, else a
// fresh one of its own.
class Room {
  public:
    Room(const MapFacts& facts, PruneScratch* given) {
        if (!given || &given->facts() != &facts) {
            own_ = std::make_unique<PruneScratch>(facts);
            given = own_.get();
        }
        parts_ = &given->parts();
    }
    PruneScratch::Parts* operator->() { return parts_; }
    PruneScratch::Parts& operator*() { return *parts_; }

  private:
    std::unique_ptr<PruneScratch> own_;
    PruneScratch::Parts* parts_;
};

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
// away), finds a player, or more cells than a small pocket has. A cell where the players
// walk now leads to one of them over such cells (no box, held or not, stands on the way),
// so the walk stops there too: it would find the player or outgrow the pocket.
bool reachable(const MapFacts& facts, const MapState& board, int cell, const Held& held) {
    std::array<int, kPocket + 4> seen{};
    std::size_t count = 0;
    seen[count++] = cell;
    for (std::size_t i = 0; i < count; ++i) {
        int at = seen[i];
        if ((*held.walked)[std::size_t(at)]) return true;
        for (std::int16_t pos : board.playerPos) {
            if (pos == at) return true;
        }
        for (Dir dir : kDirs) {
            int next = facts.next(at, dir);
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

// Whether fixedBox holds for a cell beside the box being asked about, worked out at most
// once for the question: both pushes along a line ask it of both cells, and the held boxes
// are the same for both (the answer is a function of the cell and the held boxes alone).
class FixedOnce {
  public:
    FixedOnce(const MapFacts& facts, const MapState& board, int cell, Held& held)
        : facts_(facts), board_(board), cell_(cell), held_(held) {}
    bool operator()() {
        if (known_ < 0) known_ = fixedBox(facts_, board_, cell_, held_) ? 1 : 0;
        return known_ == 1;
    }

  private:
    const MapFacts& facts_;
    const MapState& board_;
    int cell_;
    Held& held_;
    int known_ = -1;
};

// Whether a player on cell behind can ever push the box in front of it onto cell ahead;
// fixedBehind and fixedAhead tell whether a box stands fixed on those cells.
bool pushPossible(const MapFacts& facts, const MapState& board, int behind, int ahead, Held& held,
                  FixedOnce& fixedBehind, FixedOnce& fixedAhead) {
    return behind >= 0 && ahead >= 0 && facts.cells[std::size_t(behind)].player &&
           facts.cells[std::size_t(ahead)].box &&
           (!held.deadAhead || facts.cells[std::size_t(ahead)].boxToTarget >= 0) &&
           !held.has(behind) && reachable(facts, board, behind, held) && !fixedBehind() &&
           !fixedAhead();
}

bool frozenWith(const MapFacts& facts, const MapState& board, int cell, Held& held) {
    held.cells[held.count++] = cell;
    bool frozen = true;
    for (auto [one, other] : {std::pair{Dir::Left, Dir::Right}, std::pair{Dir::Up, Dir::Down}}) {
        int a = facts.next(cell, one), b = facts.next(cell, other);
        FixedOnce fixedA(facts, board, a, held), fixedB(facts, board, b, held);
        if (pushPossible(facts, board, a, b, held, fixedA, fixedB) ||
            pushPossible(facts, board, b, a, held, fixedB, fixedA)) {
            frozen = false;
            break;
        }
    }
    --held.count;
    return frozen;
}

} // namespace

void analysis::markWalks(const MapFacts& facts, const MapState& board, std::vector<char>& walked,
                         std::vector<int>& queue) {
    walked.assign(std::size_t(facts.cellCount), 0);
    queue.clear();
    for (std::int16_t pos : board.playerPos) {
        if (pos < 0 || pos >= facts.cellCount || walked[std::size_t(pos)]) continue;
        walked[std::size_t(pos)] = 1;
        queue.push_back(pos);
    }
    for (std::size_t i = 0; i < queue.size(); ++i) {
        for (Dir dir : kDirs) {
            int next = facts.next(queue[i], dir);
            if (next < 0 || walked[std::size_t(next)] || !facts.cells[std::size_t(next)].player ||
                (board.cells[std::size_t(next)] & kBox))
                continue;
            walked[std::size_t(next)] = 1;
            queue.push_back(next);
        }
    }
}

bool analysis::frozenOn(const MapFacts& facts, const MapState& board, int cell,
                        const std::vector<char>& walked, bool deadAhead) {
    if (facts.conveyors || !(board.cells[std::size_t(cell)] & kBox)) return false;
    Held held;
    held.deadAhead = deadAhead;
    held.walked = &walked;
    return frozenWith(facts, board, cell, held);
}

namespace {

// Where the players walk on board now, boxes as walls (markWalks), marked once a board in
// room.walked and read by every rule that asks about the same board.
const std::vector<char>& walksNow(const MapFacts& facts, const MapState& board,
                                  PruneScratch::Parts& room) {
    auto cells = std::size_t(facts.cellCount);
    if (room.walkedCells.size() == cells && room.walkedPlayers == board.playerPos &&
        std::memcmp(room.walkedCells.data(), board.cells.data(), cells) == 0)
        return room.walked;
    markWalks(facts, board, room.walked, room.queue);
    room.walkedCells.assign(board.cells.begin(), board.cells.begin() + long(cells));
    room.walkedPlayers = board.playerPos;
    return room.walked;
}

} // namespace

bool boxFrozen(const MapFacts& facts, const MapState& board, int cell, PruneScratch* scratch) {
    Room room(facts, scratch);
    return frozenOn(facts, board, cell, walksNow(facts, board, *room), false);
}

bool boxStuck(const MapFacts& facts, const MapState& board, int cell, PruneScratch* scratch) {
    Room room(facts, scratch);
    return frozenOn(facts, board, cell, walksNow(facts, board, *room), true);
}

namespace {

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
            int behind = facts.next(cell, opposite(dir)), ahead = facts.next(cell, dir);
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

// sealedTarget, with reached marking where the players walk now (markWalks).
bool sealedOff(const MapFacts& facts, const MapState& board, const std::vector<char>& reached,
               PruneScratch::Parts& room) {
    if (facts.conveyors || facts.targets.empty()) return false;
    auto cells = std::size_t(facts.cellCount);
    auto open = [&](int cell) {
        return cell >= 0 && facts.cells[std::size_t(cell)].player &&
               !(board.cells[std::size_t(cell)] & kBox);
    };
    std::vector<int>& pocket = room.pocket; // the pockets apart from the players, numbered from 1
    std::vector<int>&queue = room.pocketQueue, &sealing = room.sealing;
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
                int next = facts.next(queue[i], dir);
                if (!open(next) || pocket[std::size_t(next)]) continue;
                pocket[std::size_t(next)] = id;
                queue.push_back(next);
            }
        }
        sealing.clear();
        for (std::size_t i = first; i < queue.size(); ++i) {
            for (Dir dir : kDirs) {
                int next = facts.next(queue[i], dir);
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

bool sealedTarget(const MapFacts& facts, const MapState& board, PruneScratch* scratch) {
    Room room(facts, scratch);
    return sealedOff(facts, board, walksNow(facts, board, *room), *room);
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

bool clusterStuck(const MapFacts& facts, const MapState& board, int cell, PruneScratch* scratch) {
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
    std::size_t n = std::size_t(facts.cellCount);
    Cluster first;
    first.boxes[first.count++] = std::int16_t(cell);
    Room room(facts, scratch);
    const std::vector<char>& walkedNow = walksNow(facts, board, *room);
    std::vector<char>& closed = room->closed;
    std::vector<int>& pocket = room->closedPocket;
    closed.assign(std::size_t(facts.cellCount), 0);
    // The boxes found round each box are taken in the order of their cells' ties, not of
    // the directions, so that the same boxes are taken however the board is turned; a
    // pocket is small by its size alone (kBig: a cell of a pocket found too large).
    constexpr char kBig = 2;
    std::vector<int>& around = room->clusterAround;
    auto take = [&](int at) {
        auto end = first.boxes.begin() + long(first.count);
        if (first.count < kClusterBoxes && std::find(first.boxes.begin(), end, at) == end)
            first.boxes[first.count++] = std::int16_t(at);
    };
    bool tied = facts.cellTie.size() == n;
    for (std::size_t i = 0; i < first.count && first.count < kClusterBoxes; ++i) {
        around.clear();
        for (Dir dir : kDirs) {
            int next = facts.next(first.boxes[i], dir);
            if (next < 0) continue;
            if (board.cells[std::size_t(next)] & kBox) {
                around.push_back(next);
                continue;
            }
            if (!facts.cells[std::size_t(next)].player || walkedNow[std::size_t(next)] ||
                closed[std::size_t(next)])
                continue;
            pocket.assign(1, next);
            closed[std::size_t(next)] = 1;
            bool big = false;
            for (std::size_t k = 0; k < pocket.size() && !big; ++k) {
                for (Dir step : kDirs) {
                    int on = facts.next(pocket[k], step);
                    if (on < 0 || !facts.cells[std::size_t(on)].player) continue;
                    if (closed[std::size_t(on)] == kBig) big = true;
                    if (closed[std::size_t(on)] || (board.cells[std::size_t(on)] & kBox)) continue;
                    closed[std::size_t(on)] = 1;
                    pocket.push_back(on);
                }
                big = big || pocket.size() > kClosedArea;
            }
            if (big) {
                for (int at : pocket) closed[std::size_t(at)] = kBig;
                continue;
            }
            for (int at : pocket) {
                for (Dir step : kDirs) {
                    int on = facts.next(at, step);
                    if (on >= 0 && (board.cells[std::size_t(on)] & kBox)) around.push_back(on);
                }
            }
        }
        if (tied) {
            std::sort(around.begin(), around.end(), [&](int a, int b) {
                return facts.cellTie[std::size_t(a)] < facts.cellTie[std::size_t(b)];
            });
        }
        for (int at : around) take(at);
    }
    if (first.count < 2) return false;
    std::vector<Cluster>& nodes = room->nodes;
    // walked by cell: the node whose walk reached it
    std::vector<int>&walked = room->clusterWalked, &queue = room->clusterQueue;
    std::vector<char>&held = room->held, &started = room->started;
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
                int next = facts.next(queue[i], dir);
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
    std::unordered_map<std::uint64_t, bool>& answers = room->answers;
    if (answers.size() >= kClusterAnswers) answers.clear();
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
    // Arrangements are told apart by the player's walk: one whose boxes were taken up
    // before with the player somewhere on the walk it had then is the same arrangement,
    // known without a walk of its own.
    std::unordered_map<std::uint64_t, int>& lastWalk = room->lastWalk;
    std::vector<int>& walkBefore = room->walkBefore;
    std::vector<std::uint64_t>& walkBits = room->walkBits;
    std::size_t words = (n + 63) / 64;
    lastWalk.clear();
    walkBefore.clear();
    walkBits.clear();
    auto takenUp = [&](const Cluster& node) {
        auto found = lastWalk.find(keyOf(node, 0));
        auto at = std::size_t(node.player);
        for (int w = found == lastWalk.end() ? -1 : found->second; w >= 0;
             w = walkBefore[std::size_t(w)]) {
            if (walkBits[std::size_t(w) * words + at / 64] >> (at % 64) & 1u) return true;
        }
        return false;
    };
    for (std::size_t at = 0; at < nodes.size(); ++at) {
        Cluster node = nodes[at];
        if (takenUp(node)) continue;
        hold(node, 1);
        walk(node.player, int(at));
        auto last = lastWalk.try_emplace(keyOf(node, 0), -1).first;
        walkBefore.push_back(last->second);
        last->second = int(walkBefore.size()) - 1;
        walkBits.resize(walkBits.size() + words, 0);
        std::uint64_t* bits = walkBits.data() + walkBits.size() - words;
        for (int on : queue) bits[std::size_t(on) / 64] |= std::uint64_t(1) << (on % 64);
        if (walkBefore.size() > kClusterStates) {
            hold(node, 0);
            return answer(false);
        }
        for (std::size_t i = 0; i < node.count; ++i) {
            int box = node.boxes[i];
            for (Dir dir : kDirs) {
                int ahead = facts.next(box, dir), behind = facts.next(box, opposite(dir));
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
                if (!takenUp(next)) nodes.push_back(next);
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

bool exitsCanStillOpen(const MapFacts& facts, const MapState& board, PruneScratch* scratch) {
    if (facts.targets.empty() || exitShowsOpen(facts, board)) return true;
    Room room(facts, scratch);
    const std::vector<char>& walked = walksNow(facts, board, *room);
    if (sealedOff(facts, board, walked, *room)) return false;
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

int holesToConnect(const MapFacts& facts, const MapState& board, PruneScratch* scratch) {
    Room room(facts, scratch);
    return connectHoles(facts, board, room->ways);
}

namespace {

// With no box left on the board, the beams can only be stopped by walls, emitters, doors
// and closed exits, and where no laser switch can turn them off they stay for good, or
// grow as doors and exits open: a player who takes a turn in a beam is lost, and open
// holes stay open. Whether every player can still walk to an exit past them (doors,
// crumbling floors and conveyors counted as open either way; a conveyor or an exit in a
// beam too, as it may carry the player on or let it leave first). True where a laser
// switch can be.
bool beamsLeaveEveryWay(const MapFacts& facts, const MapState& board, PruneScratch::Parts& room) {
    std::vector<char>& reached = room.reached;
    std::vector<int>& queue = room.beamQueue;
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
            int next = facts.next(queue[i], dir);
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

bool exitsWithinReach(const MapFacts& facts, const MapState& board, PruneScratch* scratch) {
    Room room(facts, scratch);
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
        if (movable < 0 && facts.conveyors) {
            movable = boxes; // no box counts as frozen where conveyors may carry it
        } else if (movable < 0) {
            const std::vector<char>& walked = walksNow(facts, board, *room);
            movable = 0;
            for (int cell = 0; cell < facts.cellCount; ++cell) {
                movable += (board.cells[std::size_t(cell)] & kBox) &&
                           !frozenOn(facts, board, cell, walked, false);
            }
        }
        return movable;
    };
    if (boxes == 0 && !beamsLeaveEveryWay(facts, board, *room)) return false;
    // With no hole open the ways need no box, and the boxes that can move need no count.
    if (holes == 0 || (holes <= boxes && holes <= canMove())) return true;
    int needed = connectHoles(facts, board, room->ways);
    return needed >= 0 && needed <= boxes && (needed == 0 || needed <= canMove());
}
