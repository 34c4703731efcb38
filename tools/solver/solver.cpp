#include "solver/solver.h"

#include <algorithm>
#include <climits>
#include <compare>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "board/cells.h"
#include "host/keys.h"
#include "rules/turn.h"
#include "solver/bound.h"
#include "solver/clock.h"
#include "solver/guesses.h"
#include "solver/mapfacts.h"
#include "solver/moves.h"
#include "solver/novelty.h"
#include "solver/plan.h"
#include "solver/pruning.h"
#include "solver/region.h"
#include "solver/shorten.h"
#include "solver/statekey.h"
#include "solver/store.h"
#include "solver/ties.h"
#include "solver/tuning.h"

namespace {

using namespace tuning;

// How often a running search reports.
constexpr double kProgressEvery = 0.25;
// The move stored for a state reached by a macro: many turns taken as one step of the
// search (a box walked into the goal room, a box pushed onto a target), whose moves are
// kept beside the store.
constexpr char kMacroMove = 'M';

enum class Mode {
    Guided,   // by the guessed distance, for any solution fast, a walk and an event a step
    Narrow,   // guided, a player stepping aside for another only where it likely matters
    Shortest, // by turns + the lower bound, for a shortest solution and its proof
    Novel,    // narrow, the states that show something new for their guess first, then
              // those that show two facts together for the first time
};

// A search: its mode, and for the guided ones the guess that guides them.
struct Look {
    Mode mode;
    Estimate::Guide guide = Estimate::Guide::Holes;
};

// One narrow look of the search for any solution: what it looks for and when it runs.
struct Strategy {
    Look look;
    int joinsAfter;       // the turns the looks take before this one joins them
    bool manyPlayersOnly; // only on a map with more than one player
};
// The narrow looks, side by side: one by every open hole; one by the holes on the ways to
// the exits that puts first the states that show something new; and on a map with more
// than one player, after a while, one as the second by the relay guess (players leaving
// one at a time, each leaving the boxes that the others need): maps that the first two
// solve by then are searched as without it.
constexpr Strategy kNarrowLooks[] = {
    {{Mode::Narrow, Estimate::Guide::Holes}, 0, false},
    {{Mode::Novel, Estimate::Guide::Exits}, 0, false},
    {{Mode::Novel, Estimate::Guide::Relay}, kRelayJoins, true},
};

// A successor met while expanding a state, before it is stored.
struct Found {
    StateId parent;
    char move;
    bool solved;
    std::uint32_t turns;
    int figure; // the guess, or (shortest) turns + the lower bound
    std::uint64_t hash;
    int macro = -1;        // the index of its moves in its share's macros
    std::uint64_t tie = 0; // tieOf its board: the order among the successors of a batch
};

// What one thread made of its part of a batch; keys holds one key per found.
struct Share {
    std::vector<std::uint8_t> keys;
    std::vector<Found> found;
    std::vector<std::uint8_t> regions; // guided: the region key of each state expanded
    std::vector<std::string> macros;   // the moves of the macros found
    std::uint64_t expanded = 0;
    bool fault = false;
    bool narrowed = false;         // some region was walked narrowly
    std::vector<std::size_t> left; // the batch's states left unexpanded at the deadline
};

// The end of one search.
struct Phase {
    SolveStatus status = SolveStatus::TimeLimit;
    std::string moves;
    bool proven = false;   // moves is shortest, or (unsolvable) no solution exists
    bool narrowed = false; // a narrow search left moves out: its end proves nothing
    int lowerBound = 0;
    std::uint64_t expanded = 0;
    std::uint64_t stored = 0;
    std::size_t peakBytes = 0;
};

// The moves of the states reached by macros, by state: played from the state stored as
// its parent, with its player where it stands there.
using Macros = std::unordered_map<StateId, std::string>;

// The order in which open states are taken: by rank, then by figure (the guess, or for
// a shortest search the turns + the lower bound), the latest first among equals.
struct Priority {
    // Novel: 0 for a state that shows a new fact for its guess, 1 a new pair of facts
    // only, 2 nothing new; else 0.
    int rank = 0;
    int figure = 0;
    auto operator<=>(const Priority&) const = default;
};

// Open states by priority.
class OpenList {
  public:
    struct Entry {
        StateId id;
        std::uint32_t turns; // as stored when pushed; a later, shorter way makes it stale
    };
    void push(StateId id, std::uint32_t turns, Priority priority) {
        std::vector<Entry>& bucket = buckets_[priority];
        if (bucket.capacity() == 0) bucketBytes_ += kBucketBytes;
        bucket.push_back({id, turns});
        ++size_;
    }
    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    // The lowest priority open; only when not empty.
    Priority lowest() const { return buckets_.begin()->first; }
    Entry pop() {
        auto first = buckets_.begin();
        Entry entry = first->second.back();
        first->second.pop_back();
        if (first->second.empty()) {
            buckets_.erase(first);
            bucketBytes_ -= kBucketBytes;
        }
        --size_;
        return entry;
    }
    std::size_t memoryBytes() const { return size_ * sizeof(Entry) + bucketBytes_; }

