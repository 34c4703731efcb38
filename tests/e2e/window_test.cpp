// tarvo-box's window under a virtual X display: it shows the framebuffer in the
// palette's colours and the TV picture where the index is 0, also while the plug-in
// sleeps in a 3-second message (the window is captured with xwd, as X shows it), and
// the keyboard is the remote control (keys pressed with xdotool).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "run.h"
#include "support/png.h"
#include "support/tempdir.h"

namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// A window dump as xwd writes it: true colour, 24 or 32 bits a pixel.
struct Dump {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    Rgb at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

bool readXwd(const std::string& path, Dump& dump, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    auto card = [&](std::size_t field) {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | std::uint8_t(bytes[field * 4 + i]);
        return v;
    };
    if (bytes.size() < 100) {
        error = "no window dump";
        return false;
    }
    std::uint32_t headerSize = card(0), format = card(2), width = card(4), height = card(5),
                  byteOrder = card(7), bitsPerPixel = card(11), bytesPerLine = card(12),
                  masks[3] = {card(14), card(15), card(16)}, colours = card(19);
    if (format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24)) {
        error = "not a true-colour dump";
        return false;
    }
    std::size_t start = headerSize + std::size_t(colours) * 12;
    if (bytes.size() < start + std::size_t(bytesPerLine) * height) {
        error = "short dump";
        return false;
    }
    dump.width = int(width);
    dump.height = int(height);
    dump.pixels.resize(std::size_t(width) * height);
    int step = int(bitsPerPixel / 8);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            const char* p = bytes.data() + start + std::size_t(y) * bytesPerLine + x * step;
            std::uint32_t value = 0;
            for (int i = 0; i < step; ++i) {
                std::uint32_t byte = std::uint8_t(p[i]);
                value |= byteOrder == 0 ? byte << (8 * i) : byte << (8 * (step - 1 - i));
            }
            int c[3];
            for (int k = 0; k < 3; ++k)
                c[k] =
                    masks[k] == 0 ? 0 : int((value & masks[k]) >> __builtin_ctz(masks[k])) & 0xFF;
            dump.pixels[std::size_t(y) * width + x] = {c[0], c[1], c[2]};
        }
    return true;
}

// An 8 x 8 BMP picture of one colour.
void writeBmp(const std::string& path, Rgb colour) {
    std::string bmp = "BM";
    auto le = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) bmp += char(v >> (8 * i) & 0xFF);
    };
    le(54 + 8 * 8 * 3, 4);
    le(0, 4);
    le(54, 4);
    le(40, 4), le(8, 4), le(8, 4), le(1, 2), le(24, 2), le(0, 4), le(8 * 8 * 3, 4);
    le(2835, 4), le(2835, 4), le(0, 4), le(0, 4);
    for (int i = 0; i < 64; ++i) bmp += {char(colour.b), char(colour.g), char(colour.r)};
    std::ofstream(path, std::ios::binary) << bmp;
}

// A virtual X display for one test.
class VirtualDisplay {
  public:
    VirtualDisplay() {
        pid_ = e2e::startProgram(
            {"Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {},
            out_);
        std::string seen;
        if (pid_ > 0 && e2e::readUntil(out_, "\n", 10000, seen))
            name_ = ":" + seen.substr(0, seen.find('\n'));
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            e2e::waitProgram(pid_, 5000);
        }
        if (out_ >= 0) close(out_);
    }
    // ":N", or "" when the display did not start.
    const std::string& name() const { return name_; }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string name_;
};

// Why a window test cannot run here, or "" when it can.
std::string missingForWindow(const char* tool, const char* package) {
#ifndef TARVO_WITH_SDL
    return "this tarvo-box is built without SDL2 and has no window";
#endif
    if (!e2e::onPath("Xvfb")) return "Xvfb is missing: scripts/deps test installs xvfb";
    if (!e2e::onPath(tool))
        return std::string(tool) + " is missing: scripts/deps test installs " + package;
    return "";
}

