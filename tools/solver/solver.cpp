#include "solver/solver.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "host/keys.h"
#include "rules/turn.h"
#include "solver/estimate.h"
#include "solver/mapfacts.h"
#include "solver/statekey.h"
#include "solver/store.h"

namespace {

using Clock = std::chrono::steady_clock;

// States expanded together, split among the threads, then stored in order: the result
// does not depend on the number of threads.
constexpr std::size_t kGuidedBatch = 256;
constexpr std::size_t kShortestBatch = 1024;
// The share of the time that a shortest-solution search first spends looking for any
// solution, whose length then bounds the proof.
constexpr double kFirstLookShare = 0.25;
// How often a running search reports.
constexpr double kProgressEvery = 0.25;
// Priorities beyond this one share its bucket.
constexpr int kLastPriority = 1 << 16;

// The moves that can matter: the four steps, an idle turn, and below the colour keys.
constexpr char kStepsAndIdle[] = {'R', 'L', 'U', 'D', '.'};
constexpr char kColourKeys[kMaxPlayers] = {'r', 'g', 'y', 'b'};

enum class Mode {
    Guided,   // by the guessed distance, for any solution fast, a walk and an event a step
    Shortest, // by turns + the lower bound, for a shortest solution and its proof
};

// A successor met while expanding a state, before it is stored.
struct Found {
    StateId parent;
    char move;
    bool solved;
    std::uint32_t turns;
    int priority;
    std::uint64_t hash;
};

// What one thread made of its part of a batch; keys holds one key per found.
struct Share {
    std::vector<std::uint8_t> keys;
    std::vector<Found> found;
    std::vector<std::uint8_t> regions; // guided: the region key of each state expanded
    std::uint64_t expanded = 0;
    bool fault = false;
};

// The cells the active player can walk to from where it stands while nothing else on the
// board changes (a quiet walk: each step one turn of the game), found breadth-first.
struct Region {
    std::vector<int> cells; // cells[0] is where the player stands
    std::vector<int> from;  // the index of the cell each was reached from; -1 for the first
    std::vector<char> move; // the move that reached it
    // Every cell leads back to the first by quiet walks too: all the region's states are
    // one state for the search, told by the region's smallest cell.
    bool connected = false;
    int smallest = 0;
};

// The end of one search.
struct Phase {
    SolveStatus status = SolveStatus::TimeLimit;
    std::string moves;
    bool proven = false; // moves is shortest, or (unsolvable) no solution exists
    int lowerBound = 0;
    std::uint64_t expanded = 0;
    std::uint64_t stored = 0;
    std::size_t peakBytes = 0;
};

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Open states by priority, the latest first within one priority.
class OpenList {
  public:
    struct Entry {
        StateId id;
        std::uint32_t turns; // as stored when pushed; a later, shorter way makes it stale
    };
    void push(StateId id, std::uint32_t turns, int priority) {
        auto at = std::size_t(std::clamp(priority, 0, kLastPriority));
        if (at >= buckets_.size()) buckets_.resize(at + 1);
        buckets_[at].push_back({id, turns});
        lowest_ = std::min(lowest_, at);
        ++size_;
    }
    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    // The lowest priority open; only when not empty.
    int lowest() {
        while (buckets_[lowest_].empty()) ++lowest_;
        return int(lowest_);
    }
    Entry pop() {
        lowest();
        Entry entry = buckets_[lowest_].back();
        buckets_[lowest_].pop_back();
        --size_;
        return entry;
    }
    std::size_t memoryBytes() const { return size_ * sizeof(Entry); }

  private:
    std::vector<std::vector<Entry>> buckets_;
    std::size_t lowest_ = 0;
    std::size_t size_ = 0;
};

class Searcher {
  public:
    Searcher(const MapState& start, const RuleState& rules, const SolveLimits& limits,
             const ProgressFn& progress)
        : start_(start), rules_(rules), limits_(limits), progress_(progress),
          facts_(analyseMap(start)), layout_(start, facts_), estimate_(start, facts_),
          bound_(start, facts_), began_(Clock::now()) {}

