// The main loop inside the test process: the host library's screen and a scripted remote,
// a temporary receiver root, and the calls the game makes.
#include <algorithm>
#include <filesystem>

#include "board/mapstate.h"
#include "files/progress.h"
#include "host/host.h"
#include "host/keys.h"
#include "frame/mainloop.h"
#include "support/screentest.h"
#include "support/tempdir.h"

namespace {

class MainLoop : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        RcClose(); // tarvo_exec opens the remote itself
        std::filesystem::create_directories(root.path + "/lib/quorin/plugins");
        // Only this executable's file calls are the game's: the font library's are not.
        ASSERT_TRUE(host::setGameCode(reinterpret_cast<const void*>(&tarvo_exec)));
        host::setRoot(root.path);
        host::recordCalls(true);
    }

    // The names of the recorded calls of the given operations, in order.
    static std::vector<std::string> callsNamed(const std::vector<std::string>& names) {
        std::vector<std::string> found;
        for (const host::Call& call : host::calls())
            for (const std::string& name : names)
                if (call.name == name) found.push_back(name);
        return found;
    }

    // Texts drawn with FBDrawString, in order.
    static std::vector<std::string> texts() {
        std::vector<std::string> found;
        for (const host::Call& call : callsOf("FBDrawString")) found.push_back(call.text);
        return found;
    }

    static bool drew(const std::string& text) {
        std::vector<std::string> all = texts();
        return std::find(all.begin(), all.end(), text) != all.end();
    }

    TempDir root;
};

const std::vector<std::string> kDeviceCalls = {"FBInitialize", "RcInitialize", "RcClose",
                                               "FBClose"};

TEST_F(MainLoop, ADeviceThatCannotBeOpenedEndsTheGameAndGivesBackTheOther) {
    EXPECT_EQ(tarvo_exec(-1, 3), -1);
    EXPECT_EQ(callsNamed(kDeviceCalls), (std::vector<std::string>{"FBInitialize"}));

    host::recordCalls(true);
    EXPECT_EQ(tarvo_exec(3, -1), -1);
    EXPECT_EQ(callsNamed(kDeviceCalls),
              (std::vector<std::string>{"FBInitialize", "RcInitialize", "FBClose"}));
    EXPECT_FALSE(host::screenIsOpen());
    EXPECT_TRUE(texts().empty()); // nothing drawn
}

TEST_F(MainLoop, LeavingClosesTheRemoteBeforeTheScreen) {
    keysToTheEnd("wait:1 3 HOME");
    EXPECT_EQ(tarvo_exec(3, 4), 0);
    EXPECT_EQ(doexit, 4);
    EXPECT_EQ(actcode, KeyNone);
    EXPECT_EQ(callsNamed(kDeviceCalls),
              (std::vector<std::string>{"FBInitialize", "RcInitialize", "RcClose", "FBClose"}));
    EXPECT_TRUE(drew("Aktuellen Spielstand speichern?"));
    EXPECT_TRUE(drew("OK: Ja        HOME: Nein"));
}

TEST_F(MainLoop, AMapThatDoesNotLoadEndsTheGameAndClosesBoth) {
    Bytes pack = packWithoutGrid();
    root.write("lib/quorin/plugins/broken.map", pack);
    root.write("lib/quorin/plugins/tarvo.stat",
               "#\ngamefile=/lib/quorin/plugins/broken.map\nlast_map=1\n");
    keysToTheEnd("1 OK");
    EXPECT_EQ(tarvo_exec(3, 4), -1);
    EXPECT_EQ(doexit, 0);
    EXPECT_EQ(callsNamed(kDeviceCalls),
              (std::vector<std::string>{"FBInitialize", "RcInitialize", "RcClose", "FBClose"}));
    EXPECT_FALSE(drew("Aktuellen Spielstand speichern?"));
}

TEST_F(MainLoop, OutcomesShowTheirMessages) {
    root.write("lib/quorin/plugins/one.map",
               PackBuilder().name("One").author("Tests").map(1, "Exit", {"PE"}).end().bytes);
    const std::string onePack = "#\ngamefile=/lib/quorin/plugins/one.map\nlast_map=1\n";
    struct Case {
        std::string stat; // the progress file, if any
        const char* keys;
        std::vector<std::string> shown; // in this order
        int mapNumber, highestMap;      // when the game has ended
    } cases[] = {
        // Map 1 solved: the next map starts; HOME gives it up and returns to the menu.
        {"",
         "1 OK moves:UUURRRLDDLDRRRRUUUDRRRDRUUUULLLLRUURULLLLDDDUUURRRRRR. HOME HOME 3 HOME",
         {"GEWONNEN", "VERLOREN", "OK: noch einmal   HOME: abbruch"},
         2,
         2},
        // A fall into a hole, then OK: the same map again.
        {"", "1 OK moves:LL. OK HOME HOME 3 HOME", {"VERLOREN", "VERLOREN"}, 1, 1},
        // The pack's last map solved: back to the menu.
        {onePack, "1 OK moves:R. 3 HOME", {"RESPEKT, ALLE LEVEL GESCHAFFT"}, 1, 1},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(root.path + "/lib/quorin/plugins/tarvo.stat");
        if (!c.stat.empty()) root.write("lib/quorin/plugins/tarvo.stat", c.stat);
        host::recordCalls(true);
        keysToTheEnd(c.keys);
        ASSERT_EQ(tarvo_exec(3, 4), 0) << c.keys;
        std::vector<std::string> all = texts();
        auto at = all.begin();
        for (const std::string& text : c.shown) {
            at = std::find(at, all.end(), text);
            ASSERT_NE(at, all.end()) << c.keys << ": no " << text;
            ++at;
        }
        EXPECT_EQ(map.mapNumber, c.mapNumber) << c.keys;
        EXPECT_EQ(highestMap, c.highestMap) << c.keys;
    }
}

} // namespace