// The probe in tarvo-box's window on a virtual display.
class WindowTest : public ::testing::Test {
  protected:
    // Starts the display and tarvo-box with args, and waits until the probe has drawn.
    void start(const std::vector<std::string>& args) {
        display.emplace();
        ASSERT_FALSE(display->name().empty()) << "Xvfb did not start";
        // SDL finds the display by itself, as on a desktop. Leaks of the system's graphics
        // libraries are not the program's.
        e2e::Env env = {{"DISPLAY", display->name()},
                        {"WAYLAND_DISPLAY", std::nullopt},
                        {"SDL_VIDEODRIVER", std::nullopt},
                        {"ASAN_OPTIONS", "detect_leaks=0"}};
        std::vector<std::string> all = {"--root", dir.path};
        all.insert(all.end(), args.begin(), args.end());
        all.push_back(e2e::kProbe);
        // In the test's folder: the window's screenshots land in the current directory.
        std::vector<std::string> command = {"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", dir.path};
        for (const std::string& word : e2e::boxCommand(all)) command.push_back(word);
        box = e2e::startProgram(command, env, out);
        ASSERT_GT(box, 0);
        ASSERT_TRUE(e2e::readUntil(out, "probe: drawn\n", 20000, seen)) << seen;
    }
    // Waits for the probe's last line and tarvo-box's end: its exit status.
    int finish() {
        e2e::readUntil(out, " polls\n", 20000, seen);
        int status = e2e::waitProgram(box, 20000);
        box = -1;
        return status;
    }
    // Runs xdotool on the display with args.
    void xdotool(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        e2e::Run run = e2e::runProgram(args, {{"DISPLAY", display->name()}});
        EXPECT_EQ(run.status, 0) << run.err;
    }
    // Waits for the window, by its title, and gives it the keyboard.
    void focusWindow() {
        xdotool({"search", "--sync", "--name", "^Tarvo \\(probe.so\\)$", "windowfocus", "--sync"});
    }
    void TearDown() override {
        if (box > 0) e2e::waitProgram(box, 0);
        if (out >= 0) close(out);
    }

    std::optional<VirtualDisplay> display;
    TempDir dir;
    pid_t box = -1;
    int out = -1;
    std::string seen; // the probe's output so far
};

TEST_F(WindowTest, ShowsTheFramebufferAndTheTvPictureWhileThePlugInSleeps) {
    std::string missing = missingForWindow("xwd", "x11-apps");
    if (!missing.empty()) GTEST_SKIP() << missing;
    const Rgb tv{16, 128, 240};
    writeBmp(dir.path + "/tv.bmp", tv);
    start({"--tv", dir.path + "/tv.bmp", "--param", "probe_sleep=3000", "--keys", "3"});

    // The probe now sleeps for 3 s: the window must show its drawing meanwhile.
    struct Expected {
        int x, y;
        Rgb colour;
    } expected[] = {
        {10, 10, {0, 0, 0}},     {120, 120, {200, 30, 40}}, {300, 100, {20, 180, 60}},
        {5, 5, {250, 250, 250}}, {700, 570, {30, 60, 220}}, {400, 400, tv},
        {689, 575, tv},          {601, 40, {200, 30, 40}},
    };
    std::string xwd = dir.path + "/window.xwd";
    Dump dump;
    std::string problem = "no dump taken";
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
    while (!problem.empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        e2e::Run shot = e2e::runProgram({"xwd", "-silent", "-display", display->name(), "-name",
                                         "Tarvo (probe.so)", "-out", xwd});
        if (shot.status != 0) {
            problem = "xwd: " + shot.err;
            continue;
        }
        if (!readXwd(xwd, dump, problem)) continue;
        problem.clear();
        if (dump.width != 720 || dump.height != 576) {
            problem =
                "window of " + std::to_string(dump.width) + " x " + std::to_string(dump.height);
            continue;
        }
        for (const Expected& e : expected)
            if (!(dump.at(e.x, e.y) == e.colour)) problem = "colours differ";
    }
    EXPECT_EQ(problem, "");
    if (dump.width == 720 && dump.height == 576) {
        for (const Expected& e : expected)
            EXPECT_EQ(dump.at(e.x, e.y), e.colour) << "at " << e.x << "," << e.y;
    }

    EXPECT_EQ(finish(), 0);
}