  private:
    // What a bucket takes beside its entries: the map's node.
    static constexpr std::size_t kBucketBytes = 96;
    std::map<Priority, std::vector<Entry>> buckets_;
    std::size_t size_ = 0;
    std::size_t bucketBytes_ = 0;
};

class Searcher {
  public:
    Searcher(const MapState& start, const RuleState& rules, const SolveLimits& limits,
             const ProgressFn& progress)
        : start_(start), rules_(rules), limits_(limits), progress_(progress),
          facts_(analyseMap(start)), layout_(start, facts_),
          holesGuide_(start, facts_, Estimate::Guide::Holes),
          exitsGuide_(start, facts_, Estimate::Guide::Exits),
          relayGuide_(start, facts_, Estimate::Guide::Relay), bound_(start, facts_),
          clock_(limits.processorTime) {
        for (int job = 0; job < std::max(1, limits.jobs); ++job)
            work_.push_back(std::make_unique<Work>(facts_));
    }

    // Searches as look until the deadline. known, when not empty, is a solution found
    // before: a shortest search then looks only for shorter ones.
    Phase search(Look look, const std::string& known, double deadline) const;

    // One search in progress: its tables live on between calls of run, so that searches
    // can take turns without losing what they have seen.
    class Run {
      public:
        // A search as look, within memoryBytes for its tables; known as in search.
        Run(const Searcher& searcher, Look look, const std::string& known, std::size_t memoryBytes);
        // Searches on until deadline, after batches batches of states at most, or to an
        // end: a solution, every state seen, a limit, a fault. The search as it stands
        // (status TimeLimit while it can go on).
        const Phase& run(double deadline, std::uint64_t batches = UINT64_MAX);
        bool ended() const { return phase_.status != SolveStatus::TimeLimit; }
        const Phase& phase() const { return phase_; }

      private:
        const Phase& finish(SolveStatus status);
        std::size_t memoryBytes() const {
            return store_.memoryBytes() + regions_.memoryBytes() + open_.memoryBytes() +
                   novelty_.memoryBytes() + macroBytes_;
        }

        const Searcher& s_;
        Look look_;
        std::size_t memoryBytes_;
        Phase phase_;
        std::uint32_t best_;
        StateStore store_;
        StateStore regions_; // guided: the regions expanded
        OpenList open_;
        std::vector<Share> shares_;
        std::vector<StateId> batch_;
        std::vector<Priority> batchPriorities_; // the open list's priority of each
        std::vector<std::pair<std::size_t, std::size_t>>
            order_; // a batch's successors: share, index
        // Novel: the facts of the states stored, and a board to unpack them on.
        Novelty novelty_;
        MapState novelBoard_;
        RuleState novelRules_;
        double spent_ = 0; // seconds searched so far
        Macros macros_;
        std::size_t macroBytes_ = 0;
    };
    const SolveClock& clock() const { return clock_; }
    const MapFacts& facts() const { return facts_; }

  private:
    // A state of the walk of one box into the goal room.
    struct RoomNode {
        MapState board;
        RuleState rules;
        int box;
        int parent;
        char move;
        int turns = 0;
    };
    // A turn from a cell of a region that does more than walk it, kept until the region is
    // known to be new: the region's cell it was taken from, the move, what it led to.
    struct Event {
        std::size_t index;
        char move;
        Outcome outcome;
        RuleState after;
        MapState next;
    };
    // A job's room for the pruning rules and the guesses: buffers used again from one state
    // to the next, and answers kept for the states to come, for the whole solve.
    struct Work {
        explicit Work(const MapFacts& facts) : prune(facts), guess(facts) {}
        PruneScratch prune;
        GuessScratch guess;
    };
    // Working records for one thread: boards from the start, keys of this map's size, and
    // the tables of enterRoom and deliverBoxes. Reused, never read before written.
    struct Scratch : RegionWalk {
        Scratch(const MapState& start, const RuleState& startRules, std::size_t keyBytes,
                const MapFacts& facts)
            : RegionWalk(start, keyBytes), board(start), rules(startRules), key(keyBytes),
              regionKey(keyBytes), planner(facts) {}
        MapState board;
        RuleState rules;
        std::vector<std::uint8_t> key, regionKey;
        std::vector<RoomNode> roomNodes;
        std::vector<int> roomIndex;          // by cell: its index among the cells allowed
        std::vector<char> roomSeen;          // by player's and box's index
        std::vector<int> roomDone;           // the nodes that reach a target first, one a target
        std::vector<char> goal, target;      // by cell
        PushPlanner planner;                 // deliverBoxes' plans
        Work* work = nullptr;                // the job's room (expandBatch)
        std::vector<Event> events;           // expand: the events of the region walked
        std::vector<std::uint8_t> eventKeys; // and the key after each
    };
    Scratch newScratch() const { return {start_, rules_, layout_.bytes(), facts_}; }
    // Keeps s.next (key s.nextKey), reached from state id by move in turns turns, unless it
    // is lost, hopeless, already stored, or (firstFound onwards) a repeat of a successor
    // of the same expansion.
    void offer(Look look, std::uint32_t best, const StateStore& store, StateId id, const Scratch& s,
               Outcome outcome, char move, std::uint32_t turns, std::size_t firstFound,
               Share& share) const;
    void expand(Look look, std::uint32_t best, const StateStore& store, const StateStore& regions,
                StateId id, Scratch& scratch, Share& share) const;
    // Expands the states of batch, split among the threads; each thread stops at the
    // deadline, leaving the rest of its part unexpanded (the search ends there).
    void expandBatch(Look look, std::uint32_t best, const StateStore& store,
                     const StateStore& regions, const std::vector<StateId>& batch,
                     std::vector<Share>& shares, double deadline) const;
    // The walks that take the box just pushed onto the goal room's entrance (board) on to
    // the targets in the room: turns of the game that push that box alone, the player
    // staying behind it in the room. Calls reached(board, rules, moves) once for each
    // target the box can reach, after the fewest turns.
    template <typename Reached>
    void enterRoom(const MapState& board, const RuleState& rules, Scratch& s,
                   Reached&& reached) const;
    // On a map with targets and no conveyors: for each box away from the targets that can
    // be pushed alone onto an empty target of the stage now to be filled, the turns that do
    // it (pushPlan), played on the board of state id (s.board) and offered as one step.
    void deliverBoxes(Look look, std::uint32_t best, const StateStore& store, StateId id,
                      Scratch& s, std::uint32_t turns, Share& share) const;
    const Estimate& guess(Look look) const {
        switch (look.guide) {
        case Estimate::Guide::Exits: return exitsGuide_;
        case Estimate::Guide::Relay: return relayGuide_;
        default: return holesGuide_;
        }
    }
    // The moves from the start to the guided search's state last, then move: the walks
    // between the stored states found again. Empty when they cannot be (a fault).
    std::string walkedPath(const StateStore& store, const Macros& macros, StateId last,
                           char move) const;
    // A figure of board that does not depend on how the map is turned or mirrored: its
    // boxes and players on the cells' ties (facts_.cellTie). Successors are stored in its order, so
    // that states that tie in the guess come up in the same order in every orientation
    // (save cells that the map's shape cannot tell apart).
    std::uint64_t tieOf(const MapState& board) const {
        std::uint64_t tie = mixBits(board.activePlayer);
        for (int cell : facts_.boxCells) {
            if (board.cells[std::size_t(cell)] & kBox)
                tie += mixBits(facts_.cellTie[std::size_t(cell)]);
        }
        for (std::size_t p = 0; p < kMaxPlayers; ++p) {
            int pos = board.playerPos[p];
            if (pos >= 0) tie += mixBits(facts_.cellTie[std::size_t(pos)] + p + 1);
        }
        return tie;
    }

