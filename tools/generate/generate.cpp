#include "generate.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

#include "board/chunk.h"
#include "board/gridchars.h"
#include "board/loader.h"
#include "board/pack.h"
#include "host/keys.h"
#include "rules/start.h"
#include "rules/turn.h"
#include "screen.h"
#include "solver/solver.h"
#include "solver/tuning.h"
#include "textpack.h"

namespace generate {

namespace {

constexpr const char* kTitle = "Generated";
constexpr const char* kAuthor = "tarvo-pack";

// The backward search stops after this many states and keeps the farthest seen.
constexpr std::size_t kPullStates = 60000;

// Random numbers from a seed: splitmix64, the same on every machine and compiler.
class Rng {
  public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 to n - 1; n > 0.
    int below(int n) { return int(next() % std::uint64_t(n)); }
    // Whether an event of chance percent / 100 happens.
    bool chance(int percent) { return below(100) < percent; }
    template <typename T> const T& pick(const std::vector<T>& from) {
        return from[std::size_t(below(int(from.size())))];
    }

  private:
    std::uint64_t state_;
};

std::uint64_t mix(std::uint64_t a, std::uint64_t b) {
    return Rng(a * 0x100000001B3ull ^ (b + 0x632BE59BD9B4E019ull)).next();
}

constexpr int kSteps = 4;

// A board being made: cell bytes as a text pack writes them (start markers included).
struct Board {
    int width = 0, height = 0;
    std::vector<std::uint8_t> cells;

