// tarvo-pack solve: the solver on the maps of a pack.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "board/loader.h"
#include "commands.h"
#include "options.h"
#include "outfile.h"
#include "packinput.h"
#include "rules/start.h"
#include "solver/solver.h"
#include "text.h"

// The usage text for solve; the exit statuses it lists are the kExit constants below.
const char* const kSolveHelp =
    "usage: tarvo-pack solve PACK|FILE.txt [--map N] [--optimal] [--time-limit S]\n"
    "                        [--processor-time] [--memory-limit MB] [--jobs N] [--write]\n"
    "\n"
    "Searches the turns of map N of PACK for a solution and prints it as a move string\n"
    "(the characters of 'sim --moves') on standard output; standard error gets a summary:\n"
    "turns, whether the solution is proven shortest, states expanded and stored, states\n"
    "per second, peak memory and time. On a terminal a progress line shows how far the\n"
    "search has come. Without --map every map of the pack is solved in turn and a table\n"
    "printed, one line a map. Every solution is replayed through the game's own turn\n"
    "before it is printed. PACK is a pack file or the word builtin; FILE.txt a text pack.\n"
    "The search never tries undo (HELP). On a map with a laser switch, or a conveyor\n"
    "switch and conveyors, undo can switch the beams or reverse the conveyors with nothing\n"
    "on a switch; there the summary says what holds without undo, and nothing is proven.\n"
    "\n"
    "  --map N            the map with number N (0: the first map of the pack)\n"
    "  --optimal          find a solution with the fewest turns and prove it so; when a\n"
    "                     limit stops the proof, the best solution found and a lower bound\n"
    "  --time-limit S     seconds for each map (default 60)\n"
    "  --processor-time   the time limit counts the processor time the process spends,\n"
    "                     not the clock's: the same search on a busy machine as on an\n"
    "                     idle one, for comparing figures\n"
    "  --memory-limit MB  memory for the search's tables, in MB (default 2048)\n"
    "  --jobs N           threads that expand states (default 1)\n"
    "  --write            store each solution found in FILE.txt as a Solution: line after\n"
    "                     its map, the rest of the text as it was\n"
    "\n"
    "Exit status: 0 solved (every map, without --map); 1 proven unsolvable: every state\n"
    "reachable was seen; 2 a limit reached without a solution, or none without undo\n"
    "where undo can matter; 3 bad input or a fault.\n";