    // Searches in mode until the deadline. known, when not empty, is a solution found
    // before: a shortest search then looks only for shorter ones.
    Phase search(Mode mode, const std::string& known, Clock::time_point deadline) const;
    Clock::time_point began() const { return began_; }

  private:
    struct Scratch {
        MapState board, here, next, undo;
        RuleState rules;
        std::vector<std::uint8_t> key, hereKey, nextKey, regionKey;
        Region region;
    };

    // The moves worth trying on board: the steps, an idle turn and the colour keys of the
    // other players still on it; returns how many.
    static std::size_t movesFor(const MapState& board,
                                char (&moves)[sizeof kStepsAndIdle + kMaxPlayers]);
    // Walks the active player's region from board (whose key is s.key) and calls
    // event(index, move, outcome) for every turn from a cell of it (index into
    // s.region.cells; the board before the turn in s.here with its key in s.hereKey) that
    // does more than move the active player within the region: the board after it in
    // s.next, its rules in rules, its key in s.nextKey (unless solved). event returns true
    // to stop the walk. False when a key cannot be made (a fault).
    template <typename Event>
    bool walkRegion(const MapState& board, const RuleState& rules, Scratch& s, Event&& event) const;
    // Keeps s.next (key s.nextKey), reached from state id by move in turns turns, unless it
    // is lost, hopeless, already stored, or (firstFound onwards) a repeat of a successor
    // of the same expansion.
    void offer(Mode mode, std::uint32_t best, const StateStore& store, StateId id, const Scratch& s,
               Outcome outcome, char move, std::uint32_t turns, std::size_t firstFound,
               Share& share) const;
    void expand(Mode mode, std::uint32_t best, const StateStore& store, const StateStore& regions,
                StateId id, Scratch& scratch, Share& share) const;
    void expandBatch(Mode mode, std::uint32_t best, const StateStore& store,
                     const StateStore& regions, const std::vector<StateId>& batch,
                     std::vector<Share>& shares) const;
    // The moves from the start to the guided search's state last, then move: the walks
    // between the stored states found again. Empty when they cannot be (a fault).
    std::string walkedPath(const StateStore& store, StateId last, char move) const;