    int size() const { return width * height; }
    // The cell one step from cell in direction d (0 up, 1 down, 2 left, 3 right), or -1.
    int step(int cell, int d) const {
        int column = cell % width, row = cell / width;
        switch (d) {
        case 0: --row; break;
        case 1: ++row; break;
        case 2: --column; break;
        default: ++column; break;
        }
        if (column < 0 || column >= width || row < 0 || row >= height) return -1;
        return row * width + column;
    }
    bool border(int cell) const {
        int column = cell % width, row = cell / width;
        return column == 0 || row == 0 || column == width - 1 || row == height - 1;
    }
    bool is(int cell, std::uint8_t byte) const {
        return cell >= 0 && cells[std::size_t(cell)] == byte;
    }
};

// The plain room: walls, floor and targets, and where the boxes stand.
struct Room {
    Board board;
    std::vector<int> targets;
    int exit = -1;          // the closed exit, in the outer wall
    int exitNeighbour = -1; // the floor cell in front of it
};

// Cells reachable from from over floor and targets that hold no box.
std::vector<int> flood(const Board& b, const std::vector<bool>& blocked, int from) {
    std::vector<int> seen;
    if (from < 0 || blocked[std::size_t(from)]) return seen;
    std::vector<bool> in(std::size_t(b.size()), false);
    in[std::size_t(from)] = true;
    seen.push_back(from);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        for (int d = 0; d < kSteps; ++d) {
            int n = b.step(seen[i], d);
            if (n < 0 || in[std::size_t(n)] || blocked[std::size_t(n)]) continue;
            in[std::size_t(n)] = true;
            seen.push_back(n);
        }
    }
    return seen;
}

std::vector<bool> walls(const Board& b) {
    std::vector<bool> blocked(std::size_t(b.size()));
    for (int j = 0; j < b.size(); ++j) blocked[std::size_t(j)] = b.cells[std::size_t(j)] == Wall;
    return blocked;
}

// A room of width x height: random walls inside the outer wall, the largest connected
// floor kept, targets on it and a closed exit in the outer wall. False when the draw
// gives too little floor.
bool drawRoom(Rng& rng, const Settings& s, Room& room) {
    Board& b = room.board;
    b.width = s.width;
    b.height = s.height;
    b.cells.assign(std::size_t(b.size()), Wall);
    int density = 10 + rng.below(20);
    for (int j = 0; j < b.size(); ++j) {
        if (!b.border(j) && !rng.chance(density)) b.cells[std::size_t(j)] = Floor;
    }
    // Keep the largest floor area.
    std::vector<bool> blocked = walls(b);
    std::vector<bool> done(std::size_t(b.size()), false);
    std::vector<int> largest;
    for (int j = 0; j < b.size(); ++j) {
        if (blocked[std::size_t(j)] || done[std::size_t(j)]) continue;
        std::vector<int> area = flood(b, blocked, j);
        for (int c : area) done[std::size_t(c)] = true;
        if (area.size() > largest.size()) largest = area;
    }
    std::vector<bool> keep(std::size_t(b.size()), false);
    for (int c : largest) keep[std::size_t(c)] = true;
    for (int j = 0; j < b.size(); ++j) {
        if (!keep[std::size_t(j)]) b.cells[std::size_t(j)] = Wall;
    }
    int need = 2 * s.boxes + s.players + 6;
    if (int(largest.size()) < need) return false;
    // Targets anywhere on the floor but in front of the exit.
    std::vector<int> exits;
    for (int j = 0; j < b.size(); ++j) {
        if (!b.border(j)) continue;
        for (int d = 0; d < kSteps; ++d) {
            int n = b.step(j, d);
            if (n >= 0 && !b.border(n) && b.is(n, Floor)) exits.push_back(j);
        }
    }
    if (exits.empty()) return false;
    room.exit = rng.pick(exits);
    for (int d = 0; d < kSteps; ++d) {
        int n = b.step(room.exit, d);
        if (n >= 0 && !b.border(n) && b.is(n, Floor)) room.exitNeighbour = n;
    }
    b.cells[std::size_t(room.exit)] = ClosedExit;
    std::vector<int> floor;
    for (int c : largest) {
        if (c != room.exitNeighbour) floor.push_back(c);
    }
    room.targets.clear();
    while (int(room.targets.size()) < s.boxes) {
        int c = rng.pick(floor);
        if (b.is(c, Target)) continue;
        b.cells[std::size_t(c)] = Target;
        room.targets.push_back(c);
    }
    std::sort(room.targets.begin(), room.targets.end());
    return true;
}

// A state of the backward search: the boxes (sorted) and the smallest cell of the
// player's area.
struct Pulled {
    std::vector<int> boxes;
    int player = -1;
    int pulls = 0;
    int runs = 0;  // runs of pulls of one box on the way here
    int last = -1; // where the box pulled last stands
};

std::string keyOf(const std::vector<int>& boxes, int player) {
    std::string key;
    for (int c : boxes) key += {char(c & 0xFF), char(c >> 8)};
    key += {char(player & 0xFF), char(player >> 8)};
    return key;
}

// Searches backwards from the solved room, the player pulling boxes off their targets
// (the push of a box played in reverse), breadth first, and returns the state farthest
// in pulls with no box on a target, where possible one whose way back took more runs of
// pulls than there are boxes (a box that had to make way for another). Only a guess at
// a good start: the solver judges it.
bool pullFarthest(const Room& room, Pulled& best) {
    const Board& b = room.board;
    std::vector<bool> wall = walls(b);
    wall[std::size_t(room.exit)] = true;
    auto blockedBy = [&](const std::vector<int>& boxes) {
        std::vector<bool> blocked = wall;
        for (int c : boxes) blocked[std::size_t(c)] = true;
        return blocked;
    };
    auto normal = [&](const std::vector<bool>& blocked, int cell) {
        std::vector<int> area = flood(b, blocked, cell);
        return *std::min_element(area.begin(), area.end());
    };
    std::vector<Pulled> queue;
    std::unordered_set<std::string> seen;
    {
        Pulled start{room.targets, -1, 0};
        start.player = normal(blockedBy(start.boxes), room.exitNeighbour);
        seen.insert(keyOf(start.boxes, start.player));
        queue.push_back(start);
    }
    std::vector<bool> target(std::size_t(b.size()), false);
    for (int t : room.targets) target[std::size_t(t)] = true;
    best = Pulled{};
    for (std::size_t i = 0; i < queue.size() && seen.size() < kPullStates; ++i) {
        Pulled at = queue[i];
        bool offTargets = std::none_of(at.boxes.begin(), at.boxes.end(),
                                       [&](int c) { return target[std::size_t(c)]; });
        auto better = [&](const Pulled& a, const Pulled& than) {
            bool aWays = a.runs > int(a.boxes.size()),
                 thanWays = than.runs > int(than.boxes.size());
            if (aWays != thanWays) return aWays;
            if (a.pulls != than.pulls) return a.pulls > than.pulls;
            return a.runs > than.runs;
        };
        if (offTargets && (best.pulls == 0 || better(at, best))) best = at;
        std::vector<bool> blocked = blockedBy(at.boxes);
        std::vector<int> area = flood(b, blocked, at.player);
        std::vector<bool> inArea(std::size_t(b.size()), false);
        for (int c : area) inArea[std::size_t(c)] = true;
        for (std::size_t k = 0; k < at.boxes.size(); ++k) {
            for (int d = 0; d < kSteps; ++d) {
                // The player stands beside the box and steps away, taking it along.
                int back = d ^ 1; // up-down and left-right pair up
                int stand = b.step(at.boxes[k], back);
                if (stand < 0 || !inArea[std::size_t(stand)]) continue;
                int to = b.step(stand, back);
                if (to < 0 || blocked[std::size_t(to)]) continue;
                Pulled next = at;
                next.runs += at.boxes[k] != at.last;
                next.last = stand;
                next.boxes[k] = stand;
                std::sort(next.boxes.begin(), next.boxes.end());
                std::vector<bool> after = blockedBy(next.boxes);
                next.player = normal(after, to);
                next.pulls = at.pulls + 1;
                if (seen.insert(keyOf(next.boxes, next.player)).second) queue.push_back(next);
            }
        }
    }
    return best.pulls > 0;
}

// Free floor: no box, no target, no player, not in front of the exit.
std::vector<int> freeFloor(const Board& b, int exitNeighbour) {
    std::vector<int> cells;
    for (int j = 0; j < b.size(); ++j) {
        if (b.is(j, Floor) && j != exitNeighbour) cells.push_back(j);
    }
    return cells;
}

// Whether cell lies in a passage: walls on both sides across it.
int passage(const Board& b, int cell) {
    auto closed = [&](int d) {
        int n = b.step(cell, d);
        return n < 0 || b.is(n, Wall);
    };
    if (closed(0) && closed(1) && !closed(2) && !closed(3)) return 1; // left to right
    if (closed(2) && closed(3) && !closed(0) && !closed(1)) return 2; // up and down
    return 0;
}

// Puts the feature cells on the board. False when the board has no room for one.
bool addFeatures(Rng& rng, const Settings& s, Board& b, int exitNeighbour) {
    auto take = [&](std::uint8_t byte) {
        std::vector<int> cells = freeFloor(b, exitNeighbour);
        if (cells.empty()) return -1;
        int c = rng.pick(cells);
        b.cells[std::size_t(c)] = byte;
        return c;
    };
    // Walls inside the outer wall that border floor, and outer walls that do.
    auto wallsBy = [&](bool outer) {
        std::vector<int> cells;
        for (int j = 0; j < b.size(); ++j) {
            if (!b.is(j, Wall) || b.border(j) != outer) continue;
            for (int d = 0; d < kSteps; ++d) {
                int n = b.step(j, d);
                if (n >= 0 && !b.border(n) && (b.cells[std::size_t(n)] & kTileMask) != Wall) {
                    cells.push_back(j);
                    break;
                }
            }
        }
        return cells;
    };
    if (s.features & kKeysAndDoors) {
        int colour = rng.below(4);
        std::vector<int> doors;
        for (int c : freeFloor(b, -1)) {
            if (passage(b, c) != 0) doors.push_back(c);
        }
        // The door may also stand before the exit, where every player must pass it.
        if (rng.chance(40) || doors.empty()) doors = {exitNeighbour};
        int door = rng.pick(doors);
        int code = DoorRedA + 2 * colour + (passage(b, door) == 1 ? 1 : 0);
        b.cells[std::size_t(door)] = std::uint8_t(code);
        if (take(std::uint8_t(RedKey + colour)) < 0) return false;
    }
    if (s.features & kDiamonds) {
        for (int n = 1 + rng.below(3); n > 0; --n) {
            if (take(Diamond) < 0) return false;
        }
    }
    if (s.features & kHoles) {
        for (int n = 1 + rng.below(3); n > 0; --n) {
            std::vector<int> inner = wallsBy(false);
            if (!inner.empty() && rng.chance(50)) {
                b.cells[std::size_t(rng.pick(inner))] = Hole;
            } else if (take(Hole) < 0) {
                return false;
            }
        }
    }
    if (s.features & kCrumbling) {
        for (int n = 2 + rng.below(4); n > 0; --n) {
            if (take(CrumblingFloor) < 0) return false;
        }
    }
    if (s.features & kConveyors) {
        // A straight run of one to three conveyors over free floor, ending before a cell
        // that is no wall.
        std::vector<int> cells = freeFloor(b, exitNeighbour);
        if (cells.empty()) return false;
        int from = rng.pick(cells), d = rng.below(kSteps), length = 1 + rng.below(3);
        std::vector<int> run;
        for (int c = from;
             int(run.size()) < length && c >= 0 && b.is(c, Floor) && c != exitNeighbour;
             c = b.step(c, d))
            run.push_back(c);
        int end = b.step(run.back(), d);
        while (!run.empty() && (end < 0 || b.is(end, Wall) || b.is(end, ClosedExit))) {
            run.pop_back();
            end = run.empty() ? -1 : b.step(run.back(), d);
        }
        if (run.empty()) return false;
        static constexpr std::uint8_t kConveyor[kSteps] = {ConveyorUp, ConveyorDown, ConveyorLeft,
                                                           ConveyorRight};
        for (int c : run) b.cells[std::size_t(c)] = kConveyor[d];
    }
    if (s.features & kLasers) {
        std::vector<int> cells = wallsBy(rng.chance(50));
        if (cells.empty()) cells = wallsBy(true);
        if (cells.empty()) return false;
        b.cells[std::size_t(rng.pick(cells))] = LaserEmitter;
    }
    return true;
}

// One candidate map: a room, its boxes pulled far from their targets, players and
// features. False when the draw gives none.
bool drawCandidate(Rng& rng, const Settings& s, Board& board) {
    Room room;
    if (!drawRoom(rng, s, room)) return false;
    Pulled start;
    if (!pullFarthest(room, start)) return false;
    board = room.board;
    for (int c : start.boxes) board.cells[std::size_t(c)] |= kBox;
    std::vector<bool> blocked = walls(board);
    blocked[std::size_t(room.exit)] = true;
    for (int c : start.boxes) blocked[std::size_t(c)] = true;
    std::vector<int> area = flood(board, blocked, start.player);
    std::sort(area.begin(), area.end());
    int player = rng.pick(area);
    board.cells[std::size_t(player)] |= kStartMarker;
    if (!addFeatures(rng, s, board, room.exitNeighbour)) return false;
    for (int more = 1; more < s.players; ++more) {
        std::vector<int> cells = freeFloor(board, -1);
        if (cells.empty()) return false;
        board.cells[std::size_t(rng.pick(cells))] = kStartMarker | Floor;
    }
    return true;
}

std::string mapName(const Settings& s, int index) {
    return "Seed " + std::to_string(s.seed) + ", " + std::to_string(index + 1);
}

std::string mapSection(const Settings& s, int index, const Made& m) {
    std::string text;
    char comment[200];
    std::snprintf(comment, sizeof comment,
                  "; %d turns, %d pushes, %s; the solver expanded %llu states\n",
                  int(m.moves.size()), m.pushes,
                  m.proven ? "proven shortest"
                           : ("not proven shortest (no solution has fewer than " +
                              std::to_string(m.lowerBound) + " turns)")
                                 .c_str(),
                  static_cast<unsigned long long>(m.expanded));
    text += comment;
    text += textpack::mapText(index + 1, mapName(s, index), m.width, m.height, m.cells.data());
    text += textpack::solutionLine(m.moves);
    return text;
}

std::string header(std::string_view commandLine) {
    std::string text = "; Made by " + std::string(commandLine) +
                       "\n; The same options make the same maps, byte for byte.\n";
    return text + textpack::nameLine("Title:", kTitle) + textpack::nameLine("Author:", kAuthor);
}

// Pushes of a solution, and the runs of pushes of one box (a run ends when the player
// turns to another box or comes back to the same one from elsewhere).
void countPushes(const MapState& start, const RuleState& rules, const std::string& moves,
                 int& pushes, int& runs) {
    MapState board = start, undo = start;
    RuleState state = rules;
    pushes = runs = 0;
    int lastTo = -1;
    for (char ch : moves) {
        std::uint16_t key = KeyNone;
        keyFromMoveChar(ch, key);
        int from = board.playerPos[board.activePlayer];
        MapState before = board;
        if (playTurn(board, undo, state, key, kNoPack) != kRunning) break;
        int to = board.activePlayer < kMaxPlayers ? board.playerPos[board.activePlayer] : -1;
        if (from < 0 || to < 0 || to == from || !(before.cells[std::size_t(to)] & kBox)) continue;
        ++pushes;
        if (to != lastTo) ++runs;
        lastTo = to + (to - from);
    }
}

struct Verdict {
    enum { Unsolved, Short, OneRun, Warned, Kept } how = Unsolved;
    bool kept = false;
    bool timeNet = false; // the solver came near its time: passed over
    bool stop = false;    // the caller's time limit came so near that the verdict is unsure
    Made made;
};

// A solve that ends within this share of its time reached none of the solver's
// deadlines, so its result is the same on any machine; one that takes longer may not be.
constexpr double kSureShare = 0.24;
// The solver's first deadlines: the end of the narrow looks of a search for the shortest
// solution, and the end of the shortening of a solution found at once.
static_assert(kSureShare < tuning::kFirstLookShare * tuning::kNarrowShare &&
                  kSureShare < tuning::kShortenShare,
              "a solve that counts as sure must end before the solver's first deadline");

Verdict judge(const Settings& s, int index, const Board& b, const SecondsLeft& secondsLeft) {
    Verdict v;
    Made& m = v.made;
    m.width = b.width;
    m.height = b.height;
    m.cells = b.cells;
    std::string text = header("") + "\n" +
                       textpack::mapText(1, mapName(s, index), b.width, b.height, b.cells.data());
    textpack::Compiled compiled = textpack::compile(text);
    if (!compiled.errors.empty()) return v;
    {
        MapState start{}, undo{};
        scanPack(start, compiled.bytes);
        RuleState rules{};
        if (startMap(start, undo, rules, compiled.bytes, 1) != kLoadOk) return v;
        int minTurns = s.minTurns > 0 ? s.minTurns : defaultMinTurns(s);
        // Boxes that each go to their target in one run never had to make way for another.
        auto oneRun = [&](const std::string& moves) {
            int runs = 0;
            countPushes(start, rules, moves, m.pushes, runs);
            return s.boxes >= 2 && runs <= s.boxes;
        };
        // A quick look for any solution first: one too short or without a box making way
        // is no map worth the proof.
        SolveReport r;
        for (bool optimal : {false, true}) {
            double left = secondsLeft ? secondsLeft() : s.solverSeconds;
            SolveLimits limits;
            limits.seconds = std::max(0.001, std::min(s.solverSeconds, left));
            limits.memoryBytes = s.solverBytes;
            limits.jobs = 1;
            r = solveMap(start, rules, optimal, limits);
            bool nearClock = r.seconds >= limits.seconds * kSureShare ||
                             r.status == SolveStatus::TimeLimit ||
                             r.stoppedBy == SolveStatus::TimeLimit;
            if (nearClock && left < s.solverSeconds) {
                v.stop = true;
                return v;
            }
            v.timeNet = nearClock;
            v.how = Verdict::Unsolved;
            if (r.status != SolveStatus::Solved || v.timeNet) return v;
            // The shortest solution is no longer than any.
            v.how = Verdict::Short;
            if (int(r.moves.size()) < minTurns) return v;
            v.how = Verdict::OneRun;
            if (oneRun(r.moves)) return v;
        }
        m.moves = r.moves;
        m.proven = r.proven && !r.undoLeftOut;
        m.lowerBound = r.lowerBound;
        m.expanded = r.expanded;
    }
    text += textpack::solutionLine(m.moves);
    check::Report report = check::checkText(text);
    v.kept = report.compiled && report.diagnostics.empty();
    v.how = v.kept ? Verdict::Kept : Verdict::Warned;
    return v;
}

// Which is the harder of two maps: the longer solution, then the larger search.
bool harder(const Made& a, const Made& b) {
    if (a.moves.size() != b.moves.size()) return a.moves.size() > b.moves.size();
    return a.expanded > b.expanded;
}

struct Name {
    const char* name;
    unsigned feature;
};
constexpr Name kNames[] = {
    {"holes", kHoles},         {"diamonds", kDiamonds},   {"keys", kKeysAndDoors},
    {"doors", kKeysAndDoors},  {"conveyors", kConveyors}, {"lasers", kLasers},
    {"crumbling", kCrumbling},
};
constexpr unsigned kAllFeatures =
    kHoles | kDiamonds | kKeysAndDoors | kConveyors | kLasers | kCrumbling;

} // namespace