    const MapState& start_;
    const RuleState& rules_;
    SolveLimits limits_;
    const ProgressFn& progress_;
    MapFacts facts_;
    KeyLayout layout_;
    Estimate holesGuide_;
    Estimate exitsGuide_;
    Estimate relayGuide_;
    TurnBound bound_;
    SolveClock clock_;                        // the solve's time, from the start
    std::vector<std::unique_ptr<Work>> work_; // one a job
};

template <typename Reached>
void Searcher::enterRoom(const MapState& board, const RuleState& rules, Scratch& s,
                         Reached&& reached) const {
    static constexpr std::pair<Dir, char> kSteps[] = {
        {Dir::Right, 'R'}, {Dir::Left, 'L'}, {Dir::Up, 'U'}, {Dir::Down, 'D'}};
    std::vector<RoomNode>& nodes = s.roomNodes;
    std::vector<int>& indexOf = s.roomIndex;
    std::vector<char>& seen = s.roomSeen;
    std::vector<int>& done = s.roomDone;
    int active = board.activePlayer;
    int entrance = facts_.roomEntrance;
    if (active >= kMaxPlayers || board.playerPos[std::size_t(active)] < 0) return;
    int from = board.playerPos[std::size_t(active)];
    indexOf.assign(std::size_t(facts_.cellCount), -1);
    int allowed = 0;
    for (int cell = 0; cell < facts_.cellCount; ++cell) {
        if (cell == from || cell == entrance || facts_.inRoom[std::size_t(cell)])
            indexOf[std::size_t(cell)] = allowed++;
    }
    auto mark = [&](int player, int box) {
        char& at =
            seen[std::size_t(indexOf[std::size_t(player)] * allowed + indexOf[std::size_t(box)])];
        bool fresh = !at;
        at = 1;
        return fresh;
    };
    seen.assign(std::size_t(allowed * allowed), 0);
    nodes.clear();
    done.clear();
    nodes.push_back({board, rules, entrance, -1, 0, 0});
    mark(from, entrance);
    MapState undo = board;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        int player = nodes[i].board.playerPos[std::size_t(active)];
        int box = nodes[i].box;
        for (const auto& [dir, move] : kSteps) {
            int to = neighbour(nodes[i].board, player, dir);
            if (to < 0 || indexOf[std::size_t(to)] < 0 || to == from) continue;
            int boxTo = to == box ? neighbour(nodes[i].board, box, dir) : box;
            if (boxTo < 0 || indexOf[std::size_t(boxTo)] < 0 || boxTo == from) continue;
            if (!mark(to, boxTo)) continue;
            MapState next = nodes[i].board;
            RuleState after = nodes[i].rules;
            if (playMove(next, undo, after, move) != kRunning) continue;
            // The player took the step, and the box alone moved with it, still a box.
            if (next.activePlayer != active || next.playerPos[std::size_t(active)] != to ||
                !(next.cells[std::size_t(boxTo)] & kBox) ||
                (boxTo != box && (next.cells[std::size_t(box)] & kBox)))
                continue;
            nodes.push_back({next, after, boxTo, int(i), move, nodes[i].turns + 1});
            if (boxTo == box || std::find(facts_.targets.begin(), facts_.targets.end(), boxTo) ==
                                    facts_.targets.end())
                continue;
            // Of the walks that reach the target in the fewest turns, the one that leaves
            // the player on the cell of the lowest tie: not the first in the order of the
            // steps, which turns with the board.
            int last = int(nodes.size()) - 1;
            auto tie = [&](int node) {
                const RoomNode& n = nodes[std::size_t(node)];
                return facts_.cellTie[std::size_t(n.board.playerPos[std::size_t(active)])];
            };
            auto known = std::find_if(done.begin(), done.end(), [&](int node) {
                return nodes[std::size_t(node)].box == boxTo;
            });
            if (known == done.end()) {
                done.push_back(last);
            } else if (nodes[std::size_t(*known)].turns == nodes.back().turns &&
                       tie(last) < tie(*known)) {
                *known = last;
            }
        }
    }
    for (int node : done) {
        std::string moves;
        for (int at = node; at > 0; at = nodes[std::size_t(at)].parent) {
            moves += nodes[std::size_t(at)].move;
        }
        std::reverse(moves.begin(), moves.end());
        reached(nodes[std::size_t(node)].board, nodes[std::size_t(node)].rules, moves);
    }
}