namespace {

// Exit codes in order of severity, so the largest over several maps is the worst outcome.
constexpr int kExitSolved = 0;
constexpr int kExitUnsolvable = 1;
constexpr int kExitLimit = 2;
constexpr int kExitError = 3;

struct SolveOptions {
    std::string pack;
    long map = -1; // -1: every map
    bool optimal = false;
    bool write = false;
    // Starts from SolveLimits' defaults; parseOptions overwrites only the limits given on the
    // command line.
    SolveLimits limits;
};

// Reads text as a number within [low, high]; false, with a message, otherwise.
bool parseNumber(const char* option, const std::string& text, double low, double high,
                 double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // Empty text must be refused here, since strtod on it leaves end at a null character. Trailing
    // characters as in "5s" leave *end non-zero, and a NaN fails both comparisons, so the negated
    // range test rejects it.
    if (text.empty() || *end != 0 || !(value >= low && value <= high)) {
        fail("%s takes a number from %g to %g, not '%s'", option, low, high, text.c_str());
        return false;
    }
    return true;
}

bool parseOptions(const Args& args, SolveOptions& options) {
    ParsedArgs parsed;
    if (!parseArgs("solve", args,
                   {{"--map", "a map number"},
                    {"--optimal", nullptr},
                    {"--time-limit", "seconds"},
                    {"--processor-time", nullptr},
                    {"--memory-limit", "megabytes"},
                    {"--jobs", "a number of threads"},
                    {"--write", nullptr}},
                   1, parsed))
        return false;
    if (parsed.positional.empty()) {
        fail("solve needs PACK or FILE.txt (see 'tarvo-pack solve --help')");
        return false;
    }
    options.pack = parsed.positional[0];
    options.optimal = parsed.has("--optimal");
    options.write = parsed.has("--write");
    options.limits.processorTime = parsed.has("--processor-time");
    // --write needs a text pack, and this is checked before any search starts.
    if (options.write && !isTextPack(options.pack)) {
        fail("--write stores solutions in a text pack (FILE.txt), not in '%s'",
             options.pack.c_str());
        return false;
    }
    // Without --map, options.map stays -1 and every map is solved.
    if (parsed.has("--map") && !parseMapNumber(parsed.value("--map"), options.map)) return false;
    double value = 0;
    if (parsed.has("--time-limit")) {
        if (!parseNumber("--time-limit", parsed.value("--time-limit"), 0.001, 1e7, value))
            return false;
        options.limits.seconds = value;
    }
    if (parsed.has("--memory-limit")) {
        // The cap keeps value * 1024 * 1024 within size_t: 3072 MB is 3 GiB, under the 4 GiB a
        // 32-bit size_t holds, while 1 << 24 MB applies where size_t is wider.
        double largest = sizeof(std::size_t) > 4 ? 1 << 24 : 3072;
        if (!parseNumber("--memory-limit", parsed.value("--memory-limit"), 1, largest, value))
            return false;
        options.limits.memoryBytes = std::size_t(value * 1024 * 1024);
    }
    if (parsed.has("--jobs")) {
        if (!parseNumber("--jobs", parsed.value("--jobs"), 1, 64, value)) return false;
        // Range is checked first, so the int cast is in range; a fraction such as 2.5 is then
        // refused.
        if (value != int(value)) {
            fail("--jobs takes a whole number, not '%s'", parsed.value("--jobs").c_str());
            return false;
        }
        options.limits.jobs = int(value);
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
    // Adds the user and the system time of the process; with RUSAGE_SELF that covers all its
    // threads, so with several jobs this can exceed the time on the clock.
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The largest the whole process has been, in bytes.
std::size_t processPeakBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is taken as kilobytes, hence the factor of 1024.
    return std::size_t(usage.ru_maxrss) * 1024;
}

// The progress line on a terminal, overwritten in place.
void showProgress(const SolveProgress& p) {
    // The leading \r returns to the start of the line and \033[K clears the rest of it, so a
    // shorter update leaves no tail. The figure is labelled a bound while proving and an estimate
    // otherwise.
    std::fprintf(stderr, "\r  %s %d  %llu states  %.0f/s  %.1f MB  %.1f s\033[K",
                 p.proving ? "bound" : "estimate", p.figure,
                 static_cast<unsigned long long>(p.stored), p.rate, megabytes(p.memoryBytes),
                 p.seconds);
}

// What the summary says of undo on a map where it can matter (SolveReport::undoLeftOut).
constexpr const char* kUndoUntried =
    "the search does not try, can switch the beams or reverse the conveyors with nothing on a "
    "switch, and may do better";

// Every status other than MemoryLimit reads as the time limit; it is used only where a limit
// stopped the search.
const char* limitName(SolveStatus status) {
    return status == SolveStatus::MemoryLimit ? "memory limit" : "time limit";
}

// Maps a report to the exit code; Solved gives 0 even when the solution is not proven shortest.
int exitStatus(const SolveReport& report) {
    switch (report.status) {
    case SolveStatus::Solved: return kExitSolved;
    // Unsolvable without undo is no proof where undo can matter: no verdict.
    case SolveStatus::Unsolvable: return report.undoLeftOut ? kExitLimit : kExitUnsolvable;
    case SolveStatus::Fault: return kExitError;
    // The limit statuses, and any status not listed, give kExitLimit.
    default: return kExitLimit;
    }
}

// Starts the map of that number of input on fresh records; false (with a message) when it
// does not load.
bool startOf(const SolveOptions& options, const PackInput& input, int number, MapState& board,
             RuleState& rules) {
    board = packRecord(input);
    MapState undo{};
    rules = RuleState{};
    int result = startMap(board, undo, rules, input.bytes, number);
    if (result == kLoadOk) return true;
    // Only kLoadNoSuchMap is told apart; any other failure reads as a map that does not load.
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

// Runs the search on one started map and measures the processor time the process spent during it.
Solved solveOne(const SolveOptions& options, const MapState& board, const RuleState& rules) {
    bool terminal = isatty(STDERR_FILENO) != 0;
    ProgressFn progress;
    // Progress is shown only when standard error is a terminal; otherwise progress stays empty and
    // no progress line is drawn.
    if (terminal) progress = showProgress;
    double before = processSeconds();
    SolveReport report = solveMap(board, rules, options.optimal, options.limits, progress);
    // Clears the last progress line so the summary starts on a clean line.
    if (terminal) std::fputs("\r\033[K", stderr);
    return {report, processSeconds() - before};
}

// Writes the verdict and the figures of one search to standard error; the solution itself goes to
// standard output elsewhere.
void printSummary(const SolveOptions& options, int number, const MapState& board,
                  const Solved& solved) {
    const SolveReport& r = solved.report;
    std::string name = terminalText(board.mapName);
    std::fprintf(stderr, "map %d \"%s\": ", number, name.c_str());
    switch (r.status) {
    case SolveStatus::Solved:
        std::fprintf(stderr, "solved in %zu turns, ", r.moves.size());
        // A proof made without trying undo does not count as proven shortest where undo can
        // matter.
        if (r.proven && r.undoLeftOut) {
            std::fprintf(stderr, "not proven shortest: shortest without undo, which %s\n",
                         kUndoUntried);
        } else if (r.proven) {
            std::fprintf(stderr, "proven shortest\n");
        } else if (options.optimal) {
            std::fprintf(stderr,
                         "not proven shortest: the %s stopped the proof; no solution%s "
                         "has fewer than %d turns\n",
                         limitName(r.stoppedBy), r.undoLeftOut ? " without undo" : "",
                         r.lowerBound);
        } else {
            std::fprintf(stderr, "not proven shortest (--optimal proves it)\n");
        }
        break;
    case SolveStatus::Unsolvable:
        if (r.undoLeftOut) {
            std::fprintf(stderr,
                         "no solution without undo: every state it can reach without undo was "
                         "seen or shown hopeless, and none solves it; undo, which %s\n",
                         kUndoUntried);
        } else {
            std::fprintf(stderr, "unsolvable: every state it can reach was seen or shown "
                                 "hopeless, and none solves it\n");
        }
        break;
    case SolveStatus::Fault:
        std::fprintf(stderr, "the solver failed (a state outside its key, or a solution that "
                             "does not replay): please report this map\n");
        break;
    // The limit statuses report the limit that was configured, not how far the search got.
    default:
        std::fprintf(stderr, "no solution found: the %s of ", limitName(r.status));
        if (r.status == SolveStatus::MemoryLimit)
            std::fprintf(stderr, "%.0f MB", megabytes(options.limits.memoryBytes));
        else
            std::fprintf(stderr, "%g s%s", options.limits.seconds,
                         options.limits.processorTime ? " of processor time" : "");
        std::fprintf(stderr, " was reached");
        // A lower bound of 0 says nothing, so it is printed only when positive.
        if (r.lowerBound > 0)
            std::fprintf(stderr, "; no solution has fewer than %d turns", r.lowerBound);
        std::fprintf(stderr, "\n");
        break;
    }
    // The rate is guarded against a zero search time to avoid dividing by zero.
    std::fprintf(stderr,
                 "  %llu states expanded, %llu stored, %.0f states/s; peak memory %.1f MB "
                 "(tables), %.1f MB (process); %.2f s (processor %.2f s)\n",
                 static_cast<unsigned long long>(r.expanded),
                 static_cast<unsigned long long>(r.stored),
                 r.seconds > 0 ? double(r.expanded) / r.seconds : 0.0, megabytes(r.peakBytes),
                 megabytes(processPeakBytes()), r.seconds, solved.cpuSeconds);
}

// The word in the table's proven column: "no undo" marks a shortest proof made without undo, and
// "none no undo" marks unsolvable without undo.
const char* statusWord(const SolveReport& r) {
    switch (r.status) {
    case SolveStatus::Solved: return !r.proven ? "no" : r.undoLeftOut ? "no undo" : "yes";
    case SolveStatus::Unsolvable: return r.undoLeftOut ? "none no undo" : "unsolvable";
    case SolveStatus::Fault: return "FAULT";
    case SolveStatus::MemoryLimit: return "memory";
    default: return "time";
    }
}

// The solutions found, by map number, for --write.
using Solutions = std::vector<std::pair<int, std::string>>;

// Prints a header, then solves each map in source order and prints one row per map. It returns the
// most severe exit code seen: one solved map and one stopped by the time limit give 2.
int solveEveryMap(const SolveOptions& options, const PackInput& input, Solutions& found) {
    std::printf("%4s  %-22s %6s %6s %10s %11s %8s %8s %8s  %s\n", "map", "name", "turns", "bound",
                "proven", "states", "seconds", "cpu s", "peak MB", "moves");
    int worst = kExitSolved;
    std::set<int> seen;
    for (const textpack::MapSource& source : mapsOf(input)) {
        // The game loads the first map chunk of a number, and none without one.
        int number = source.number;
        if (number < 1 || !seen.insert(number).second) continue;
        MapState board{};
        RuleState rules{};
        // A map that fails to load makes the result an error but does not stop the remaining maps.
        if (!startOf(options, input, number, board, rules)) {
            worst = kExitError;
            continue;
        }
        Solved solved = solveOne(options, board, rules);
        const SolveReport& r = solved.report;
        // Columns with nothing to show get "-" rather than 0.
        std::string turns = r.moves.empty() ? "-" : std::to_string(r.moves.size());
        std::string bound = r.lowerBound > 0 ? std::to_string(r.lowerBound) : "-";
        std::printf("%4d  %-22s %6s %6s %10s %11llu %8.2f %8.2f %8.1f  %s\n", number,
                    terminalText(board.mapName).c_str(), turns.c_str(), bound.c_str(),
                    statusWord(r), static_cast<unsigned long long>(r.stored), r.seconds,
                    solved.cpuSeconds, megabytes(r.peakBytes), r.moves.c_str());
        // Each row is flushed as soon as its map is done, so output piped elsewhere shows progress
        // map by map.
        std::fflush(stdout);
        if (!r.moves.empty()) found.emplace_back(number, r.moves);
        worst = std::max(worst, exitStatus(r));
    }
    return worst;
}

// Adds each solution found to the text pack, after its map (unless the map holds it
// already), and writes the pack back whole. False, with a message, when that fails.
bool writeSolutions(const std::string& path, const Solutions& found) {
    std::string text;
    if (!readTextFile(path, text)) return false;
    int added = 0;
    for (const auto& [number, moves] : found) {
        bool stored = false;
        // Only the first map source with the number is looked at (note the break), as the game
        // loads only the first.
        for (const textpack::MapSource& source : textpack::compile(text).maps) {
            if (source.number != number) continue;
            for (const textpack::Solution& solution : source.solutions)
                stored = stored || solution.moves == moves;
            break;
        }
        if (stored) continue;
        if (!textpack::addSolution(text, number, moves)) {
            fail("%s: the solution of map %d cannot be added (has the file changed?)", path.c_str(),
                 number);
            return false;
        }
        ++added;
    }
    std::string error;
    // The file is rewritten only when something was added; an unchanged pack stays untouched.
    if (added > 0 && !writeWholeFile(path, text.data(), text.size(), error)) {
        fail("%s: %s", path.c_str(), error.c_str());
        return false;
    }
    // The count is reported even when it is zero.
    std::fprintf(stderr, "%s: %d solution%s written\n", path.c_str(), added, added == 1 ? "" : "s");
    return true;
}

} // namespace

// Parses options and reads the pack, then solves one map or every map and, with --write, stores
// the solutions found.
int runSolve(const Args& args) {
    SolveOptions options;
    if (!parseOptions(args, options)) return kExitError;
    PackInput input;
    if (!readPackInput(options.pack, input)) return kExitError;
    Solutions found;
    int status = kExitSolved;
    if (options.map < 0) {
        status = solveEveryMap(options, input, found);
    } else {
        MapState board{};
        RuleState rules{};
        if (!startOf(options, input, int(options.map), board, rules)) return kExitError;
        Solved solved = solveOne(options, board, rules);
        // Only a found solution is printed on standard output, one line, so the move string can be
        // piped into sim.
        if (solved.report.status == SolveStatus::Solved) {
            std::printf("%s\n", solved.report.moves.c_str());
            std::fflush(stdout);
            // Map 0 is the first map chunk, whatever its number.
            std::vector<textpack::MapSource> maps = mapsOf(input);
            // --map 0 stores the solution under the number of the first map source, for example 5
            // when the first map in the pack is map 5; with no map sources it becomes -1.
            int number = options.map > 0 ? int(options.map) : maps.empty() ? -1 : maps[0].number;
            found.emplace_back(number, solved.report.moves);
        }
        printSummary(options, int(options.map), board, solved);
        status = exitStatus(solved.report);
    }
    // Solutions are written after all solving is done, even when some maps ended in errors.
    if (options.write && !writeSolutions(options.pack, found)) return kExitError;
    return status;
}
