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
    Guided,   // by the guessed distance, for any solution fast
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
    std::uint64_t expanded = 0;
    bool fault = false;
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
        MapState board, next, undo;
        RuleState rules;
    };

    void expand(Mode mode, std::uint32_t best, const StateStore& store, StateId id,
                Scratch& scratch, Share& share) const;
    void expandBatch(Mode mode, std::uint32_t best, const StateStore& store,
                     const std::vector<StateId>& batch, std::vector<Share>& shares) const;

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

// Plays every move that can matter from state id, through the game's turn on a copy of
// the state, and keeps the successors not yet stored that can still lead to a solution
// (shorter than best, when shortest ones are sought). Lost turns are dropped, and so are states
// that the pruning rules show hopeless: exits that can no longer open (exitsCanStillOpen) and a
// lower bound that no solution meets (TurnBound).
void Searcher::expand(Mode mode, std::uint32_t best, const StateStore& store, StateId id,
                      Scratch& s, Share& share) const {
    layout_.decode(store.key(id), s.board, s.rules);
    ++share.expanded;
    std::uint32_t turns = store.turns(id) + 1;
    char moves[sizeof kStepsAndIdle + kMaxPlayers];
    std::size_t count = 0;
    for (char move : kStepsAndIdle) moves[count++] = move;
    for (int player = 0; player < s.board.playerCount && player < kMaxPlayers; ++player) {
        if (player != s.board.activePlayer && s.board.playerPos[std::size_t(player)] >= 0) {
            moves[count++] = kColourKeys[player];
        }
    }
    std::size_t keyBytes = layout_.bytes();
    std::size_t firstFound = share.found.size();
    for (std::size_t i = 0; i < count; ++i) {
        std::uint16_t key = KeyNone;
        keyFromMoveChar(moves[i], key);
        s.next = s.board;
        RuleState rules = s.rules;
        Outcome outcome = playTurn(s.next, s.undo, rules, key);
        if (outcome == kMapLost) continue;
        std::size_t at = share.keys.size();
        share.keys.resize(at + keyBytes);
        Found found{id, moves[i], outcome == kMapSolved, turns, 0, 0};
        if (!found.solved) {
            std::uint8_t* packed = share.keys.data() + at;
            bool keep = layout_.encodeChange(s.board, store.key(id), s.next, rules, packed);
            share.fault = share.fault || !keep;
            int bound = keep ? bound_(s.next) : TurnBound::kHopeless;
            keep = keep && bound < TurnBound::kHopeless && exitsCanStillOpen(facts_, s.next);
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
            if (!keep) {
                share.keys.resize(at);
                continue;
            }
            if (mode == Mode::Guided) found.priority = estimate_(s.next);
        }
        share.found.push_back(found);
    }
}

void Searcher::expandBatch(Mode mode, std::uint32_t best, const StateStore& store,
                           const std::vector<StateId>& batch, std::vector<Share>& shares) const {
    for (Share& share : shares) {
        share.keys.clear();
        share.found.clear();
        share.expanded = 0;
    }
    std::size_t jobs = shares.size();
    auto work = [&](std::size_t job) {
        Scratch scratch{start_, start_, start_, rules_};
        std::size_t from = batch.size() * job / jobs, to = batch.size() * (job + 1) / jobs;
        for (std::size_t i = from; i < to; ++i) {
            expand(mode, best, store, batch[i], scratch, shares[job]);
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

Phase Searcher::search(Mode mode, const std::string& known, Clock::time_point deadline) const {
    Phase phase;
    phase.moves = known;
    auto best = known.empty() ? std::uint32_t(0xFFFFFFFFu) : std::uint32_t(known.size());
    StateStore store(layout_.bytes());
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
        phase.peakBytes = std::max(phase.peakBytes, store.memoryBytes() + open.memoryBytes());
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
        expandBatch(mode, best, store, batch, shares);
        for (const Share& share : shares) {
            phase.expanded += share.expanded;
            if (share.fault) return finish(SolveStatus::Fault);
        }
        std::size_t limit =
            limits_.memoryBytes > open.memoryBytes() ? limits_.memoryBytes - open.memoryBytes() : 0;
        for (const Share& share : shares) {
            for (std::size_t i = 0; i < share.found.size(); ++i) {
                const Found& found = share.found[i];
                if (found.solved) {
                    if (found.turns >= best) continue;
                    std::vector<char> path = store.pathTo(found.parent);
                    phase.moves.assign(path.begin(), path.end());
                    phase.moves += found.move;
                    best = found.turns;
                    if (mode == Mode::Guided) return finish(SolveStatus::Solved);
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
                       store.memoryBytes() + open.memoryBytes()});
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
