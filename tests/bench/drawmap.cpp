// Measures the redraw after a turn, drawMap(0), beside the least work that redraw could
// do, on a map of the built-in pack, in instructions counted by callgrind:
//
//   build/bench_drawmap [MAP]            (default map 9; scripts/deps bench installs valgrind)
//
// runs itself once under callgrind, prints each figure beside its floor and their ratio,
// and the callgrind command it ran. The turns measured, in that one run:
//   idle  a turn without a key: the redraw, and as its floor the comparison of the board's
//         cell bytes with those drawn (a memcmp);
//   step  the first step of the player that changes the screen without moving a box;
//   push  the first step that pushes a box;
// the floor of a step or a push being the copy of the pixel rows of the cells whose
// pixels changed into the framebuffer, 24 rows of 24 bytes each.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "board/loader.h"
#include "board/pack.h"
#include "host/keyfilter.h"
#include "host/keys.h"
#include "host/settings.h"
#include "hostlib.h"
#include "rules/play.h"
#include "screen/board_view.h"
#include "screen/images.h"
#include "screen/palette.h"

extern char** environ;

namespace {

constexpr const char* kMeasured[] = {"measuredIdleRedraw", "measuredIdleFloor",
                                     "measuredStepRedraw", "measuredStepFloor",
                                     "measuredPushRedraw", "measuredPushFloor"};

// What the floors work on, set up outside the measured functions.
std::array<std::uint8_t, kMaxCells> drawnCells; // the cell bytes as last drawn
struct ChangedCell {
    int x, y;                                    // its top left corner on the screen
    std::array<std::uint8_t, kImageSize> pixels; // its new picture
};
std::vector<ChangedCell> changed;
volatile int sink;

} // namespace

extern "C" {
__attribute__((noinline)) void measuredIdleRedraw() {
    drawMap(0);
}
__attribute__((noinline)) void measuredIdleFloor() {
    sink = std::memcmp(map.cells.data(), drawnCells.data(), map.width * map.height);
}
__attribute__((noinline)) void copyChangedCells() {
    for (const ChangedCell& cell : changed) {
        std::uint8_t* to = host::framebuffer() + cell.y * host::kScreenWidth + cell.x;
        const std::uint8_t* from = cell.pixels.data();
        for (int row = 0; row < kImageSide; ++row, to += host::kScreenWidth, from += kImageSide)
            std::memcpy(to, from, kImageSide);
    }
}
__attribute__((noinline)) void measuredStepRedraw() {
    drawMap(0);
}
__attribute__((noinline)) void measuredStepFloor() {
    copyChangedCells();
}
__attribute__((noinline)) void measuredPushRedraw() {
    drawMap(0);
}
__attribute__((noinline)) void measuredPushFloor() {
    copyChangedCells();
}
}