void Searcher::offer(Look look, std::uint32_t best, const StateStore& store, StateId id,
                     const Scratch& s, Outcome outcome, char move, std::uint32_t turns,
                     std::size_t firstFound, Share& share) const {
    Mode mode = look.mode;
    std::size_t keyBytes = layout_.bytes();
    Found found{id, move, outcome == kMapSolved, turns, 0, 0};
    if (found.solved) {
        share.found.push_back(found);
        share.keys.resize(share.keys.size() + keyBytes);
        return;
    }
    const std::uint8_t* packed = s.nextKey.data();
    // A blocked step leaves the board as an idle turn does: one of them is enough.
    for (std::size_t j = firstFound; j < share.found.size(); ++j) {
        if (!share.found[j].solved &&
            std::memcmp(share.keys.data() + j * keyBytes, packed, keyBytes) == 0)
            return;
    }
    // A state stored before passed every rule then: only a shorter way to it counts.
    found.hash = hashKey(packed, keyBytes);
    StateId seen = store.find(packed, found.hash);
    if (seen != kNoState && !(mode == Mode::Shortest && turns < store.turns(seen))) return;
    // The guided search asks the bound only whether an exit can still be reached.
    int bound = mode == Mode::Shortest ? bound_(s.next) : bound_.walksAndDetour(s.next);
    if (mode == Mode::Shortest) {
        if (std::uint64_t(turns) + std::uint64_t(bound) >= best) return;
        found.figure = int(turns) + bound;
    }
    // Players cut off by holes: worth its walk over the board where a guess would lead
    // them astray; a shortest search has its bound, and many more states to look at.
    PruneScratch* prune = &s.work->prune;
    bool keep =
        seen != kNoState || (bound < TurnBound::kHopeless && !playerLostInHole(facts_, s.next) &&
                             exitsCanStillOpen(facts_, s.next, prune) &&
                             (mode == Mode::Shortest || exitsWithinReach(facts_, s.next, prune)));
    // The box just pushed, and the boxes near it, must still be able to reach targets; so
    // must those it left, now that it gives them room to be looked at.
    if (keep && mode != Mode::Shortest && outcome == kRunning && !facts_.liveFrom.empty()) {
        int left = -1, came = -1;
        for (int cell = 0; cell < facts_.cellCount; ++cell) {
            bool now = s.next.cells[std::size_t(cell)] & kBox,
                 before = s.here.cells[std::size_t(cell)] & kBox;
            if (now && !before) came = cell;
            if (before && !now) left = cell;
        }
        if (came >= 0 && facts_.cells[std::size_t(came)].boxToTarget != 0)
            keep = !clusterStuck(facts_, s.next, came, prune);
        for (Dir dir : {Dir::Up, Dir::Down, Dir::Left, Dir::Right}) {
            int near = left >= 0 && keep ? neighbour(s.next, left, dir) : -1;
            if (near >= 0 && near != came && (s.next.cells[std::size_t(near)] & kBox) &&
                facts_.cells[std::size_t(near)].boxToTarget != 0)
                keep = !clusterStuck(facts_, s.next, near, prune);
        }
    }
    if (!keep) return;
    if (mode != Mode::Shortest) found.figure = guess(look)(s.next, &s.work->guess);
    found.tie = tieOf(s.next);
    share.keys.insert(share.keys.end(), packed, packed + keyBytes);
    share.found.push_back(found);
}