    const MapState& start_;
    const RuleState& rules_;
    SolveLimits limits_;
    const ProgressFn& progress_;
    MapFacts facts_;
    KeyLayout layout_;
    Estimate estimate_;
    TurnBound bound_;
    Clock::time_point began_;
};

std::size_t Searcher::movesFor(const MapState& board,
                               char (&moves)[sizeof kStepsAndIdle + kMaxPlayers]) {
    std::size_t count = 0;
    for (char move : kStepsAndIdle) moves[count++] = move;
    for (int player = 0; player < board.playerCount && player < kMaxPlayers; ++player) {
        if (player != board.activePlayer && board.playerPos[std::size_t(player)] >= 0) {
            moves[count++] = kColourKeys[player];
        }
    }
    return count;
}

template <typename Event>
bool Searcher::walkRegion(const MapState& board, const RuleState& rules, Scratch& s,
                          Event&& event) const {
    thread_local std::vector<int> indexOf;               // by cell: its index in the region
    thread_local std::vector<std::pair<int, int>> steps; // quiet steps, to and from index
    thread_local std::vector<int> leadsBack;             // by index: reaches the first cell
    Region& region = s.region;
    int active = board.activePlayer;
    int first = active < kMaxPlayers ? board.playerPos[std::size_t(active)] : -1;
    region.cells.assign(1, first);
    region.from.assign(1, -1);
    region.move.assign(1, 0);
    indexOf.assign(std::size_t(facts_.cellCount), -1);
    steps.clear();
    if (first >= 0) indexOf[std::size_t(first)] = 0;
    char moves[sizeof kStepsAndIdle + kMaxPlayers];
    std::size_t count = movesFor(board, moves);
    std::size_t keyBytes = layout_.bytes();
    s.hereKey = s.key;
    for (std::size_t i = 0; i < region.cells.size(); ++i) {
        int cell = region.cells[i];
        s.here = board;
        if (first >= 0) {
            s.here.playerPos[std::size_t(active)] = std::int16_t(cell);
            layout_.placePlayer(s.hereKey.data(), active, cell);
        }
        for (std::size_t m = 0; m < count; ++m) {
            std::uint16_t key = KeyNone;
            keyFromMoveChar(moves[m], key);
            s.next = s.here;
            RuleState after = rules;
            Outcome outcome = playTurn(s.next, s.undo, after, key);
            if (outcome == kMapLost) continue;
            if (outcome == kRunning) {
                if (!layout_.encodeChange(s.here, s.hereKey.data(), s.next, after,
                                          s.nextKey.data()))
                    return false;
                int to = s.next.playerPos[std::size_t(active)];
                if (first >= 0 && to >= 0 && s.next.activePlayer == active) {
                    // Quiet when the key differs in the active player's cell alone.
                    layout_.placePlayer(s.nextKey.data(), active, cell);
                    bool quiet = std::memcmp(s.nextKey.data(), s.hereKey.data(), keyBytes) == 0;
                    layout_.placePlayer(s.nextKey.data(), active, to);
                    if (quiet) {
                        if (to == cell) continue; // nothing happened
                        if (indexOf[std::size_t(to)] < 0) {
                            indexOf[std::size_t(to)] = int(region.cells.size());
                            region.cells.push_back(to);
                            region.from.push_back(int(i));
                            region.move.push_back(moves[m]);
                        }
                        steps.emplace_back(indexOf[std::size_t(to)], int(i));
                        continue;
                    }
                }
            }
            if (event(i, moves[m], outcome, after)) return true;
        }
    }
    // Connected when every cell leads back to the first: marked from the first cell
    // backwards along the quiet steps until nothing changes.
    leadsBack.assign(region.cells.size(), 0);
    leadsBack[0] = 1;
    std::size_t marked = 1;
    for (bool more = true; more && marked < region.cells.size();) {
        more = false;
        for (const auto& [to, from] : steps) {
            if (leadsBack[std::size_t(to)] && !leadsBack[std::size_t(from)]) {
                leadsBack[std::size_t(from)] = 1;
                ++marked;
                more = true;
            }
        }
    }
    region.connected = marked == region.cells.size();
    region.smallest = *std::min_element(region.cells.begin(), region.cells.end());
    return true;
}

void Searcher::offer(Mode mode, std::uint32_t best, const StateStore& store, StateId id,
                     const Scratch& s, Outcome outcome, char move, std::uint32_t turns,
                     std::size_t firstFound, Share& share) const {
    std::size_t keyBytes = layout_.bytes();
    Found found{id, move, outcome == kMapSolved, turns, 0, 0};
    if (found.solved) {
        share.found.push_back(found);
        share.keys.resize(share.keys.size() + keyBytes);
        return;
    }
    const std::uint8_t* packed = s.nextKey.data();
    int bound = bound_(s.next);
    bool keep = bound < TurnBound::kHopeless && exitsCanStillOpen(facts_, s.next);
    if (mode == Mode::Shortest) {
        keep = keep && std::uint64_t(turns) + std::uint64_t(bound) < best;
        found.priority = int(turns) + bound;
    }
    // A blocked step leaves the board as an idle turn does: one of them is enough.
    for (std::size_t j = firstFound; keep && j < share.found.size(); ++j) {
        keep = share.found[j].solved ||
               std::memcmp(share.keys.data() + j * keyBytes, packed, keyBytes) != 0;
    }
    if (keep) {
        found.hash = hashKey(packed, keyBytes);
        StateId seen = store.find(packed, found.hash);
        keep = seen == kNoState || (mode == Mode::Shortest && turns < store.turns(seen));
    }
    if (!keep) return;
    if (mode == Mode::Guided) found.priority = estimate_(s.next);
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
void Searcher::expand(Mode mode, std::uint32_t best, const StateStore& store,
                      const StateStore& regions, StateId id, Scratch& s, Share& share) const {
    std::size_t keyBytes = layout_.bytes();
    const std::uint8_t* key = store.key(id);
    layout_.decode(key, s.board, s.rules);
    std::uint32_t turns = store.turns(id) + 1;
    std::size_t firstFound = share.found.size(), firstKey = share.keys.size();
    if (mode == Mode::Shortest) {
        ++share.expanded;
        char moves[sizeof kStepsAndIdle + kMaxPlayers];
        std::size_t count = movesFor(s.board, moves);
        for (std::size_t i = 0; i < count; ++i) {
            std::uint16_t code = KeyNone;
            keyFromMoveChar(moves[i], code);
            s.next = s.board;
            RuleState rules = s.rules;
            Outcome outcome = playTurn(s.next, s.undo, rules, code);
            if (outcome == kMapLost) continue;
            if (outcome == kRunning &&
                !layout_.encodeChange(s.board, key, s.next, rules, s.nextKey.data())) {
                share.fault = true;
                return;
            }
            offer(mode, best, store, id, s, outcome, moves[i], turns, firstFound, share);
        }
        return;
    }
    s.key.assign(key, key + keyBytes);
    bool walked = walkRegion(
        s.board, s.rules, s, [&](std::size_t, char move, Outcome outcome, const RuleState&) {
            offer(mode, best, store, id, s, outcome, move, turns, share.found.size(), share);
            return false;
        });
    if (!walked) {
        share.fault = true;
        return;
    }
    s.regionKey = s.key;
    if (s.region.connected && s.region.cells[0] >= 0) {
        layout_.placePlayer(s.regionKey.data(), s.board.activePlayer, s.region.smallest);
    }
    if (regions.find(s.regionKey.data(), hashKey(s.regionKey.data(), keyBytes)) != kNoState) {
        // Reached before from another cell of the same region: nothing new.
        share.found.resize(firstFound);
        share.keys.resize(firstKey);
        return;
    }
    ++share.expanded;
    share.regions.insert(share.regions.end(), s.regionKey.begin(), s.regionKey.end());
}

void Searcher::expandBatch(Mode mode, std::uint32_t best, const StateStore& store,
                           const StateStore& regions, const std::vector<StateId>& batch,
                           std::vector<Share>& shares) const {
    for (Share& share : shares) {
        share.keys.clear();
        share.found.clear();
        share.regions.clear();
        share.expanded = 0;
    }
    std::size_t jobs = shares.size();
    auto work = [&](std::size_t job) {
        std::vector<std::uint8_t> key(layout_.bytes());
        Scratch scratch{start_, start_, start_, start_, rules_, key, key, key, key, {}};
        std::size_t from = batch.size() * job / jobs, to = batch.size() * (job + 1) / jobs;
        for (std::size_t i = from; i < to; ++i) {
            expand(mode, best, store, regions, batch[i], scratch, shares[job]);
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

std::string Searcher::walkedPath(const StateStore& store, StateId last, char move) const {
    std::vector<StateId> path;
    for (StateId id = last; id != 0 && id != kNoState; id = store.parent(id)) path.push_back(id);
    std::reverse(path.begin(), path.end());
    std::vector<std::uint8_t> key(layout_.bytes());
    Scratch s{start_, start_, start_, start_, rules_, key, key, key, key, {}};
    if (!layout_.encode(start_, rules_, s.key.data())) return "";
    MapState board = start_;
    RuleState rules = rules_;
    std::string moves;
    for (std::size_t step = 0; step <= path.size(); ++step) {
        bool solving = step == path.size();
        char wanted = solving ? move : store.move(path[step]);
        const std::uint8_t* target = solving ? nullptr : store.key(path[step]);
        int reached = -1;
        bool walked = walkRegion(
            board, rules, s,
            [&](std::size_t index, char tried, Outcome outcome, const RuleState& after) {
                bool found = tried == wanted &&
                             (solving ? outcome == kMapSolved
                                      : outcome == kRunning &&
                                            std::memcmp(s.nextKey.data(), target, key.size()) == 0);
                if (found) {
                    reached = int(index);
                    rules = after;
                }
                return found;
            });
        if (!walked || reached < 0) return "";
        std::string walk;
        for (int at = reached; at > 0; at = s.region.from[std::size_t(at)]) {
            walk += s.region.move[std::size_t(at)];
        }
        moves.append(walk.rbegin(), walk.rend());
        moves += wanted;
        board = s.next;
        s.key = s.nextKey;
    }
    return moves;
}

Phase Searcher::search(Mode mode, const std::string& known, Clock::time_point deadline) const {
    Phase phase;
    phase.moves = known;
    auto best = known.empty() ? std::uint32_t(0xFFFFFFFFu) : std::uint32_t(known.size());
    StateStore store(layout_.bytes());
    StateStore regions(layout_.bytes()); // guided: the regions expanded
    OpenList open;
    std::vector<std::uint8_t> key(layout_.bytes());
    bool added = false;
    if (!layout_.encode(start_, rules_, key.data())) {
        phase.status = SolveStatus::Fault;
        return phase;
    }
    if (store.add(key.data(), hashKey(key.data(), key.size()), kNoState, 0, 0, added,
                  limits_.memoryBytes) == kNoState) {
        phase.status = SolveStatus::MemoryLimit;
        return phase;
    }
    if (bound_(start_) < TurnBound::kHopeless && exitsCanStillOpen(facts_, start_)) {
        open.push(0, 0, mode == Mode::Guided ? estimate_(start_) : bound_(start_));
    }
    std::vector<Share> shares(std::size_t(std::max(1, limits_.jobs)));
    std::vector<StateId> batch;
    std::size_t batchSize = mode == Mode::Guided ? kGuidedBatch : kShortestBatch;
    Clock::time_point phaseStart = Clock::now(), lastReport = phaseStart;
    auto account = [&] {
        phase.stored = store.size();
        phase.peakBytes = std::max(phase.peakBytes, store.memoryBytes() + regions.memoryBytes() +
                                                        open.memoryBytes());
    };
    auto finish = [&](SolveStatus status) {
        account();
        phase.status = status;
        if (mode == Mode::Shortest) {
            bool exhausted = open.empty() || std::uint32_t(open.lowest()) >= best;
            phase.proven = exhausted;
            phase.lowerBound =
                exhausted ? int(std::min<std::uint32_t>(best, 0x7FFFFFFF)) : open.lowest();
        }
        if (status == SolveStatus::Unsolvable && !phase.moves.empty())
            phase.status = SolveStatus::Solved;
        return phase;
    };
    for (;;) {
        if (open.empty() || (mode == Mode::Shortest && std::uint32_t(open.lowest()) >= best)) {
            return finish(SolveStatus::Unsolvable);
        }
        if (Clock::now() >= deadline) return finish(SolveStatus::TimeLimit);
        batch.clear();
        while (batch.size() < batchSize && !open.empty()) {
            if (mode == Mode::Shortest && std::uint32_t(open.lowest()) >= best) break;
            OpenList::Entry entry = open.pop();
            if (entry.turns == store.turns(entry.id)) batch.push_back(entry.id);
        }
        expandBatch(mode, best, store, regions, batch, shares);
        for (const Share& share : shares) {
            phase.expanded += share.expanded;
            if (share.fault) return finish(SolveStatus::Fault);
        }
        // What the search's tables may still take beside those already counted.
        auto room = [&](std::size_t others) {
            return limits_.memoryBytes > others ? limits_.memoryBytes - others : 0;
        };
        for (const Share& share : shares) {
            for (std::size_t at = 0; at < share.regions.size(); at += layout_.bytes()) {
                const std::uint8_t* region = share.regions.data() + at;
                if (regions.add(region, hashKey(region, layout_.bytes()), kNoState, 0, 0, added,
                                room(store.memoryBytes() + open.memoryBytes())) == kNoState)
                    return finish(SolveStatus::MemoryLimit);
            }
        }
        std::size_t limit = room(open.memoryBytes() + regions.memoryBytes());
        for (const Share& share : shares) {
            for (std::size_t i = 0; i < share.found.size(); ++i) {
                const Found& found = share.found[i];
                if (found.solved) {
                    if (found.turns >= best) continue;
                    if (mode == Mode::Guided) {
                        phase.moves = walkedPath(store, found.parent, found.move);
                        return finish(phase.moves.empty() ? SolveStatus::Fault
                                                          : SolveStatus::Solved);
                    }
                    std::vector<char> path = store.pathTo(found.parent);
                    phase.moves.assign(path.begin(), path.end());
                    phase.moves += found.move;
                    best = found.turns;
                    continue;
                }
                if (found.turns >= best) continue;
                const std::uint8_t* packed = share.keys.data() + i * layout_.bytes();
                StateId id = store.add(packed, found.hash, found.parent, found.move, found.turns,
                                       added, limit);
                if (id == kNoState) return finish(SolveStatus::MemoryLimit);
                if (!added) {
                    if (mode != Mode::Shortest || found.turns >= store.turns(id)) continue;
                    store.reroute(id, found.parent, found.move, found.turns);
                }
                open.push(id, found.turns, found.priority);
            }
        }
        account();
        if (progress_ && secondsSince(lastReport) >= kProgressEvery) {
            lastReport = Clock::now();
            double spent = secondsSince(phaseStart);
            progress_({mode == Mode::Shortest, open.empty() ? 0 : open.lowest(), phase.stored,
                       spent > 0 ? double(phase.expanded) / spent : 0.0, secondsSince(began_),
                       store.memoryBytes() + regions.memoryBytes() + open.memoryBytes()});
        }
    }
}

} // namespace

bool replaySolves(const MapState& start, const RuleState& rules, const std::string& moves) {
    MapState board = start, undo = start;
    RuleState state = rules;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        std::uint16_t key = KeyNone;
        if (!keyFromMoveChar(moves[i], key)) return false;
        Outcome outcome = playTurn(board, undo, state, key);
        if (outcome != kRunning) return outcome == kMapSolved && i + 1 == moves.size();
    }
    return false;
}

SolveReport solveMap(const MapState& start, const RuleState& rules, bool optimal,
                     const SolveLimits& limits, const ProgressFn& progress) {
    SolveReport report;
    Searcher searcher(start, rules, limits, progress);
    auto after = [&searcher](double seconds) {
        return searcher.began() +
               std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    };
    auto add = [&report](const Phase& phase) {
        report.expanded += phase.expanded;
        report.stored += phase.stored;
        report.peakBytes = std::max(report.peakBytes, phase.peakBytes);
    };
    Phase any = searcher.search(Mode::Guided, "",
                                after(limits.seconds * (optimal ? kFirstLookShare : 1.0)));
    add(any);
    report.status = any.status;
    report.moves = any.moves;
    report.proven = any.status == SolveStatus::Unsolvable;
    if (optimal && any.status != SolveStatus::Unsolvable && any.status != SolveStatus::Fault) {
        Phase shortest = searcher.search(Mode::Shortest, any.moves, after(limits.seconds));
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
    report.seconds = secondsSince(searcher.began());
    return report;
}
