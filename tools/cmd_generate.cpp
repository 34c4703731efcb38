// tarvo-pack generate: new maps, each proven solvable by the solver, into a text pack.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "commands.h"
#include "generate.h"
#include "host/settings.h"
#include "hostlib.h"
#include "options.h"
#include "outfile.h"
#include "packinput.h"

// Help for generate. The exit statuses it lists are kExitMade, kExitTimeLimit and kExitBad below.
const char* const kGenerateHelp =
    "usage: tarvo-pack generate --size WxH --boxes N -o OUT.txt [--players P]\n"
    "                           [--features LIST] [--count C] [--seed S] [--min-turns T]\n"
    "                           [--candidates K] [--memory-limit MB] [--time-limit S]\n"
    "\n"
    "Makes new maps into a text pack, each proven solvable by the solver and stored with\n"
    "its solution (a Solution: line) and a comment line before it: its turns and pushes,\n"
    "whether the solution is proven shortest, and the states the solver expanded. Each\n"
    "map is a room drawn at random, its boxes pulled back from their targets to the start\n"
    "farthest from the solved board, with a closed exit in the outer wall that opens once\n"
    "every target holds a box; the features asked for are added and the solver judges.\n"
    "Maps too easy are passed over: a box on its target at the start, fewer turns than\n"
    "--min-turns, boxes that each go to their target in one run of pushes. Of --candidates\n"
    "good maps, the one with the longest solution (then the largest search) is kept.\n"
    "Every map written passes 'check' with no warning and 'verify' with its solution.\n"
    "On a terminal a progress line shows the work; a summary ends it.\n"
    "\n"
    "  --size WxH         the board in cells, the outer wall included (at least 5x5, at\n"
    "                     most 600 cells, all on the playing screen)\n"
    "  --boxes N          boxes, and as many targets\n"
    "  --players P        players (1 to 4, default 1); each must walk out through the exit\n"
    "  --features LIST    cells besides walls, floor, boxes and targets, comma-separated:\n"
    "                     holes, diamonds, keys (keys and a door), conveyors, lasers\n"
    "                     (emitters in the walls), crumbling (crumbling floor); all; none\n"
    "                     (the default)\n"
    "  --count C          maps to make (1 to 255, default 1)\n"
    "  --seed S           a whole number (default 1); the same options give the same\n"
    "                     pack, byte for byte, on every machine; another seed other maps\n"
    "  --min-turns T      the fewest turns a solution may take (default 8 a box and 4 for\n"
    "                     each further player)\n"
    "  --candidates K     good maps made for each one kept (1 to 100, default 3)\n"
    "  --memory-limit MB  the solver's budget for each candidate, for its tables (default\n"
    "                     24): a candidate it cannot prove within it is passed over, or\n"
    "                     kept unproven when it was solved; a part of the options\n"
    "  --time-limit S     seconds for the whole run (default 600); when it is reached the\n"
    "                     maps made so far are written, the same as the first maps of a\n"
    "                     run that goes on. Time never decides which maps are made: the\n"
    "                     solver's budget is memory, its time a safety net (300 s); a\n"
    "                     candidate that takes 72 s of it or more is passed over and\n"
    "                     counted in the summary (only there may another machine differ)\n"
    "  -o OUT.txt         the text pack to write\n"
    "\n"
    "Exit status: 0 every map made; 2 the time limit stopped it (the maps made so far are\n"
    "written); 3 bad options, an output that cannot be written, or a fault.\n";

