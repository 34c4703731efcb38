// The game's texts in each font the host draws (the built-in one and each receiver font):
// the real game runs through its menu screens, the level screen with 11 and 16 maps, every
// map of the built-in pack, the pack screen and every message box. Each text it draws must
// lie inside the screen's safe area (the part that every TV shows) and inside the bar or
// box it is drawn on, cross no line, and keep clear of every other text on the screen.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <set>

#include "frame/mainloop.h"
#include "host/host.h"
#include "host/settings.h"
#include "hostlib.h"
#include "receiverfonts.h"
#include "support/screentest.h"
#include "support/tempdir.h"

namespace {

// A rectangle of the screen, right and bottom exclusive.
struct Box {
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;

    bool empty() const { return x0 >= x1 || y0 >= y1; }
    void add(const Box& b) {
        x0 = std::min(x0, b.x0), y0 = std::min(y0, b.y0);
        x1 = std::max(x1, b.x1), y1 = std::max(y1, b.y1);
    }
    bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
    bool contains(const Box& b) const {
        return b.x0 >= x0 && b.x1 <= x1 && b.y0 >= y0 && b.y1 <= y1;
    }
    // Whether the two share a pixel or lie side by side with no pixel between them.
    bool touches(const Box& b) const {
        return b.x0 <= x1 && x0 <= b.x1 && b.y0 <= y1 && y0 <= b.y1;
    }
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "[" << b.x0 << "," << b.y0 << " - " << b.x1 << "," << b.y1 << ")";
}

// A text on the screen.
struct Shown {
    host::Call call;
    Box ink; // the pixels that its glyphs cover
};

class TextsFit : public ScreenTest, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        std::string unusable = useTestFont(GetParam());
        if (!unusable.empty()) GTEST_SKIP() << unusable;
        RcClose(); // tarvo_exec opens the remote itself
        std::filesystem::create_directories(root.path + "/lib/quorin/plugins");
        // Only the game's file calls are taken under the root, not the font library's.
        ASSERT_TRUE(host::setGameCode(reinterpret_cast<const void*>(&tarvo_exec)));
        host::setRoot(root.path);
    }

    // Runs the game with the keys of script and checks each text it drew on the screen.
    void play(const std::string& script) {
        SCOPED_TRACE(script);
        keysToTheEnd(script);
        host::recordCalls(true);
        ASSERT_EQ(tarvo_exec(3, 4), 0);
        host::recordCalls(false);
        walk(host::calls());
    }

    // Follows the calls as they drew the screen: the rectangles filled (the translucent
    // boxes of messages are runs of single pixels), the lines and the texts on it.
    void walk(const std::vector<host::Call>& calls) {
        std::vector<Box> rects; // filled since the screen was cleared, in order
        std::vector<Box> lines;
        std::vector<Shown> shown;
        Box pixels; // the run of single pixels going on
        auto cover = [&](const Box& b) {
            std::erase_if(shown, [&](const Shown& s) { return b.contains(s.ink); });
            if (b.contains(Box{0, 0, host::kScreenWidth, host::kScreenHeight})) rects.clear();
            rects.push_back(b);
        };
        for (const host::Call& call : calls) {
            const std::vector<int>& a = call.args;
            if (call.name == "FBPaintPixel") {
                pixels.add({a[0], a[1], a[0] + 1, a[1] + 1});
                continue;
            }
            if (!pixels.empty()) rects.push_back(pixels); // translucent: the texts show through
            pixels = Box{};
            if (call.name == "FBFillRect") cover({a[0], a[1], a[0] + a[2], a[1] + a[3]});
            if (call.name == "FBDrawVLine") lines.push_back({a[0], a[1], a[0] + 1, a[1] + a[2]});
            if (call.name == "FBDrawString" && a[1] < host::kScreenHeight) {
                texts.push_back(call);
                Shown text{call, inkOf(call)};
                check(text, rects, lines, shown);
                if (a[4] != 0) cover(measured(call));
                std::erase_if(shown, [&](const Shown& s) {
                    return s.call.args[0] == a[0] && s.call.args[1] == a[1]; // drawn anew
                });
                shown.push_back(text);
            }
        }
    }

    void check(const Shown& text, const std::vector<Box>& rects, const std::vector<Box>& lines,
               const std::vector<Shown>& shown) {
        const int x = text.call.args[0], y = text.call.args[1];
        std::string what = '"' + text.call.text + "\" at " + std::to_string(x) + "," +
                           std::to_string(y) + " size " + std::to_string(text.call.args[2]);
        const Box area{settings.off_x, settings.off_y, settings.end_x, settings.end_y};
        EXPECT_TRUE(area.contains(measured(text.call)))
            << what << " reaches " << measured(text.call) << " out of the safe area " << area;
        // What shows of it (its background too, when it has one) lies inside the bar or box
        // last drawn where it starts, clear of the bar's edges.
        Box visible = text.ink;
        if (text.call.args[4] != 0) visible.add(measured(text.call));
        for (auto bar = rects.rbegin(); bar != rects.rend(); ++bar) {
            if (!bar->contains(x, y)) continue;
            Box inside{bar->x0 + 1, bar->y0 + 1, bar->x1 - 1, bar->y1 - 1};
            if (text.call.args[4] != 0) inside = *bar; // its background may fill the bar
            EXPECT_TRUE(inside.contains(visible))
                << what << " shows in " << visible << " beyond its bar " << *bar;
            break;
        }
        for (const Box& line : lines)
            EXPECT_FALSE(line.touches(text.ink)) << what << " in " << text.ink << " meets a line";
        for (const Shown& other : shown)
            if (other.call.args[0] != x || other.call.args[1] != y) {
                EXPECT_FALSE(other.ink.touches(text.ink))
                    << what << " in " << text.ink << " meets \"" << other.call.text << "\" in "
                    << other.ink;
            }
    }

    bool drew(const std::string& text) const {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const host::Call& call) { return call.text == text; });
    }

    // The text's line as the game measures it: its width drawn below the screen.
    static Box measured(const host::Call& call) {
        const int x = call.args[0], y = call.args[1], size = call.args[2];
        int width = FBDrawString(0, host::kScreenHeight + size, size, call.text.c_str(), 0, 0);
        return {x, y, x + width, y + size};
    }

    // The pixels that the text's glyphs cover, drawn alone where the game drew it.
    static Box inkOf(const host::Call& call) {
        const int x = call.args[0], y = call.args[1], size = call.args[2];
        FBFillRect(0, 0, host::kScreenWidth, host::kScreenHeight, 1);
        FBDrawString(x, y, size, call.text.c_str(), 2, 0);
        Box ink;
        for (int row = 0; row < host::kScreenHeight; ++row)
            for (int column = 0; column < host::kScreenWidth; ++column)
                if (at(column, row) == 2) ink.add({column, row, column + 1, row + 1});
        return ink;
    }

    TempDir root;
    std::vector<host::Call> texts; // drawn on the screen, in order
};

