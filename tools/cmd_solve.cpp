// tarvo-pack solve: the solver on the maps of a pack.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "board/loader.h"
#include "board/pack.h"
#include "commands.h"
#include "packfile.h"
#include "rules/start.h"
#include "solver/solver.h"
#include "text.h"

const char* const kSolveHelp =
    "usage: tarvo-pack solve PACK [--map N] [--optimal] [--time-limit S]\n"
    "                        [--memory-limit MB] [--jobs N]\n"
    "\n"
    "Searches the turns of map N of PACK for a solution and prints it as a move string\n"
    "(the characters of 'sim --moves') on standard output; standard error gets a summary:\n"
    "turns, whether the solution is proven shortest, states expanded and stored, states\n"
    "per second, peak memory and time. On a terminal a progress line shows how far the\n"
    "search has come. Without --map every map of the pack is solved in turn and a table\n"
    "printed, one line a map. Every solution is replayed through the game's own turn\n"
    "before it is printed. PACK is a pack file or the word builtin.\n"
    "\n"
    "  --map N            the map with number N (0: the first map of the pack)\n"
    "  --optimal          find a solution with the fewest turns and prove it so; when a\n"
    "                     limit stops the proof, the best solution found and a lower bound\n"
    "  --time-limit S     seconds for each map (default 60)\n"
    "  --memory-limit MB  memory for the search's tables, in MB (default 2048)\n"
    "  --jobs N           threads that expand states (default 1)\n"
    "\n"
    "Exit status: 0 solved (every map, without --map); 1 proven unsolvable: every state\n"
    "reachable was seen; 2 a limit reached without a solution; 3 bad input or a fault.\n";

namespace {

constexpr int kExitSolved = 0;
constexpr int kExitUnsolvable = 1;
constexpr int kExitLimit = 2;
constexpr int kExitError = 3;

struct SolveOptions {
    std::string pack;
    long map = -1; // -1: every map
    bool optimal = false;
    SolveLimits limits;
};

bool parseNumber(const std::string& option, const std::string& text, double low, double high,
                 double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != 0 || !(value >= low && value <= high)) {
        fail("%s takes a number from %g to %g, not '%s'", option.c_str(), low, high, text.c_str());
        return false;
    }
    return true;
}

bool parseOptions(const Args& args, SolveOptions& options) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        bool takesValue =
            arg == "--map" || arg == "--time-limit" || arg == "--memory-limit" || arg == "--jobs";
        if (takesValue && i + 1 >= args.size()) {
            fail("%s needs a value (see 'tarvo-pack solve --help')", arg.c_str());
            return false;
        }
        double value = 0;
        if (arg == "--map") {
            if (!parseMapNumber(args[++i], options.map)) return false;
        } else if (arg == "--optimal") {
            options.optimal = true;
        } else if (arg == "--time-limit") {
            if (!parseNumber(arg, args[++i], 0.001, 1e7, value)) return false;
            options.limits.seconds = value;
        } else if (arg == "--memory-limit") {
            double largest = sizeof(std::size_t) > 4 ? 1 << 24 : 3072;
            if (!parseNumber(arg, args[++i], 1, largest, value)) return false;
            options.limits.memoryBytes = std::size_t(value * 1024 * 1024);
        } else if (arg == "--jobs") {
            if (!parseNumber(arg, args[++i], 1, 64, value) || value != int(value)) {
                if (value != int(value)) fail("--jobs takes a whole number");
                return false;
            }
            options.limits.jobs = int(value);
        } else if (options.pack.empty() && !arg.empty() && arg[0] != '-') {
            options.pack = arg;
        } else {
            fail("solve: unexpected '%s' (see 'tarvo-pack solve --help')", arg.c_str());
            return false;
        }
    }
    if (options.pack.empty()) {
        fail("solve needs PACK (see 'tarvo-pack solve --help')");
        return false;
    }
    return true;
}

double megabytes(std::size_t bytes) {
    return double(bytes) / (1024.0 * 1024.0);
}

// The processor time the whole process has used so far, in seconds: on a shared machine
// the time on the clock says little.
double processSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The largest the whole process has been, in bytes.
std::size_t processPeakBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return std::size_t(usage.ru_maxrss) * 1024;
}

// The progress line on a terminal, overwritten in place.
void showProgress(const SolveProgress& p) {
    std::fprintf(stderr, "\r  %s %d  %llu states  %.0f/s  %.1f MB  %.1f s\033[K",
                 p.proving ? "bound" : "estimate", p.figure,
                 static_cast<unsigned long long>(p.stored), p.rate, megabytes(p.memoryBytes),
                 p.seconds);
}

const char* limitName(SolveStatus status) {
    return status == SolveStatus::MemoryLimit ? "memory limit" : "time limit";
}

int exitStatus(const SolveReport& report) {
    switch (report.status) {
    case SolveStatus::Solved: return kExitSolved;
    case SolveStatus::Unsolvable: return kExitUnsolvable;
    case SolveStatus::Fault: return kExitError;
    default: return kExitLimit;
    }
}

// Starts the map of that number on fresh records; false (with a message) when it does not load.
bool startOf(const SolveOptions& options, int number, MapState& board, RuleState& rules) {
    board = map;
    MapState undo{};
    rules = RuleState{};
    int result = startMap(board, undo, rules, number);
    if (result == kLoadOk) return true;
    if (result == kLoadNoSuchMap)
        fail("%s has no map %d", options.pack.c_str(), number);
    else
        fail("map %d of %s does not load", number, options.pack.c_str());
    return false;
}

