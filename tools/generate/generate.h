// New maps from the machine: rooms drawn at random from a seed, boxes pulled off their
// targets to a start far from the solved board, the game's cells of a chosen feature set
// added, and every map judged by the solver and the check of a pack. The same settings
// give the same maps, byte for byte: nothing here reads a clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"

namespace generate {

// Cells besides walls, floor, boxes and targets that a map may hold.
enum Feature : unsigned {
    kHoles = 1u << 0,
    kDiamonds = 1u << 1,
    kKeysAndDoors = 1u << 2,
    kConveyors = 1u << 3,
    kLasers = 1u << 4,
    kCrumbling = 1u << 5,
};

// Reads a comma-separated list of feature names (holes, diamonds, keys or doors,
// conveyors, lasers, crumbling; "none" or "all"); false, with the reason, for a name that
// is none of them.
bool parseFeatures(std::string_view list, unsigned& features, std::string& error);
// The names of a feature set, comma-separated in the order above; "none" when empty.
std::string featureNames(unsigned features);

// The ranges of the settings that the command's options and the editor's form share.
constexpr int kMaxMinTurns = 100000;
constexpr int kMaxCandidates = 100;
constexpr int kMaxCount = 255; // maps in one pack
constexpr std::uint64_t kMaxSeed = 999999999999999999ull;
// The solver's memory for one candidate, in megabytes: what a size_t counts.
constexpr std::size_t kMaxSolverMegabytes = sizeof(std::size_t) > 4 ? std::size_t(1) << 20 : 3072;

struct Settings {
    int width = 9; // cells, the outer wall included
    int height = 8;
    int boxes = 3; // and as many targets
    int players = 1;
    unsigned features = 0;
    int minTurns = 0; // a map's solution takes at least this many turns; 0: defaultMinTurns
    std::uint64_t seed = 1;
    int candidates = 3; // maps made and judged for each one kept: the hardest is kept
    // The solver's budget for one candidate: the memory of its tables, which (with one
    // thread) it fills the same way on every machine. The time is a safety net only: a
    // candidate whose solve takes nearly a quarter of it or more may come out otherwise on another
    // machine, so it is passed over and counted (Progress::timeNet).
    std::size_t solverBytes = std::size_t(24) << 20;
    double solverSeconds = 300;
};

// A floor of a few turns a box (and a walk for each further player).
int defaultMinTurns(const Settings& settings);

// Why settings cannot give a map (a board too small for its boxes, too many cells, a board
// off the playing screen, a setting out of its range ...), or "" when they can.
std::string settingsProblem(const Settings& settings);

// A map that was kept.
struct Made {
    int width = 0, height = 0;
    std::vector<std::uint8_t> cells;
    std::string moves;          // its solution
    bool proven = false;        // moves is a shortest solution, proven so
    int lowerBound = 0;         // no solution is shorter
    std::uint64_t expanded = 0; // states the solver expanded to judge it
    int pushes = 0;
    int candidates = 0; // candidates drawn until this map was kept (all, kept or not)
};

// What a search for one map has done so far.
struct Progress {
    int map = 0;     // index, from 0
    int drawn = 0;   // candidates drawn
    int judged = 0;  // of them handed to the solver
    int kept = 0;    // of them good enough
    int timeNet = 0; // of them passed over because the solver came near its safety net
    // Why the others were passed over:
    int unsolved = 0; // no solution found within the solver's budget
    int tooShort = 0; // fewer turns than the floor
    int oneRun = 0;   // each box went to its target in one run of pushes
    int warned = 0;   // the check of a pack had something to say
};

// Called before every candidate; returning false stops the search (makeMap then fails).
using KeepGoing = std::function<bool(const Progress&)>;
// The seconds left to the caller's own time limit: the solver's safety net is cut to
// them, and when a candidate's solve comes near that cut, its verdict might depend on the
// machine: makeMap then stops as if keepGoing had said no.
using SecondsLeft = std::function<double()>;

// Makes map index (from 0) of the sequence the settings define: a deterministic function
// of the settings and index. The map kept passes the check with no diagnostic at all, its
// stored solution replayed.
// False when keepGoing, or the caller's time limit (secondsLeft), stopped it first: the
// maps made before are the same as in a run that goes on.
bool makeMap(const Settings& settings, int index, const KeepGoing& keepGoing,
             const SecondsLeft& secondsLeft, Made& made, Progress& progress);

// The text pack of maps made with settings: a comment naming the settings, title, author,
// and each map with a comment line (turns, proven shortest or not, states) and its
// Solution: line. commandLine is what made it, for the first comment.
std::string packText(const Settings& settings, const std::vector<Made>& maps,
                     std::string_view commandLine);

// The options that decide a pack of count maps, as the tarvo-pack command line that makes
// it again: the pack's first comment.
std::string commandLine(const Settings& settings, int count);

// A pack of maps as tarvo-pack generate writes it, whoever asks for it.
struct Pack {
    std::vector<Made> maps; // made, in order
    Progress totals;        // the counts of every map's search, summed
    bool stopped = false;   // keepGoing or the time limit stopped it before every map was made
    // The text pack of the maps made (packText with commandLine), checked once more as a
    // whole: faults lists what the check says of it, which is a fault of the generator.
    std::string text;
    std::vector<std::string> faults;
};

// Makes maps 0 to count - 1 of the sequence the settings define (valid settings, count
// from 1 to kMaxCount) into one text pack; keepGoing and secondsLeft as makeMap takes them.
// When stopped, the maps made are the first maps of a run that goes on.
Pack makePack(const Settings& settings, int count, const KeepGoing& keepGoing,
              const SecondsLeft& secondsLeft);

} // namespace generate