bool parseFeatures(std::string_view list, unsigned& features, std::string& error) {
    features = 0;
    std::size_t at = 0;
    while (at <= list.size()) {
        std::size_t comma = list.find(',', at);
        if (comma == std::string_view::npos) comma = list.size();
        std::string_view word = list.substr(at, comma - at);
        at = comma + 1;
        if (word == "none") continue;
        if (word == "all") {
            features |= kAllFeatures;
            continue;
        }
        bool known = false;
        for (const Name& n : kNames) {
            if (word == n.name) {
                features |= n.feature;
                known = true;
            }
        }
        if (!known) {
            error = "unknown feature '" + std::string(word) +
                    "' (holes, diamonds, keys, conveyors, lasers, crumbling, all, none)";
            return false;
        }
    }
    return true;
}

std::string featureNames(unsigned features) {
    std::string names;
    for (const Name& n : kNames) {
        if (!(features & n.feature) || std::string_view(n.name) == "doors") continue;
        names += (names.empty() ? "" : ",") + std::string(n.name);
    }
    return names.empty() ? "none" : names;
}

int defaultMinTurns(const Settings& s) {
    return 8 * s.boxes + 4 * (s.players - 1);
}

std::string settingsProblem(const Settings& s) {
    if (s.width < 5 || s.height < 5) return "the board needs at least 5 x 5 cells";
    if (s.width > 255 || s.height > 255 || s.width * s.height > kMaxCells)
        return std::to_string(s.width * s.height) + " cells; the game loads at most " +
               std::to_string(kMaxCells);
    if (s.boxes < 1) return "a map needs at least one box";
    if (s.boxes > kMaxTargets)
        return std::to_string(s.boxes) + " targets; the game has at most " +
               std::to_string(kMaxTargets);
    if (s.players < 1 || s.players > kMaxPlayers) return "players: 1 to 4";
    if (s.minTurns < 0 || s.minTurns > kMaxMinTurns)
        return "the fewest turns: 1 to " + std::to_string(kMaxMinTurns);
    if (s.candidates < 1 || s.candidates > kMaxCandidates)
        return "candidates: 1 to " + std::to_string(kMaxCandidates);
    if (s.seed > kMaxSeed) return "a seed is 0 to " + std::to_string(kMaxSeed);
    if (s.solverBytes < (std::size_t(1) << 20) || (s.solverBytes >> 20) > kMaxSolverMegabytes)
        return "the solver's memory: 1 to " + std::to_string(kMaxSolverMegabytes) + " MB";
    int inside = (s.width - 2) * (s.height - 2);
    if (2 * s.boxes + s.players + 6 > inside)
        return std::to_string(s.boxes) + " boxes and " + std::to_string(s.players) +
               " player(s) need more room than " + std::to_string(inside) +
               " cells inside the outer wall";
    if (!check::boardFitsScreen(s.width, s.height))
        return "a board of " + std::to_string(s.width) + " x " + std::to_string(s.height) +
               " cells does not fit the playing screen";
    return "";
}