// Plays every move that can matter from state id, through the game's turn on a copy of
// the state, and keeps the successors not yet stored that can still lead to a solution
// (shorter than best, when shortest ones are sought). Lost turns are dropped, and so are
// states that the pruning rules show hopeless: exits that can no longer open
// (exitsCanStillOpen) and a lower bound that no solution meets (TurnBound). The guided
// search takes a whole region a step: the successors are the turns from any cell of the
// active player's region that do more than walk it, and a region is expanded once.
void Searcher::expand(Look look, std::uint32_t best, const StateStore& store,
                      const StateStore& regions, StateId id, Scratch& s, Share& share) const {
    Mode mode = look.mode;
    std::size_t keyBytes = layout_.bytes();
    const std::uint8_t* key = store.key(id);
    layout_.decode(key, s.board, s.rules);
    std::uint32_t turns = store.turns(id) + 1;
    std::size_t firstFound = share.found.size();
    if (mode == Mode::Shortest) {
        ++share.expanded;
        char moves[kMaxMoves];
        std::size_t count = movesThatMatter(s.board, moves);
        bool settled = settledOffSwitches(s.board, s.rules);
        for (std::size_t i = 0; i < count; ++i) {
            s.next = s.board;
            RuleState rules = s.rules;
            Outcome outcome = playMoveKnowing(s.next, s.undo, rules, moves[i], settled);
            if (outcome == kMapLost) continue;
            if (outcome == kRunning &&
                !layout_.encodeChange(s.board, key, s.next, rules, s.nextKey.data())) {
                share.fault = true;
                return;
            }
            offer(look, best, store, id, s, outcome, moves[i], turns, firstFound, share);
        }
        return;
    }
    s.key.assign(key, key + keyBytes);
    // The region is walked first and its events kept; only when it was not expanded before
    // are they offered, for the rules and the guess cost far more than the walk.
    s.events.clear();
    s.eventKeys.clear();
    bool walked = walkRegion(
        facts_, layout_, s.board, s.rules, key, s, mode == Mode::Narrow || mode == Mode::Novel,
        [&](std::size_t index, char move, Outcome outcome, const RuleState& after) {
            s.events.push_back({index, move, outcome, after, s.next});
            s.eventKeys.insert(s.eventKeys.end(), s.nextKey.begin(), s.nextKey.end());
            return false;
        });
    if (!walked) {
        share.fault = true;
        return;
    }
    share.narrowed = share.narrowed || s.region.narrowed;
    s.regionKey = s.key;
    if (s.region.connected && s.region.cells[0] >= 0) {
        layout_.placePlayer(s.regionKey.data(), s.board.activePlayer, s.region.smallest);
    }
    // Reached before from another cell of the same region: nothing new.
    if (regions.find(s.regionKey.data(), hashKey(s.regionKey.data(), keyBytes)) != kNoState) return;
    int entrance = facts_.roomEntrance;
    int active = s.board.activePlayer;
    bool placed = active < kMaxPlayers && s.board.playerPos[std::size_t(active)] >= 0;
    // Offers the event kept at e: the board before it (the region's cell) in s.here, the
    // board after it in s.next and its key in s.nextKey, as the walk left them then.
    auto offerEvent = [&](const Event& event, std::size_t e) {
        std::size_t index = event.index;
        char move = event.move;
        Outcome outcome = event.outcome;
        const RuleState& after = event.after;
        s.here = s.board;
        if (placed) s.here.playerPos[std::size_t(active)] = std::int16_t(s.region.cells[index]);
        s.next = event.next;
        std::copy_n(s.eventKeys.begin() + long(e * keyBytes), keyBytes, s.nextKey.begin());
        offer(look, best, store, id, s, outcome, move, turns, share.found.size(), share);
        // A box pushed onto the room's entrance goes on to a target as one move too.
        if (outcome != kRunning || entrance < 0 || (s.here.cells[std::size_t(entrance)] & kBox) ||
            !(s.next.cells[std::size_t(entrance)] & kBox))
            return false;
        MapState entered = s.next;
        enterRoom(entered, after, s,
                  [&](const MapState& board, const RuleState& rules, const std::string& tail) {
                      s.next = board;
                      if (!layout_.encode(board, rules, s.nextKey.data())) {
                          s.fault = true;
                          return;
                      }
                      std::size_t before = share.found.size();
                      offer(look, best, store, id, s, kRunning, kMacroMove,
                            turns + std::uint32_t(tail.size()), before, share);
                      if (share.found.size() == before) return;
                      share.found.back().macro = int(share.macros.size());
                      share.macros.push_back(walkTo(s.region, index) + move + tail);
                  });
        return s.fault;
    };
    for (std::size_t e = 0; e < s.events.size(); ++e) {
        if (offerEvent(s.events[e], e)) break;
    }
    if (s.fault) {
        share.fault = true;
        return;
    }
    ++share.expanded;
    share.regions.insert(share.regions.end(), s.regionKey.begin(), s.regionKey.end());
    if (!facts_.targets.empty() && !facts_.conveyors) {
        deliverBoxes(look, best, store, id, s, turns, share);
        if (s.fault) share.fault = true;
    }
}

void Searcher::deliverBoxes(Look look, std::uint32_t best, const StateStore& store, StateId id,
                            Scratch& s, std::uint32_t turns, Share& share) const {
    std::vector<char>& goal = s.goal;
    std::vector<char>& target = s.target;
    const MapState& board = s.board;
    auto filled = [&](int cell) { return (board.cells[std::size_t(cell)] & kBox) != 0; };
    // The targets still empty of the stage now to be filled.
    int openStage = INT_MAX;
    for (std::size_t t = 0; t < facts_.targets.size(); ++t) {
        if (!filled(facts_.targets[t])) openStage = std::min(openStage, facts_.fillStage[t]);
    }
    if (openStage == INT_MAX) return;
    goal.assign(std::size_t(facts_.cellCount), 0);
    target.assign(std::size_t(facts_.cellCount), 0);
    for (std::size_t t = 0; t < facts_.targets.size(); ++t) {
        int cell = facts_.targets[t];
        target[std::size_t(cell)] = 1;
        goal[std::size_t(cell)] = !filled(cell) && facts_.fillStage[t] == openStage;
    }
    s.planner.setBoard(board);
    for (int cell : facts_.boxCells) {
        if (!filled(cell) || target[std::size_t(cell)]) continue;
        int reached = -1;
        std::string moves = s.planner.plan(cell, goal, reached);
        if (moves.empty()) continue;
        // The plan is played through the game's turn: what it leaves is the successor.
        s.here = board;
        s.next = board;
        RuleState after = s.rules;
        bool running = true;
        for (std::size_t i = 0; running && i < moves.size(); ++i) {
            running = playMove(s.next, s.undo, after, moves[i]) == kRunning;
        }
        if (!running || !(s.next.cells[std::size_t(reached)] & kBox)) continue;
        if (!layout_.encode(s.next, after, s.nextKey.data())) {
            s.fault = true;
            return;
        }
        std::size_t before = share.found.size();
        offer(look, best, store, id, s, kRunning, kMacroMove,
              turns + std::uint32_t(moves.size()) - 1, before, share);
        if (share.found.size() == before) continue;
        share.found.back().macro = int(share.macros.size());
        share.macros.push_back(std::move(moves));
    }
}