// A report and the processor time it took.
struct Solved {
    SolveReport report;
    double cpuSeconds;
};

Solved solveOne(const SolveOptions& options, const MapState& board, const RuleState& rules) {
    bool terminal = isatty(STDERR_FILENO) != 0;
    ProgressFn progress;
    if (terminal) progress = showProgress;
    double before = processSeconds();
    SolveReport report = solveMap(board, rules, options.optimal, options.limits, progress);
    if (terminal) std::fputs("\r\033[K", stderr);
    return {report, processSeconds() - before};
}

void printSummary(const SolveOptions& options, int number, const MapState& board,
                  const Solved& solved) {
    const SolveReport& r = solved.report;
    std::string name = utf8FromLatin1(board.mapName);
    std::fprintf(stderr, "map %d \"%s\": ", number, name.c_str());
    switch (r.status) {
    case SolveStatus::Solved:
        std::fprintf(stderr, "solved in %zu turns, ", r.moves.size());
        if (r.proven) {
            std::fprintf(stderr, "proven shortest\n");
        } else if (options.optimal) {
            std::fprintf(stderr,
                         "not proven shortest: the %s stopped the proof; no solution "
                         "has fewer than %d turns\n",
                         limitName(r.stoppedBy), r.lowerBound);
        } else {
            std::fprintf(stderr, "not proven shortest (--optimal proves it)\n");
        }
        break;
    case SolveStatus::Unsolvable:
        std::fprintf(stderr, "unsolvable: every reachable state was seen and none solves it\n");
        break;
    case SolveStatus::Fault:
        std::fprintf(stderr, "the solver failed (a state outside its key, or a solution that "
                             "does not replay): please report this map\n");
        break;
    default:
        std::fprintf(stderr, "no solution found: the %s of ", limitName(r.status));
        if (r.status == SolveStatus::MemoryLimit)
            std::fprintf(stderr, "%.0f MB", megabytes(options.limits.memoryBytes));
        else
            std::fprintf(stderr, "%g s", options.limits.seconds);
        std::fprintf(stderr, " was reached");
        if (r.lowerBound > 0)
            std::fprintf(stderr, "; no solution has fewer than %d turns", r.lowerBound);
        std::fprintf(stderr, "\n");
        break;
    }
    std::fprintf(stderr,
                 "  %llu states expanded, %llu stored, %.0f states/s; peak memory %.1f MB "
                 "(tables), %.1f MB (process); %.2f s (processor %.2f s)\n",
                 static_cast<unsigned long long>(r.expanded),
                 static_cast<unsigned long long>(r.stored),
                 r.seconds > 0 ? double(r.expanded) / r.seconds : 0.0, megabytes(r.peakBytes),
                 megabytes(processPeakBytes()), r.seconds, solved.cpuSeconds);
}

// The numbers of the pack's map chunks, in order.
std::vector<int> mapNumbers() {
    std::vector<int> numbers;
    Chunk chunk{};
    for (std::size_t at = 0; chunkAt(data, dataSize, at, chunk) && chunk.type != kChunkEnd;
         at = chunk.next) {
        if (chunk.type == kChunkMap && chunk.length >= 1) numbers.push_back(chunk.payload[0]);
    }
    return numbers;
}

const char* statusWord(const SolveReport& r) {
    switch (r.status) {
    case SolveStatus::Solved: return r.proven ? "yes" : "no";
    case SolveStatus::Unsolvable: return "unsolvable";
    case SolveStatus::Fault: return "FAULT";
    case SolveStatus::MemoryLimit: return "memory";
    default: return "time";
    }
}

int solveEveryMap(const SolveOptions& options) {
    std::printf("%4s  %-22s %6s %6s %10s %11s %8s %8s %8s  %s\n", "map", "name", "turns", "bound",
                "proven", "states", "seconds", "cpu s", "peak MB", "moves");
    int worst = kExitSolved;
    for (int number : mapNumbers()) {
        MapState board{};
        RuleState rules{};
        if (!startOf(options, number, board, rules)) {
            worst = kExitError;
            continue;
        }
        Solved solved = solveOne(options, board, rules);
        const SolveReport& r = solved.report;
        std::string turns = r.moves.empty() ? "-" : std::to_string(r.moves.size());
        std::string bound = r.lowerBound > 0 ? std::to_string(r.lowerBound) : "-";
        std::printf("%4d  %-22s %6s %6s %10s %11llu %8.2f %8.2f %8.1f  %s\n", number,
                    utf8FromLatin1(board.mapName).c_str(), turns.c_str(), bound.c_str(),
                    statusWord(r), static_cast<unsigned long long>(r.stored), r.seconds,
                    solved.cpuSeconds, megabytes(r.peakBytes), r.moves.c_str());
        std::fflush(stdout);
        worst = std::max(worst, exitStatus(r));
    }
    return worst;
}

} // namespace

int runSolve(const Args& args) {
    SolveOptions options;
    if (!parseOptions(args, options)) return kExitError;
    if (!usePack(options.pack)) return kExitError;
    if (options.map < 0) return solveEveryMap(options);
    MapState board{};
    RuleState rules{};
    if (!startOf(options, int(options.map), board, rules)) return kExitError;
    Solved solved = solveOne(options, board, rules);
    if (solved.report.status == SolveStatus::Solved) {
        std::printf("%s\n", solved.report.moves.c_str());
    }
    printSummary(options, int(options.map), board, solved);
    return exitStatus(solved.report);
}
