// The solver: searches the turns of a map, each successor one call of the game's own
// turn on a copy of the state, for a way to solve it; proves it shortest on request.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "board/mapstate.h"
#include "rules/update.h"

struct SolveLimits {
    double seconds = 60;                            // time for the whole solve
    std::size_t memoryBytes = std::size_t(2) << 30; // the search's own tables
    int jobs = 1;                                   // threads that expand states
    // seconds counts the processor time the process spends, not the wall clock's: the same
    // limit on a busy machine as on an idle one (for benchmarks).
    bool processorTime = false;
};

enum class SolveStatus {
    Solved,      // moves holds a solution, replayed and checked
    Unsolvable,  // every reachable state was seen: no solution exists
    TimeLimit,   // the time ran out before a solution was found
    MemoryLimit, // the memory ran out before a solution was found
    Fault,       // the solver went wrong: a state its key cannot hold, or a solution
                 // that does not replay (never expected; reported, never printed)
};

struct SolveReport {
    SolveStatus status = SolveStatus::TimeLimit;
    std::string moves;   // the solution as a move string
    bool proven = false; // moves is a shortest solution (or, unsolvable: proven so)
    int lowerBound = 0;  // no solution takes fewer turns
    SolveStatus stoppedBy = SolveStatus::Solved; // the limit that stopped a proof, if any
    std::uint64_t expanded = 0;                  // states whose successors were generated
    std::uint64_t stored = 0;                    // distinct states kept
    double seconds = 0;
    std::size_t peakBytes = 0; // the largest the search's tables grew
    // The search never tries undo, and on this map undo can bring about states that no
    // other turns can (undoCanMatter): status, proven and lowerBound then speak of play
    // without undo only. A solution found is a solution all the same.
    bool undoLeftOut = false;
};

// What a running search reports now and then.
struct SolveProgress {
    bool proving; // the search for a shortest solution, else the one for any solution
    int figure;   // proving: the lower bound reached so far; else the best estimate
    std::uint64_t stored;
    double rate; // states expanded a second
    double seconds;
    std::size_t memoryBytes;
};
using ProgressFn = std::function<void(const SolveProgress&)>;

// Solves the map that start and rules describe (as startMap leaves them). With optimal,
// the solution has the fewest turns and is proven so, or the report gives the best one
// found and a lower bound; without, any solution found fast. A solution is replayed
// through the game's turn before it is reported.
SolveReport solveMap(const MapState& start, const RuleState& rules, bool optimal,
                     const SolveLimits& limits, const ProgressFn& progress = {});

// True when moves, played from start through the game's turn, solve the map with its
// last turn and not before.
bool replaySolves(const MapState& start, const RuleState& rules, const std::string& moves);