void Searcher::expandBatch(Look look, std::uint32_t best, const StateStore& store,
                           const StateStore& regions, const std::vector<StateId>& batch,
                           std::vector<Share>& shares, double deadline) const {
    for (Share& share : shares) {
        share.keys.clear();
        share.found.clear();
        share.regions.clear();
        share.macros.clear();
        share.expanded = 0;
        share.left.clear();
    }
    std::size_t jobs = shares.size();
    auto work = [&](std::size_t job) {
        Scratch scratch = newScratch();
        scratch.work = work_[job].get();
        std::size_t from = batch.size() * job / jobs, to = batch.size() * (job + 1) / jobs;
        for (std::size_t i = from; i < to; ++i) {
            if (clock_.seconds() >= deadline) {
                shares[job].left.push_back(i);
                continue;
            }
            expand(look, best, store, regions, batch[i], scratch, shares[job]);
        }
    };
    if (jobs == 1 || batch.size() < 2 * jobs) {
        for (std::size_t job = 0; job < jobs; ++job) work(job);
        return;
    }
    std::vector<std::thread> threads;
    for (std::size_t job = 1; job < jobs; ++job) threads.emplace_back(work, job);
    work(0);
    for (std::thread& thread : threads) thread.join();
}

std::string Searcher::walkedPath(const StateStore& store, const Macros& macros, StateId last,
                                 char move) const {
    std::vector<StateId> path;
    for (StateId id = last; id != 0 && id != kNoState; id = store.parent(id)) path.push_back(id);
    std::reverse(path.begin(), path.end());
    Scratch s = newScratch();
    if (!layout_.encode(start_, rules_, s.key.data())) return "";
    MapState board = start_, undo = start_;
    RuleState rules = rules_;
    std::string moves;
    for (std::size_t step = 0; step <= path.size(); ++step) {
        bool solving = step == path.size();
        char wanted = solving ? move : store.move(path[step]);
        const std::uint8_t* target = solving ? nullptr : store.key(path[step]);
        if (wanted == kMacroMove) {
            // A macro's moves are played from where the player stands.
            auto found = macros.find(path[step]);
            if (found == macros.end()) return "";
            s.next = board;
            for (char macroMove : found->second) {
                if (playMove(s.next, undo, rules, macroMove) != kRunning) return "";
            }
            if (!layout_.encode(s.next, rules, s.nextKey.data()) ||
                std::memcmp(s.nextKey.data(), target, s.nextKey.size()) != 0)
                return "";
            moves += found->second;
            board = s.next;
            s.key = s.nextKey;
            continue;
        }
        int reached = -1;
        bool walked = walkRegion(
            facts_, layout_, board, rules, s.key.data(), s, false,
            [&](std::size_t index, char tried, Outcome outcome, const RuleState& after) {
                if (tried != wanted || outcome != (solving ? kMapSolved : kRunning) ||
                    (!solving && std::memcmp(s.nextKey.data(), target, s.key.size()) != 0))
                    return false;
                reached = int(index);
                rules = after;
                return true;
            });
        if (!walked || reached < 0) return "";
        moves += walkTo(s.region, std::size_t(reached)) + wanted;
        board = s.next;
        s.key = s.nextKey;
    }
    return moves;
}

Searcher::Run::Run(const Searcher& searcher, Look look, const std::string& known,
                   std::size_t memoryBytes)
    : s_(searcher), look_(look), memoryBytes_(memoryBytes),
      best_(known.empty() ? std::uint32_t(0xFFFFFFFFu) : std::uint32_t(known.size())),
      store_(searcher.layout_.bytes()), regions_(searcher.layout_.bytes()),
      shares_(std::size_t(std::max(1, searcher.limits_.jobs))),
      novelty_(searcher.facts_.cellCount, searcher.facts_.boxCells), novelBoard_(searcher.start_),
      novelRules_(searcher.rules_) {
    phase_.moves = known;
    std::vector<std::uint8_t> key(s_.layout_.bytes());
    bool added = false;
    if (!s_.layout_.encode(s_.start_, s_.rules_, key.data())) {
        phase_.status = SolveStatus::Fault;
        return;
    }
    if (store_.add(key.data(), hashKey(key.data(), key.size()), kNoState, 0, 0, added,
                   memoryBytes_) == kNoState) {
        phase_.status = SolveStatus::MemoryLimit;
        return;
    }
    if (s_.bound_(s_.start_) < TurnBound::kHopeless && exitsCanStillOpen(s_.facts_, s_.start_)) {
        int figure =
            look_.mode != Mode::Shortest ? s_.guess(look_)(s_.start_) : s_.bound_(s_.start_);
        open_.push(0, 0, {0, figure});
    }
}