namespace {

using Screen = std::vector<std::uint8_t>;

Screen screenNow() {
    const std::uint8_t* pixels = host::framebuffer();
    return Screen(pixels, pixels + host::kScreenWidth * host::kScreenHeight);
}

void playTurn(std::uint16_t key) {
    rccode = key;
    Play();
}

// The cells whose pixels differ between before and the screen now, with their new pixels.
void findChangedCells(const Screen& before) {
    changed.clear();
    BoardRect board = boardRect();
    const std::uint8_t* now = host::framebuffer();
    for (int index = 0; index < map.width * map.height; ++index) {
        ChangedCell cell;
        cell.x = board.x + kImageSide * (index % map.width);
        cell.y = board.y + kImageSide * (index / map.width);
        bool differs = false;
        for (int row = 0; row < kImageSide; ++row) {
            int at = (cell.y + row) * host::kScreenWidth + cell.x;
            std::memcpy(cell.pixels.data() + row * kImageSide, now + at, kImageSide);
            differs |= std::memcmp(now + at, before.data() + at, kImageSide) != 0;
        }
        if (differs) changed.push_back(cell);
    }
}

// Walks right, then down, left and up, eight turns each, until a step moves the player
// and a box (push) or the player alone (not push), then measures that step's redraw
// and floor; false when no such step came.
bool measureStep(bool push, void (*redraw)(), void (*floor)(), int& cellsChanged) {
    const std::uint16_t directions[] = {KeyRight, KeyDown, KeyLeft, KeyUp};
    for (int turn = 0; turn < 32 && doexit == 0; ++turn) {
        MapState start = map;
        Screen before = screenNow();
        std::uint16_t key = directions[turn / 8];
        playTurn(key);
        bool moved = map.playerPos != start.playerPos;
        bool boxMoved = false;
        for (int index = 0; index < map.width * map.height; ++index)
            boxMoved |= ((map.cells[index] ^ start.cells[index]) & kBox) != 0;
        if (!moved || boxMoved != push) {
            drawMap(0);
            continue;
        }
        redraw();
        findChangedCells(before);
        floor();
        cellsChanged = int(changed.size());
        return true;
    }
    return false;
}

// Runs the measured functions once each; meant to run under callgrind.
int measure(int number) {
    selectBuiltinPack();
    getGamefile_Info();
    if (startMap(number) != kLoadOk) {
        std::fprintf(stderr, "bench_drawmap: the built-in pack has no map %d\n", number);
        return 1;
    }
    loadPalette();
    settings.backgroundIndex = ColourBlack;
    drawMap(1);
    std::printf("map %d, %d x %d cells\n", number, map.width, map.height);

    std::memcpy(drawnCells.data(), map.cells.data(), kMaxCells);
    playTurn(KeyNone);
    measuredIdleRedraw();
    measuredIdleFloor();

    int stepCells = 0, pushCells = 0;
    if (!measureStep(false, measuredStepRedraw, measuredStepFloor, stepCells) ||
        !measureStep(true, measuredPushRedraw, measuredPushFloor, pushCells)) {
        std::fprintf(stderr, "bench_drawmap: no step or no push found on map %d\n", number);
        return 1;
    }
    std::printf("cells changed: step %d, push %d\n", stepCells, pushCells);
    return 0;
}

// The instructions of each measured function in the dumps of a callgrind run.
std::map<std::string, long long> readDumps(const std::string& prefix) {
    std::map<std::string, long long> cost;
    for (int n = 1;; ++n) {
        std::ifstream dump(prefix + "." + std::to_string(n));
        if (!dump) break;
        std::string line, name;
        const std::string trigger = "desc: Trigger: --dump-after=";
        while (std::getline(dump, line)) {
            if (line.rfind(trigger, 0) == 0) name = line.substr(trigger.size());
            if (line.rfind("totals: ", 0) == 0 && !name.empty())
                cost[name] = std::atoll(line.c_str() + 8);
        }
    }
    return cost;
}

// Runs this program's measure under callgrind and reports the figures.
int report(const std::string& number) {
    char folder[] = "/tmp/bench_drawmap.XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        std::perror("bench_drawmap: mkdtemp");
        return 1;
    }
    const std::string prefix = std::string(folder) + "/callgrind.out";
    // One pattern switches collection on inside every measured function; each of them
    // ends in a dump of its own.
    std::vector<std::string> args = {"valgrind",
                                     "-q",
                                     "--tool=callgrind",
                                     "--callgrind-out-file=" + prefix,
                                     "--collect-atstart=no",
                                     "--toggle-collect=measured*"};
    for (const char* name : kMeasured) args.push_back(std::string("--dump-after=") + name);
    char self[4096];
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return 1;
    self[length] = '\0';
    args.insert(args.end(), {self, "--measure", number});
    std::string command;
    for (const std::string& arg : args) command += (command.empty() ? "" : " ") + arg;
    std::printf("%s\n", command.c_str());
    std::fflush(stdout);

    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child;
    int status = 0;
    if (posix_spawnp(&child, "valgrind", nullptr, nullptr, argv.data(), environ) != 0 ||
        waitpid(child, &status, 0) < 0) {
        std::fprintf(stderr,
                     "bench_drawmap: cannot run valgrind (scripts/deps bench installs it)\n");
        return 1;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "bench_drawmap: the measuring run failed; its dumps are in %s\n",
                     folder);
        return 1;
    }
    std::map<std::string, long long> cost = readDumps(prefix);
    std::printf("\n%-6s %12s %12s %8s\n", "turn", "redraw", "floor", "ratio");
    for (const char* turn : {"Idle", "Step", "Push"}) {
        long long redraw = cost[std::string("measured") + turn + "Redraw"];
        long long floor = cost[std::string("measured") + turn + "Floor"];
        if (redraw == 0 || floor == 0) {
            std::fprintf(stderr, "bench_drawmap: no figures for %s in %s\n", turn, folder);
            return 1;
        }
        std::printf("%-6s %12lld %12lld %8.2f\n", turn, redraw, floor, double(redraw) / floor);
    }
    for (int n = 1; std::remove((prefix + "." + std::to_string(n)).c_str()) == 0; ++n) {
    }
    std::remove(prefix.c_str());
    rmdir(folder);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--measure") == 0)
        return measure(argc > 2 ? std::atoi(argv[2]) : 9);
    if (argc > 2 || (argc > 1 && argv[1][0] == '-')) {
        bool help = std::strcmp(argv[1], "--help") == 0;
        std::fprintf(help ? stdout : stderr,
                     "usage: bench_drawmap [MAP]   measures map MAP (default 9) under callgrind\n");
        return help ? 0 : 2;
    }
    return report(argc > 1 ? argv[1] : "9");
}
