// The game's texts in the receiver fonts: the real game runs through its menu screens,
// the level screen with 11 and 16 maps, the pack screen and every message box, and each
// text it draws must lie inside the screen's safe area (the part that every TV shows),
// each map label short of its neighbour's box.
#include <unistd.h>

#include <algorithm>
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

    // Runs the game with the keys of script and adds every text and box it drew to seen.
    void play(const std::string& script) {
        keysToTheEnd(script);
        host::recordCalls(true);
        ASSERT_EQ(tarvo_exec(3, 4), 0) << script;
        host::recordCalls(false);
        for (const host::Call& call : host::calls()) {
            if (call.name == "FBDrawString" && call.args[1] < host::kScreenHeight)
                texts.push_back(call);
            // The map boxes: the only squares of 30 pixels.
            if (call.name == "FBFillRect" && call.args[2] == 30 && call.args[3] == 30)
                boxes.insert({call.args[1], call.args[0]});
        }
    }

    bool drew(const std::string& text) const {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const host::Call& call) { return call.text == text; });
    }

    // The text's width as the game measures it: drawn below the screen.
    static int width(const host::Call& call) {
        int size = call.args[2];
        return FBDrawString(0, host::kScreenHeight + size, size, call.text.c_str(), 0, 0);
    }

    // The columns that the text's glyphs cover, drawn alone where the game drew it:
    // first and last, or -1, -1 when none.
    static std::pair<int, int> inkColumns(const host::Call& call) {
        const int x = call.args[0], y = call.args[1], size = call.args[2];
        FBFillRect(0, 0, host::kScreenWidth, host::kScreenHeight, 1);
        FBDrawString(x, y, size, call.text.c_str(), 2, 0);
        int first = INT_MAX, last = -1;
        for (int row = std::max(y, 0); row < std::min(y + size, host::kScreenHeight); ++row)
            for (int column = 0; column < host::kScreenWidth; ++column)
                if (at(column, row) == 2) first = std::min(first, column), last = column;
        return last < 0 ? std::make_pair(-1, -1) : std::make_pair(first, last);
    }

    TempDir root;
    std::vector<host::Call> texts;       // drawn on the screen, in order
    std::set<std::pair<int, int>> boxes; // map boxes as (y, x)
};

// Maps of one row ".PE": R walks into the exit, L into the hole.
Bytes sixteenMaps() {
    PackBuilder pack;
    pack.name("Sixteen").author("Tests");
    for (int i = 1; i <= 16; ++i) pack.map(i, "Step " + std::to_string(i), {".PE"});
    return pack.end().bytes;
}

TEST_P(TextsFit, EveryTextLiesInsideTheScreenAndEachMapLabelShortOfTheNextBox) {
    // The built-in pack: the three menu screens, the level screen with its 11 maps, a map
    // given up, the pack screen without packs, and leaving.
    play("wait:2510 1 wait:2 OK wait:2 HOME wait:2 HOME wait:2 2 wait:2 3 HOME");
    // A pack of 16 maps at map 15: its level screen, a map solved, one lost and played
    // again, the last one solved; then the pack screen with a pack that cannot be read.
    std::filesystem::create_directories(root.path + "/packs");
    root.write("packs/sixteen.map", sixteenMaps());
    root.write("lib/quorin/plugins/tarvo.stat", "#\ngamefile=/packs/sixteen.map\nlast_map=15\n");
    ASSERT_EQ(symlink("/nonexistent/gone", (root.path + "/lib/quorin/plugins/gone.map").c_str()),
              0);
    play("1 wait:2 OK moves:R. wait:2 moves:L. wait:2 OK moves:R. wait:2 2 wait:2 DOWN OK "
         "wait:2 3 HOME");

    // The screens and boxes all came up.
    for (const char* shown :
         {"T A R V O", "Spielbeschreibung:", "Spielsteuerung:", "Bitte Level auswaehlen:",
          "Bitte Levelpack auswaehlen:", "gone.map", "Keine Levelpacks gefunden!",
          "STRUKTURFEHLER IN LEVELPACK!", "GEWONNEN", "RESPEKT, ALLE LEVEL GESCHAFFT", "VERLOREN",
          "OK: noch einmal   HOME: abbruch", "Aktuellen Spielstand speichern?",
          "OK: Ja        HOME: Nein", " 11 ", " 16 "})
        EXPECT_TRUE(drew(shown)) << shown;
    EXPECT_EQ(boxes.size(), 16u);

    for (const host::Call& text : texts) {
        const int x = text.args[0], y = text.args[1], size = text.args[2];
        int right = x + width(text);
        auto [first, last] = inkColumns(text);
        EXPECT_TRUE(x >= settings.off_x && y >= settings.off_y && right <= settings.end_x &&
                    y + size <= settings.end_y)
            << '"' << text.text << "\" at " << x << "," << y << " size " << size << " reaches "
            << right << "," << y + size;
        // A map label stops short of the next box in its row.
        if (!boxes.count({y, x})) continue;
        auto next = boxes.upper_bound({y, x});
        if (next == boxes.end() || next->first != y) continue;
        EXPECT_LE(right, next->second) << '"' << text.text << "\" at " << x;
        EXPECT_LT(last, next->second) << '"' << text.text << "\" at " << x;
        EXPECT_GE(first, x) << '"' << text.text << "\" at " << x;
    }
}

INSTANTIATE_TEST_SUITE_P(ReceiverFonts, TextsFit, receiverFontParams(), testFontName);

} // namespace