const Phase& Searcher::Run::finish(SolveStatus status) {
    phase_.stored = store_.size();
    phase_.peakBytes = std::max(phase_.peakBytes, memoryBytes());
    phase_.status = status;
    if (look_.mode == Mode::Shortest) {
        bool exhausted = open_.empty() || std::uint32_t(open_.lowest().figure) >= best_;
        phase_.proven = exhausted;
        phase_.lowerBound =
            exhausted ? int(std::min<std::uint32_t>(best_, 0x7FFFFFFF)) : open_.lowest().figure;
    }
    if (status == SolveStatus::Unsolvable && !phase_.moves.empty())
        phase_.status = SolveStatus::Solved;
    return phase_;
}

const Phase& Searcher::Run::run(double deadline, std::uint64_t batches) {
    if (ended()) return phase_;
    Mode mode = look_.mode;
    std::size_t keyBytes = s_.layout_.bytes();
    std::size_t batchSize = mode != Mode::Shortest ? kGuidedBatch : kShortestBatch;
    double runStart = s_.clock_.seconds(), lastReport = runStart;
    bool added = false;
    struct Spent { // the time this call searched, counted when it returns
        double& total;
        const SolveClock& clock;
        double from;
        ~Spent() { total += clock.seconds() - from; }
    } spent{spent_, s_.clock_, runStart};
    for (;;) {
        if (open_.empty() ||
            (mode == Mode::Shortest && std::uint32_t(open_.lowest().figure) >= best_)) {
            return finish(SolveStatus::Unsolvable);
        }
        if (s_.clock_.seconds() >= deadline || batches-- == 0)
            return finish(SolveStatus::TimeLimit);
        batch_.clear();
        batchPriorities_.clear();
        while (batch_.size() < batchSize && !open_.empty()) {
            Priority priority = open_.lowest();
            if (mode == Mode::Shortest && std::uint32_t(priority.figure) >= best_) break;
            OpenList::Entry entry = open_.pop();
            if (entry.turns != store_.turns(entry.id)) continue;
            batch_.push_back(entry.id);
            batchPriorities_.push_back(priority);
        }
        s_.expandBatch(look_, best_, store_, regions_, batch_, shares_, deadline);
        // States left at the deadline stay open: the bound a shortest search reports
        // counts them.
        for (const Share& share : shares_) {
            for (std::size_t i : share.left) {
                open_.push(batch_[i], store_.turns(batch_[i]), batchPriorities_[i]);
            }
        }
        for (const Share& share : shares_) {
            phase_.expanded += share.expanded;
            phase_.narrowed = phase_.narrowed || share.narrowed;
            if (share.fault) return finish(SolveStatus::Fault);
        }
        // What the search's tables may still take beside those already counted.
        auto room = [&](std::size_t others) {
            return memoryBytes_ > others ? memoryBytes_ - others : 0;
        };
        for (const Share& share : shares_) {
            for (std::size_t at = 0; at < share.regions.size(); at += keyBytes) {
                const std::uint8_t* region = share.regions.data() + at;
                if (regions_.add(region, hashKey(region, keyBytes), kNoState, 0, 0, added,
                                 room(store_.memoryBytes() + open_.memoryBytes() +
                                      novelty_.memoryBytes() + macroBytes_)) == kNoState)
                    return finish(SolveStatus::MemoryLimit);
            }
        }
        std::size_t limit = room(open_.memoryBytes() + regions_.memoryBytes() +
                                 novelty_.memoryBytes() + macroBytes_);
        // The successors in the order of their ties, not of the cells they were found
        // from: where the guess ties, the search goes on alike however the map is turned.
        order_.clear();
        for (std::size_t j = 0; j < shares_.size(); ++j) {
            for (std::size_t i = 0; i < shares_[j].found.size(); ++i) order_.emplace_back(j, i);
        }
        std::stable_sort(order_.begin(), order_.end(), [&](const auto& a, const auto& b) {
            return shares_[a.first].found[a.second].tie < shares_[b.first].found[b.second].tie;
        });
        for (const std::pair<std::size_t, std::size_t>& at : order_) {
            const Share& share = shares_[at.first];
            std::size_t i = at.second;
            const Found& found = share.found[i];
            if (found.solved) {
                if (found.turns >= best_) continue;
                if (mode != Mode::Shortest) {
                    phase_.moves = s_.walkedPath(store_, macros_, found.parent, found.move);
                    return finish(phase_.moves.empty() ? SolveStatus::Fault : SolveStatus::Solved);
                }
                std::vector<char> path = store_.pathTo(found.parent);
                phase_.moves.assign(path.begin(), path.end());
                phase_.moves += found.move;
                best_ = found.turns;
                continue;
            }
            if (found.turns >= best_) continue;
            const std::uint8_t* packed = share.keys.data() + i * keyBytes;
            StateId id =
                store_.add(packed, found.hash, found.parent, found.move, found.turns, added, limit);
            if (id == kNoState) return finish(SolveStatus::MemoryLimit);
            if (added && found.macro >= 0) {
                const std::string& moves = share.macros[std::size_t(found.macro)];
                macros_[id] = moves;
                macroBytes_ += moves.size() + sizeof(Macros::value_type) + 2 * sizeof(void*);
            }
            if (!added) {
                if (mode != Mode::Shortest || found.turns >= store_.turns(id)) continue;
                store_.reroute(id, found.parent, found.move, found.turns);
            }
            Priority priority{0, found.figure};
            if (mode == Mode::Novel) {
                s_.layout_.decode(packed, novelBoard_, novelRules_);
                priority.rank = novelty_.width(novelBoard_, found.figure) - 1;
            }
            open_.push(id, found.turns, priority);
        }
        phase_.stored = store_.size();
        phase_.peakBytes = std::max(phase_.peakBytes, memoryBytes());
        double now = s_.clock_.seconds();
        if (s_.progress_ && now - lastReport >= kProgressEvery) {
            lastReport = now;
            double searched = spent_ + now - runStart;
            s_.progress_({mode == Mode::Shortest, open_.empty() ? 0 : open_.lowest().figure,
                          phase_.stored, searched > 0 ? double(phase_.expanded) / searched : 0.0,
                          now, memoryBytes()});
        }
    }
}