TEST_F(WindowTest, TheKeyboardIsTheRemoteControl) {
    std::string missing = missingForWindow("xdotool", "xdotool");
    if (!missing.empty()) GTEST_SKIP() << missing;
    start({});
    focusWindow();
    xdotool({"keydown", "Right"});
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    xdotool({"keyup", "Right"});
    // OK held down is one press, however long.
    xdotool({"keydown", "Return"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    xdotool({"keyup", "Return"});
    xdotool({"key", "r", "KP_5", "F1", "Escape", "m", "F8"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    xdotool({"key", "3"});
    ASSERT_EQ(finish(), 0) << seen;

    // The keys that passed the probe's filter, and the poll of each.
    std::vector<int> keys, polls;
    for (const std::string& line : e2e::linesStartingWith(seen, "probe: poll ")) {
        std::istringstream words(line.substr(12));
        int poll = 0, key = 0;
        std::string word;
        words >> poll >> word >> key;
        polls.push_back(poll);
        keys.push_back(key);
    }
    // The held arrow is reported at every poll: the filter passes it again after exactly
    // rcblk_rep + 1 polls. The held OK and each tap pass once.
    ASSERT_GE(keys.size(), 9u) << seen;
    EXPECT_EQ(keys[0], 10);
    EXPECT_EQ(keys[1], 10);
    EXPECT_EQ(polls[1] - polls[0], 51);
    std::size_t taps = 0;
    while (taps < keys.size() && keys[taps] == 10) ++taps;
    EXPECT_EQ(std::vector<int>(keys.begin() + long(taps), keys.end()),
              (std::vector<int>{14, 19, 5, 23, 31, 113, 20, 3}))
        << seen;
}

// The scripts lead the way, then the keyboard plays on, as ./tarvo play starts a map.
TEST_F(WindowTest, WithThenKeyboardTheKeyboardTakesOverWhenTheScriptEnds) {
    std::string missing = missingForWindow("xdotool", "xdotool");
    if (!missing.empty()) GTEST_SKIP() << missing;
    start({"--keys", "RIGHT UP", "--then-keyboard"});
    focusWindow();
    xdotool({"key", "3"});
    ASSERT_EQ(finish(), 0) << seen;
    std::vector<std::string> passed = e2e::linesStartingWith(seen, "probe: poll ");
    ASSERT_EQ(passed.size(), 3u) << seen;
    EXPECT_EQ(passed[0], "probe: poll 1 key 10");
    EXPECT_EQ(passed[1], "probe: poll 3 key 12");
    EXPECT_EQ(passed[2].substr(passed[2].size() - 6), " key 3") << passed[2];
}

TEST_F(WindowTest, F12SavesNumberedScreenshotsIntoTheCurrentDirectory) {
    std::string missing = missingForWindow("xdotool", "xdotool");
    if (!missing.empty()) GTEST_SKIP() << missing;
    dir.write("tarvo-001.png", "a file of the player's"); // stays as it is
    start({});
    focusWindow();
    xdotool({"key", "F12"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    xdotool({"key", "F12"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    xdotool({"key", "3"});
    ASSERT_EQ(finish(), 0) << seen;
    EXPECT_EQ(seen.find("probe: poll "), seen.rfind("probe: poll ")) << seen; // F12 is no key

    EXPECT_EQ(dir.read("tarvo-001.png"), "a file of the player's");
    EXPECT_FALSE(std::filesystem::exists(dir.path + "/tarvo-004.png"));
    for (const char* name : {"tarvo-002.png", "tarvo-003.png"}) {
        IndexedImage image;
        std::string error;
        ASSERT_TRUE(readIndexedPng(dir.path + "/" + name, image, error)) << name << ": " << error;
        ASSERT_EQ(image.width * image.height, 720 * 576) << name;
        // The probe's drawing as palette indices: its rectangles, the TV picture below.
        auto at = [&](int x, int y) { return int(image.pixels[std::size_t(y) * 720 + x]); };
        EXPECT_EQ(at(10, 10), 1) << name;
        EXPECT_EQ(at(100, 100), 2) << name;
        EXPECT_EQ(at(400, 400), 0) << name;
        EXPECT_EQ(at(719, 575), 5) << name;
    }
}

// A TV picture is read whole from a regular file: a FIFO (which would block), a folder or
// a file that is no picture are refused at once, and tarvo-box fails without a window.
TEST_F(WindowTest, TvPicturesThatCannotBeReadAreRefusedAtOnce) {
    std::string missing = missingForWindow("xwd", "x11-apps");
    if (!missing.empty()) GTEST_SKIP() << missing;
    display.emplace();
    ASSERT_FALSE(display->name().empty()) << "Xvfb did not start";
    std::string fifo = dir.path + "/tv.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path;
        const char* says;
    } cases[] = {
        {fifo, "is not a regular file"},
        {dir.path, "is not a regular file"},
        {dir.write("tv.png", "not a picture"), "is neither a PNG nor a BMP image"},
        {dir.path + "/missing.png", "cannot open the TV picture"},
    };
    for (const auto& c : cases) {
        e2e::Run run = e2e::runProgram(
            e2e::boxCommand({"--root", dir.path, "--tv", c.path, e2e::kProbe}),
            {{"DISPLAY", display->name()}, {"ASAN_OPTIONS", "detect_leaks=0"}}, 20000);
        EXPECT_EQ(run.status, 2) << c.path << ": " << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("probe: drawn"), std::string::npos) << run.out;
    }
}

} // namespace