// Maps of one row ".PE": R walks into the exit, L into the hole.
Bytes sixteenMaps() {
    PackBuilder pack;
    pack.name("Sixteen").author("Tests");
    for (int i = 1; i <= 16; ++i) pack.map(i, "Step " + std::to_string(i), {".PE"});
    return pack.end().bytes;
}

TEST_P(TextsFit, EveryTextLiesInsideItsBarAndClearOfTheOthers) {
    const std::string stat = "lib/quorin/plugins/tarvo.stat";
    // The built-in pack: the three menu screens, the level screen with its 11 maps, a map
    // given up, the pack screen without packs, and leaving.
    play("wait:2510 1 wait:2 OK wait:2 HOME wait:2 HOME wait:2 2 wait:2 3 HOME");
    // Each map of the built-in pack, for its name in the header.
    for (int map = 2; map <= 11; ++map) {
        root.write(stat, "#\ngamefile=internal\nlast_map=" + std::to_string(map) + "\n");
        play("1 wait:2 OK wait:2 HOME wait:2 HOME wait:2 3 HOME");
    }
    // The save question answered over the title screen, on a full disk.
    host::FileFaults fullDisk;
    fullDisk.writeBytes = 0;
    fullDisk.error = ENOSPC;
    host::setFileFaults(fullDisk);
    play("wait:5 3 OK");
    host::setFileFaults(host::FileFaults{});
    // A pack of 16 maps at map 15: its level screen, a map solved, one lost and played
    // again, the last one solved; then the pack screen with a pack that cannot be read.
    std::filesystem::create_directories(root.path + "/packs");
    root.write("packs/sixteen.map", sixteenMaps());
    root.write(stat, "#\ngamefile=/packs/sixteen.map\nlast_map=15\n");
    ASSERT_EQ(symlink("/nonexistent/gone", (root.path + "/lib/quorin/plugins/gone.map").c_str()),
              0);
    play("1 wait:2 OK moves:R. wait:2 moves:L. wait:2 OK moves:R. wait:2 2 wait:2 DOWN OK "
         "wait:2 3 HOME");

    // The screens and boxes all came up.
    for (const char* seen :
         {"T A R V O", "Spielbeschreibung:", "Spielsteuerung:", "Bitte Level auswaehlen:",
          "Bitte Levelpack auswaehlen:", "gone.map", "Keine Levelpacks gefunden!",
          "STRUKTURFEHLER IN LEVELPACK!", "GEWONNEN", "RESPEKT, ALLE LEVEL GESCHAFFT", "VERLOREN",
          "OK: noch einmal   HOME: abbruch", "Aktuellen Spielstand speichern?",
          "OK: Ja        HOME: Nein", "SPEICHERN FEHLGESCHLAGEN", " 11 ", " 16 "})
        EXPECT_TRUE(drew(seen)) << seen;
    for (const char* name : {"The Begining", "Giv\xB4me Access", "Back and Forth", "Walk"})
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const host::Call& call) {
            return call.text.ends_with(name);
        })) << name;
}

INSTANTIATE_TEST_SUITE_P(Fonts, TextsFit, ::testing::Range(-1, int(host::receiverFonts().size())),
                         testFontName);

} // namespace