namespace {

// 0 when every asked-for map is made.
constexpr int kExitMade = 0;
// 2 when the time limit stops the run; the maps made so far are still written.
constexpr int kExitTimeLimit = 2;
// 3 for bad options, an unwritable output or a generated map the check warns about.
constexpr int kExitBad = 3;

using Clock = std::chrono::steady_clock;

// settings goes to the generator as is; count, seconds and out stay with the command.
struct GenerateOptions {
    generate::Settings settings;
    int count = 1;
    double seconds = 600;
    std::string out;
};

// A whole number from low to high; false, with a message, for anything else.
bool parseWhole(const char* option, const std::string& text, long long low, long long high,
                long long& value) {
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    // strtoll alone accepts leading spaces, a sign and trailing text. The all-digits test refuses
    // " 5", "+5", "-1" and "12a". A number too large for long long is clamped by strtoll to its
    // maximum, which then fails the high bound.
    bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    if (!digits || *end != 0 || value < low || value > high) {
        fail("%s takes a whole number from %lld to %lld, not '%s'", option, low, high,
             text.c_str());
        return false;
    }
    return true;
}

// Splits at the first x or X, for example "9x8" gives width 9 and height 8. "x8", "9x", "9x8x" and
// "9x-8" are refused. A value strtoll clamps on overflow fails the 255 test; other size limits are
// left to settingsProblem.
bool parseSize(const std::string& text, int& width, int& height) {
    std::size_t x = text.find_first_of("xX");
    long long w = 0, h = 0;
    bool digits = x != std::string::npos && x > 0 && x + 1 < text.size() &&
                  text.find_first_not_of("0123456789xX") == std::string::npos &&
                  text.find_first_of("xX", x + 1) == std::string::npos;
    if (digits) {
        w = std::strtoll(text.substr(0, x).c_str(), nullptr, 10);
        h = std::strtoll(text.substr(x + 1).c_str(), nullptr, 10);
    }
    if (!digits || w > 255 || h > 255) {
        fail("--size takes WIDTHxHEIGHT in cells, such as 9x8, not '%s'", text.c_str());
        return false;
    }
    width = int(w);
    height = int(h);
    return true;
}

bool parseOptions(const Args& args, GenerateOptions& options) {
    ParsedArgs parsed;
    // All options take values and no positional argument is allowed.
    if (!parseArgs("generate", args,
                   {{"--size", "WIDTHxHEIGHT"},
                    {"--boxes", "a number of boxes"},
                    {"--players", "a number of players"},
                    {"--features", "a list of features"},
                    {"--count", "a number of maps"},
                    {"--seed", "a number"},
                    {"--min-turns", "a number of turns"},
                    {"--candidates", "a number of maps"},
                    {"--memory-limit", "megabytes"},
                    {"--time-limit", "seconds"},
                    {"-o", "a file name"}},
                   0, parsed))
        return false;
    generate::Settings& s = options.settings;
    // Each missing required option is named by itself, the first one found.
    for (const char* needed : {"--size", "--boxes", "-o"}) {
        if (!parsed.has(needed)) {
            fail("generate needs %s (see 'tarvo-pack generate --help')", needed);
            return false;
        }
    }
    if (!parseSize(parsed.value("--size"), s.width, s.height)) return false;
    long long value = 0;
    // At most kMaxTargets boxes, since each box needs its own target.
    if (!parseWhole("--boxes", parsed.value("--boxes"), 1, kMaxTargets, value)) return false;
    s.boxes = int(value);
    if (parsed.has("--players")) {
        if (!parseWhole("--players", parsed.value("--players"), 1, kMaxPlayers, value))
            return false;
        s.players = int(value);
    }
    if (parsed.has("--features")) {
        std::string error;
        if (!generate::parseFeatures(parsed.value("--features"), s.features, error)) {
            fail("--features: %s", error.c_str());
            return false;
        }
    }
    if (parsed.has("--count")) {
        if (!parseWhole("--count", parsed.value("--count"), 1, generate::kMaxCount, value))
            return false;
        options.count = int(value);
    }
    // Seed 0 is allowed; the upper bound is cast so it compares within long long.
    if (parsed.has("--seed")) {
        if (!parseWhole("--seed", parsed.value("--seed"), 0,
                        static_cast<long long>(generate::kMaxSeed), value))
            return false;
        s.seed = std::uint64_t(value);
    }
    if (parsed.has("--min-turns")) {
        if (!parseWhole("--min-turns", parsed.value("--min-turns"), 1, generate::kMaxMinTurns,
                        value))
            return false;
        s.minTurns = int(value);
    }
    if (parsed.has("--candidates")) {
        if (!parseWhole("--candidates", parsed.value("--candidates"), 1, generate::kMaxCandidates,
                        value))
            return false;
        s.candidates = int(value);
    }
    if (parsed.has("--memory-limit")) {
        if (!parseWhole("--memory-limit", parsed.value("--memory-limit"), 1,
                        static_cast<long long>(generate::kMaxSolverMegabytes), value))
            return false;
        // Megabytes to bytes: 24 becomes 24 << 20 = 25165824.
        s.solverBytes = std::size_t(value) << 20;
    }
    if (parsed.has("--time-limit")) {
        // The time limit may have a fraction, so it is parsed with strtod, which also takes forms
        // like 1e3.
        char* end = nullptr;
        std::string text = parsed.value("--time-limit");
        options.seconds = std::strtod(text.c_str(), &end);
        // The negated range test also refuses NaN, whose comparisons are all false; *end catches
        // trailing text.
        if (text.empty() || *end != 0 || !(options.seconds >= 0.001 && options.seconds <= 1e7)) {
            fail("--time-limit takes a number of seconds from 0.001 to 1e7, not '%s'",
                 text.c_str());
            return false;
        }
    }
    options.out = parsed.value("-o");
    // The output must be a name isTextPack accepts, since generate writes only the text form.
    if (!isTextPack(options.out)) {
        fail("-o names the text pack to write: a name ending in .txt, not '%s'",
             options.out.c_str());
        return false;
    }
    // settingsProblem judges the options together, catching combinations each range above allows.
    // Its message is put after the size and box count.
    std::string problem = generate::settingsProblem(s);
    if (!problem.empty()) {
        fail("--size %dx%d with --boxes %d: %s", s.width, s.height, s.boxes, problem.c_str());
        return false;
    }
    return true;
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Takes values by copy so sorting leaves the caller's order alone. For an even count it picks the
// upper middle: {3, 5, 7, 9} gives index 2, which is 7.
int median(std::vector<int> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int runGenerate(const Args& args) {
    GenerateOptions options;
    // Host and settings go to their reset state before options are read or maps made, so each run
    // starts from the same state.
    host::reset();
    resetSettings();
    if (!parseOptions(args, options)) return kExitBad;
    const generate::Settings& s = options.settings;
    // The progress line is drawn only when standard error is a terminal; redirected output gets
    // only the summary lines.
    bool terminal = isatty(STDERR_FILENO) != 0;
    Clock::time_point start = Clock::now();
    // The deadline is shared by the progress callback and makePack.
    auto secondsLeft = [&] { return options.seconds - secondsSince(start); };

    // Redraws one line in place: \r returns to its start and \033[K clears what is left of the
    // older, longer text. p.map counts from 0, so it is shown plus 1. Returning false once the
    // time is spent asks makePack to stop.
    auto keepGoing = [&](const generate::Progress& p) {
        if (terminal) {
            std::fprintf(stderr,
                         "\r  map %d of %d: %d drawn, %d judged by the solver, %d good  "
                         "%.1f s\033[K",
                         p.map + 1, options.count, p.drawn, p.judged, p.kept, secondsSince(start));
        }
        return secondsLeft() > 0;
    };
    generate::Pack pack = generate::makePack(s, options.count, keepGoing, secondsLeft);
    // Clears the progress line so the summary starts on a clean line.
    if (terminal) std::fputs("\r\033[K", stderr);
    const std::vector<generate::Made>& maps = pack.maps;
    const generate::Progress& why = pack.totals;
    // Every fault is printed before giving up, and nothing is written: a pack with a map the check
    // warns about is never produced.
    for (const std::string& fault : pack.faults) fail("generated map: %s", fault.c_str());
    if (!pack.faults.empty()) {
        fail("the generator made a map that the check does not pass: please report this");
        return kExitBad;
    }
    const std::string& text = pack.text;
    std::string error;
    // Written even when the time limit stopped the run, holding the maps made so far.
    if (!writeWholeFile(options.out, text.data(), text.size(), error)) {
        fail("%s: %s", options.out.c_str(), error.c_str());
        return kExitBad;
    }

    std::vector<int> turns;
    int proven = 0;
    for (const generate::Made& m : maps) {
        // Turns are counted as the number of moves in the stored solution.
        turns.push_back(int(m.moves.size()));
        // proven is added as 0 or 1, counting the maps whose solution is proven shortest.
        proven += m.proven;
    }
    std::fprintf(stderr, "%s: %zu of %d maps", options.out.c_str(), maps.size(), options.count);
    // The turn figures are printed only for a non-empty list, since max_element on an empty one
    // returns end, which cannot be read.
    if (!maps.empty()) {
        std::fprintf(stderr,
                     ", solutions of %d turns (median) and %d (longest), %d proven shortest",
                     median(turns), *std::max_element(turns.begin(), turns.end()), proven);
    }
    std::fprintf(stderr,
                 "; %d candidates drawn, %d judged by the solver (passed over: %d unsolved "
                 "within the budget, %d too short, %d with no box making way, %d warned of "
                 "by check); %.1f s\n",
                 why.drawn, why.judged, why.unsolved, why.tooShort, why.oneRun, why.warned,
                 secondsSince(start));
    // timeNet counts candidates passed over near the solver's time safety net, the only count that
    // depends on machine speed.
    if (why.timeNet > 0) {
        std::fprintf(stderr,
                     "%d candidates came near the solver's time safety net and were passed "
                     "over: another machine may keep other maps\n",
                     why.timeNet);
    }
    // The time-limit status is returned only after the file and summary are written.
    if (pack.stopped) {
        std::fprintf(stderr,
                     "the time limit of %g s stopped it; the maps made so far are written\n",
                     options.seconds);
        return kExitTimeLimit;
    }
    return kExitMade;
}