bool makeMap(const Settings& s, int index, const KeepGoing& keepGoing,
             const SecondsLeft& secondsLeft, Made& made, Progress& progress) {
    progress = Progress{};
    progress.map = index;
    std::uint64_t mapSeed = mix(s.seed, std::uint64_t(index));
    bool have = false;
    for (std::uint64_t k = 0;; ++k) {
        if (!keepGoing(progress)) return false;
        Rng rng(mix(mapSeed, k));
        ++progress.drawn;
        Board board;
        if (!drawCandidate(rng, s, board)) continue;
        ++progress.judged;
        Verdict v = judge(s, index, board, secondsLeft);
        if (v.stop) return false;
        progress.timeNet += v.timeNet;
        progress.unsolved += v.how == Verdict::Unsolved && !v.timeNet;
        progress.tooShort += v.how == Verdict::Short;
        progress.oneRun += v.how == Verdict::OneRun;
        progress.warned += v.how == Verdict::Warned;
        if (!v.kept) continue;
        ++progress.kept;
        if (!have || harder(v.made, made)) made = v.made;
        have = true;
        if (progress.kept >= s.candidates) break;
    }
    made.candidates = progress.drawn;
    return true;
}

std::string commandLine(const Settings& s, int count) {
    int minTurns = s.minTurns > 0 ? s.minTurns : defaultMinTurns(s);
    return "tarvo-pack generate --size " + std::to_string(s.width) + "x" +
           std::to_string(s.height) + " --boxes " + std::to_string(s.boxes) + " --players " +
           std::to_string(s.players) + " --features " + featureNames(s.features) + " --count " +
           std::to_string(count) + " --seed " + std::to_string(s.seed) + " --min-turns " +
           std::to_string(minTurns) + " --candidates " + std::to_string(s.candidates) +
           " --memory-limit " + std::to_string(s.solverBytes >> 20);
}