Phase Searcher::search(Look look, const std::string& known, double deadline) const {
    Run run(*this, look, known, limits_.memoryBytes);
    return run.run(deadline);
}

} // namespace

bool replaySolves(const MapState& start, const RuleState& rules, const std::string& moves) {
    MapState board = start, undo = start;
    RuleState state = rules;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        std::uint16_t key = KeyNone;
        if (!keyFromMoveChar(moves[i], key)) return false;
        Outcome outcome = playTurn(board, undo, state, key, kNoPack);
        if (outcome != kRunning) return outcome == kMapSolved && i + 1 == moves.size();
    }
    return false;
}

SolveReport solveMap(const MapState& start, const RuleState& rules, bool optimal,
                     const SolveLimits& limits, const ProgressFn& progress) {
    SolveReport report;
    SolveClock wall;
    Searcher searcher(start, rules, limits, progress);
    const SolveClock& clock = searcher.clock();
    auto add = [&report](const Phase& phase) {
        report.expanded += phase.expanded;
        report.stored += phase.stored;
        report.peakBytes = std::max(report.peakBytes, phase.peakBytes);
    };
    // The search for any solution first runs the narrow looks of kNarrowLooks side by
    // side, taking turns a few batches at a time, for a share of its time; then it looks
    // widely for the rest, which alone can show a map unsolvable when a narrow look has
    // left moves out.
    double guided = limits.seconds * (optimal ? kFirstLookShare : 1.0);
    double narrowEnd = guided * kNarrowShare;
    auto settled = [](const Phase& phase) {
        return phase.status == SolveStatus::Solved || phase.status == SolveStatus::Fault ||
               (phase.status == SolveStatus::Unsolvable && !phase.narrowed);
    };
    Phase any;
    {
        int players = 0;
        for (std::int16_t pos : start.playerPos) players += pos >= 0;
        std::vector<const Strategy*> strategies;
        for (const Strategy& strategy : kNarrowLooks) {
            if (players > 1 || !strategy.manyPlayersOnly) strategies.push_back(&strategy);
        }
        // The narrow looks share the memory; the wide look has it all once they are done.
        std::size_t share = limits.memoryBytes / strategies.size();
        std::deque<Searcher::Run> looks;
        for (const Strategy* strategy : strategies)
            looks.emplace_back(searcher, strategy->look, "", share);
        for (int turns = 0, going = 1; going && !settled(any); ++turns) {
            going = 0;
            for (std::size_t i = 0; i < looks.size(); ++i) {
                Searcher::Run& look = looks[i];
                double now = clock.seconds();
                if (look.ended() || now >= narrowEnd || settled(any)) continue;
                if (turns < strategies[i]->joinsAfter) continue;
                if (settled(look.run(narrowEnd, kSliceBatches))) any = look.phase();
                going = 1;
            }
        }
        std::size_t together = 0;
        for (const Searcher::Run& look : looks) {
            report.expanded += look.phase().expanded;
            report.stored += look.phase().stored;
            together += look.phase().peakBytes;
        }
        report.peakBytes = std::max(report.peakBytes, together);
    }
    if (!settled(any)) {
        any = searcher.search({Mode::Guided}, "", guided);
        add(any);
    }
    // A solution of the guided search takes the turns that its guess led it to: shortcuts
    // between the states on its way make it shorter, and give the proof a lower bar. The
    // looks for them are bounded in work (so that the result does not depend on the
    // machine's speed); a share of the time left stops them on a very long solution.
    if (any.status == SolveStatus::Solved) {
        double now = clock.seconds();
        double until = now + std::max(0.0, limits.seconds - now) * kShortenShare;
        any.moves = shortenSolution(start, rules, any.moves, clock, until);
    }
    report.status = any.status;
    report.moves = any.moves;
    report.proven = any.status == SolveStatus::Unsolvable;
    if (optimal && any.status != SolveStatus::Unsolvable && any.status != SolveStatus::Fault) {
        Phase shortest = searcher.search({Mode::Shortest}, any.moves, limits.seconds);
        add(shortest);
        report.lowerBound = shortest.lowerBound;
        report.proven = shortest.proven;
        if (shortest.status == SolveStatus::Solved || shortest.status == SolveStatus::Unsolvable ||
            shortest.status == SolveStatus::Fault || shortest.moves.empty()) {
            report.status = shortest.status;
        } else {
            // A solution, unproven: the proof ran out of time or memory.
            report.status = SolveStatus::Solved;
            report.stoppedBy = shortest.status;
        }
        report.moves = shortest.moves;
    }
    if (report.status == SolveStatus::Solved && !replaySolves(start, rules, report.moves)) {
        report.status = SolveStatus::Fault;
    }
    if (report.status != SolveStatus::Solved) report.moves.clear();
    report.undoLeftOut = undoCanMatter(searcher.facts());
    report.seconds = wall.seconds();
    return report;
}