Pack makePack(const Settings& s, int count, const KeepGoing& keepGoing,
              const SecondsLeft& secondsLeft) {
    Pack pack;
    Progress& sum = pack.totals;
    for (int index = 0; index < count && !pack.stopped; ++index) {
        Made made;
        Progress p;
        bool ok = makeMap(s, index, keepGoing, secondsLeft, made, p);
        sum.map = index;
        sum.drawn += p.drawn;
        sum.judged += p.judged;
        sum.kept += p.kept;
        sum.timeNet += p.timeNet;
        sum.unsolved += p.unsolved;
        sum.tooShort += p.tooShort;
        sum.oneRun += p.oneRun;
        sum.warned += p.warned;
        if (ok)
            pack.maps.push_back(made);
        else
            pack.stopped = true;
    }
    pack.text = packText(s, pack.maps, commandLine(s, count));
    // The promise, kept once more on the pack as a whole.
    check::Report report = check::checkText(pack.text);
    if (!report.compiled) pack.faults.push_back("the pack does not compile");
    for (const check::Diagnostic& d : report.diagnostics) pack.faults.push_back(d.message);
    return pack;
}

std::string packText(const Settings& s, const std::vector<Made>& maps,
                     std::string_view commandLine) {
    std::vector<std::string> sections = {header(commandLine)};
    for (std::size_t i = 0; i < maps.size(); ++i)
        sections.push_back(mapSection(s, int(i), maps[i]));
    return textpack::joinSections(sections);
}

} // namespace generate
