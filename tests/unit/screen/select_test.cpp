#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

#include "board/builtin_pack.h"
#include "board/mapstate.h"
#include "board/pack.h"
#include "files/config.h"
#include "files/packdir.h"
#include "files/progress.h"
#include "host/host.h"
#include "host/keys.h"
#include "host/settings.h"
#include "screen/levelselect.h"
#include "screen/packselect.h"
#include "screen/palette.h"
#include "support/packs.h"
#include "support/screentest.h"
#include "support/tempdir.h"

namespace {

// A pack of count maps without grids: enough for the screens, which only count them.
Bytes packOf(int count, const std::string& name = "Test") {
    PackBuilder pack;
    pack.name(name).author("Tests");
    for (int i = 1; i <= count; ++i) pack.mapChunk(i, {});
    return pack.end().bytes;
}

// ---- The level screen -------------------------------------------------------------

class SelectMap : public ScreenTest {
  protected:
    void SetUp() override { freshStart(); }

    // Each test, and each case of a table, starts on a pack of 11 maps at map 1.
    void freshStart() {
        ScreenTest::freshStart();
        use(11, 1, 1);
    }

    // A current pack of count maps, at map number, playable up to highest.
    void use(int count, int number, int highest) {
        pack = packOf(count);
        usePackBytes(pack);
        map.mapNumber = std::uint8_t(number);
        highestMap = std::uint8_t(highest);
    }

    // Where the box of map i stands in a pack that fits one row, with the default area.
    static int boxX(int i) { return 80 + 35 * i; }
    // The colour of a box, taken where no label can reach.
    static int boxColour(int x, int y) { return at(x + 1, y + 1); }

    Bytes pack;
};

TEST_F(SelectMap, BoxesShowPlayableLockedAndSelectedMapsInARow) {
    use(11, 3, 3);
    keys("HOME");
    host::recordCalls(true);
    EXPECT_EQ(selectMap(), -1);

    std::vector<host::Call> rects = callsOf("FBFillRect");
    ASSERT_EQ(rects.size(), 2u + 11u);
    EXPECT_EQ(rects[0].args, (std::vector<int>{0, 0, 720, 576, 1}));
    EXPECT_EQ(rects[1].args, (std::vector<int>{40, 40, 640, 50, ColourBlue}));
    for (int i = 1; i <= 11; ++i) {
        int colour = i < 3 ? ColourBlue : i == 3 ? ColourGreen : ColourRed;
        EXPECT_EQ(rects[1 + i].args, (std::vector<int>{boxX(i), 110, 30, 30, colour})) << i;
        EXPECT_EQ(boxColour(boxX(i), 110), colour) << i;
    }
    EXPECT_EQ(boxX(1), 115);
    EXPECT_EQ(boxX(11), 465);

    std::vector<host::Call> texts = callsOf("FBDrawString");
    ASSERT_EQ(texts.size(), 1u + 11u);
    EXPECT_EQ(texts[0].text, "Bitte Level auswaehlen:");
    EXPECT_EQ(texts[0].args, (std::vector<int>{60, 40, 50, 2, 0}));
    EXPECT_EQ(texts[1].text, " 01 ");
    EXPECT_EQ(texts[1].args, (std::vector<int>{115, 110, 30, 2, 0}));
    EXPECT_EQ(texts[11].text, " 11 ");
    // The title bar covers rows 40 to 89; the boxes stand in rows 110 to 139.
    EXPECT_EQ(at(40, 40), ColourBlue);
    EXPECT_EQ(at(679, 89), ColourBlue);
    EXPECT_EQ(at(679, 90), 1);
    EXPECT_EQ(at(465 + 29, 139), ColourRed);
    EXPECT_EQ(at(465 + 29, 140), 1);
}

TEST_F(SelectMap, TheSelectionStepsOverPlayableMapsOnly) {
    struct Case {
        int number, highest;
        const char* script;
        int chosen;
    } cases[] = {
        {3, 3, "RIGHT LEFT OK", 2},
        {1, 3, "LEFT OK", 1},
        {1, 3, "RIGHT RIGHT RIGHT RIGHT OK", 3},
        {2, 3, "HOME", -1},
        {11, 11, "RIGHT OK", 11},
        {4, 11, "5 UP DOWN 7 OK", 4}, // one row: UP and DOWN have nowhere to go
        {0, 0, "OK", 1},              // out of range: map 1 is always playable
        {15, 20, "OK", 11},           // no further than the pack's last map
        {9, 5, "RIGHT OK", 5},        // no further than the playable ones
    };
    for (const Case& c : cases) {
        freshStart();
        use(11, c.number, c.highest);
        keys(c.script);
        EXPECT_EQ(selectMap(), c.chosen) << c.script << " from " << c.number;
        EXPECT_EQ(map.mapNumber, c.number); // the caller stores the choice
    }
}

TEST_F(SelectMap, AMoveRepaintsTheTwoBoxesConcerned) {
    // Labels wider than the boxes' pitch, each reaching into the boxes right of it: a font
    // file that is not a receiver font, its line as high as the size.
    const host::ReceiverFont wide = {"DejaVu Sans Mono", "Book",
                                     "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", 0};
    std::string file = host::fontFile(wide), error;
    if (file.empty() || !host::useFontFile(file, error))
        GTEST_SKIP() << "no font file for wide labels: " << wide.family << " " << error;
    ASSERT_GT(FBDrawString(0, 600, 30, " 01 ", 0, 0), 35);
    use(11, 3, 3);
    keys("RIGHT LEFT OK");
    host::recordCalls(true);
    EXPECT_EQ(selectMap(), 2);
    std::vector<host::Call> rects = callsOf("FBFillRect");
    ASSERT_EQ(rects.size(), 13u + 2u); // RIGHT at the highest map draws nothing
    EXPECT_EQ(rects[13].args, (std::vector<int>{boxX(3), 110, 30, 30, ColourBlue}));
    EXPECT_EQ(rects[14].args, (std::vector<int>{boxX(2), 110, 30, 30, ColourGreen}));
    for (int i = 1; i <= 11; ++i)
        EXPECT_EQ(boxColour(boxX(i), 110), i == 2   ? ColourGreen
                                           : i <= 3 ? ColourBlue
                                                    : ColourRed)
            << i;
    // Each label is drawn after the box under it, so none is cut by a neighbour.
    std::vector<host::Call> all = host::calls();
    auto last = [&](const char* name, int x) {
        int found = -1;
        for (int k = 0; k < int(all.size()); ++k)
            if (all[k].name == name && all[k].args[0] == x && all[k].args[1] == 110) found = k;
        return found;
    };
    for (int i = 1; i < 11; ++i)
        EXPECT_LT(last("FBFillRect", boxX(i + 1)), last("FBDrawString", boxX(i)));
}

TEST_F(SelectMap, KeyZeroTogglesTheBackgroundAndKeepsTheMark) {
    use(11, 2, 5);
    keys("RIGHT 0 OK");
    EXPECT_EQ(selectMap(), 3);
    EXPECT_EQ(settings.backgroundIndex, 0);
    EXPECT_EQ(at(5, 5), ColourTv);
    EXPECT_EQ(at(700, 300), ColourTv);
    EXPECT_EQ(boxColour(boxX(2), 110), ColourBlue);
    EXPECT_EQ(boxColour(boxX(3), 110), ColourGreen);
    EXPECT_EQ(boxColour(boxX(6), 110), ColourRed);
}

TEST_F(SelectMap, ThirtySecondsWithoutAKeyLeaveAndAnyKeyRestartsThem) {
    struct Case {
        const char* script;
        std::uint64_t sleeps, polls;
    } cases[] = {
        {"", 3000, 2999},
        {"wait:1000 5", 1001 + 3000, 1001 + 2999},
        {"wait:2998 RIGHT", 2999 + 3000, 2999 + 2999}, // the last poll before the time-out
    };
    for (const Case& c : cases) {
        freshStart();
        keys(c.script);
        EXPECT_EQ(selectMap(), -1) << c.script;
        EXPECT_EQ(host::clockMicros(), c.sleeps * 10000) << c.script;
        EXPECT_EQ(host::pollCount(), c.polls) << c.script;
    }
}

TEST_F(SelectMap, ApackWithoutMapsOffersNothing) {
    use(0, 1, 1);
    keys("RIGHT LEFT DOWN UP OK");
    host::recordCalls(true);
    EXPECT_EQ(selectMap(), -1);
    EXPECT_EQ(callsOf("FBFillRect").size(), 2u); // the background and the title bar
}

// Boxes of a recorded drawing: map number (from its label) to x, y and colour.
struct Box {
    int x, y, colour;
};
std::map<int, Box> boxesOf(const std::vector<host::Call>& calls) {
    std::map<std::pair<int, int>, int> colours;
    std::map<int, Box> boxes;
    for (const host::Call& c : calls) {
        if (c.name == "FBFillRect" && c.args[2] == 30) colours[{c.args[0], c.args[1]}] = c.args[4];
        if (c.name == "FBDrawString" && c.args[2] == 30 && c.args[1] < 576)
            boxes[std::stoi(c.text)] = Box{c.args[0], c.args[1], colours[{c.args[0], c.args[1]}]};
    }
    return boxes;
}

TEST_F(SelectMap, MapsBeyondOneRowContinueInRowsInsideTheSafeArea) {
    use(40, 1, 40);
    keys("DOWN DOWN RIGHT DOWN UP OK");
    host::recordCalls(true);
    EXPECT_EQ(selectMap(), 18); // 1, 17, 33, 34, (50 is none), 18
    std::map<int, Box> boxes = boxesOf(host::calls());
    ASSERT_EQ(boxes.size(), 40u);
    EXPECT_EQ(boxes[16].x, 640);
    EXPECT_EQ(boxes[16].y, 110);
    EXPECT_EQ(boxes[17].x, 115);
    EXPECT_EQ(boxes[17].y, 145);
    EXPECT_EQ(boxes[40].x, 80 + 35 * 8);
    EXPECT_EQ(boxes[40].y, 180);
    EXPECT_EQ(boxColour(115, 145), ColourBlue);
    EXPECT_EQ(boxColour(115 + 35, 145), ColourGreen);
    for (auto& [i, box] : boxes) {
        EXPECT_LE(box.x + 30, 680) << i;
        EXPECT_LE(box.y + 30, 556) << i;
    }
}

TEST_F(SelectMap, RowsScrollSoThatEveryMapCanBeSeen) {
    // 255 maps make 16 rows of 16; 12 fit below the title bar.
    use(255, 1, 1);
    keys("DOWN*1 DOWN DOWN DOWN DOWN OK");
    host::recordCalls(true);
    EXPECT_EQ(selectMap(), 1); // only map 1 is playable; the view went down to the last row
    std::vector<host::Call> all = host::calls();
    std::size_t lastFrame = 0;
    for (std::size_t k = 0; k < all.size(); ++k)
        if (all[k].name == "FBFillRect" && all[k].args[2] == 720) lastFrame = k;
    std::map<int, Box> shown = boxesOf({all.begin() + long(lastFrame), all.end()});
    ASSERT_EQ(shown.size(), 255u - 4 * 16);
    EXPECT_EQ(shown.begin()->first, 65);
    EXPECT_EQ(shown[65].y, 110);
    EXPECT_EQ(shown[255].x, 80 + 35 * 15);
    EXPECT_EQ(shown[255].y, 110 + 35 * 11);
    EXPECT_EQ(shown[255].colour, ColourRed);
    for (auto& [i, box] : boxesOf(all)) EXPECT_LE(box.y + 30, 556) << i;

    // A selection at the bottom shows its row; moving it up scrolls back.
    use(255, 250, 255);
    keys("UP*1 wait:1 UP OK");
    EXPECT_EQ(selectMap(), 250 - 32);
    host::recordCalls(true);
    keys("OK");
    selectMap();
    EXPECT_EQ(boxesOf(host::calls())[250].y, 110 + 35 * 11);
    EXPECT_EQ(boxesOf(host::calls()).begin()->first, 65);
}

// ---- The pack screen --------------------------------------------------------------

namespace fs = std::filesystem;

class SelectPack : public ScreenTest {
  protected:
    void SetUp() override { freshStart(); }

    // Each test, and each case of a table, starts in the menu with the built-in pack at
    // map 5 of 7 playable, and the default pack directory.
    void freshStart() {
        ScreenTest::freshStart();
        selectBuiltinPack();
        getGamefile_Info();
        map.mapNumber = 5;
        highestMap = 7;
        settings.enableAllMaps = 0;
        std::strcpy(settings.GamefilePath, kDefaultGamefilePath);
        fs::create_directories(dir());
    }
    void TearDown() override {
        ScreenTest::TearDown();
        selectBuiltinPack();
        std::strcpy(settings.GamefilePath, kDefaultGamefilePath);
    }

    // The pack directory as this process sees it.
    std::string dir() const { return root.path + settings.GamefilePath; }
    void file(const std::string& name, const Bytes& bytes) const {
        root.write(fs::path(settings.GamefilePath).relative_path().string() + name, bytes);
    }
    // Names of the pack directory with ".map" in them, in the listing's order.
    std::vector<std::string> listing() const {
        std::vector<std::string> names;
        DIR* d = opendir(dir().c_str());
        while (dirent* entry = d != nullptr ? readdir(d) : nullptr)
            if (std::strstr(entry->d_name, ".map") != nullptr) names.push_back(entry->d_name);
        if (d != nullptr) closedir(d);
        return names;
    }

    // Runs the pack screen with the receiver's root in the temporary folder.
    void run(const std::string& script) {
        keys(script);
        host::recordCalls(true);
        host::setRoot(root.path);
        selectGamefile();
        host::setRoot("");
    }

    // The entries drawn in the recorded calls, in order.
    static std::vector<std::string> entries() {
        std::vector<std::string> names;
        for (const host::Call& c : callsOf("FBDrawString"))
            if (c.args[2] == 36 && c.args[1] < 576) names.push_back(c.text);
        return names;
    }

    // Checks that nothing was chosen: the built-in pack from the fixture is current.
    static void expectUnchanged() {
        EXPECT_EQ(data, inGamefile.data());
        EXPECT_STREQ(map.packPath, "internal");
        EXPECT_EQ(map.mapNumber, 5);
        EXPECT_EQ(highestMap, 7);
    }

    TempDir root;
};

TEST_F(SelectPack, TheListOffersInternalAndTheNamesWithMapInListingOrder) {
    file("a.map", packOf(2));
    file("b.map.old", packOf(3));
    file("readme.txt", packOf(1));
    file("C.MAP", packOf(1));
    file("tarvo.stat", Bytes{'x'});
    std::vector<std::string> expected = {"internal"};
    for (const std::string& name : listing()) expected.push_back(name);
    ASSERT_EQ(expected.size(), 3u);

    run("HOME");
    EXPECT_EQ(entries(), expected);
    std::vector<host::Call> rects = callsOf("FBFillRect");
    ASSERT_EQ(rects.size(), 2u + 3u);
    EXPECT_EQ(rects[1].args, (std::vector<int>{40, 40, 640, 50, ColourBlue}));
    for (int j = 0; j < 3; ++j)
        EXPECT_EQ(rects[2 + j].args,
                  (std::vector<int>{80, 110 + 40 * j, 300, 36, j == 0 ? ColourGreen : ColourBlue}));
    std::vector<host::Call> texts = callsOf("FBDrawString");
    EXPECT_EQ(texts[0].text, "Bitte Levelpack auswaehlen:");
    EXPECT_EQ(texts[0].args, (std::vector<int>{60, 40, 50, 2, 0}));
    EXPECT_EQ(texts[2].args, (std::vector<int>{90, 150, 36, 2, 0}));
    expectUnchanged();
}

TEST_F(SelectPack, TenFilesAtTheMostAndTheChoiceStartsThePackAtMapOne) {
    for (int k = 1; k <= 12; ++k) file("p" + std::to_string(k) + ".map", packOf(k));
    std::vector<std::string> listed = listing();
    ASSERT_EQ(listed.size(), 12u);
    for (int allMaps : {0, 1}) {
        freshStart();
        settings.enableAllMaps = std::uint8_t(allMaps);
        std::string script;
        for (int k = 0; k < 11; ++k) script += "DOWN "; // one more than there are entries below
        run(script + "OK");
        std::vector<std::string> drawn = entries();
        ASSERT_GE(drawn.size(), 11u);
        EXPECT_EQ(std::vector<std::string>(drawn.begin() + 1, drawn.begin() + 11),
                  std::vector<std::string>(listed.begin(), listed.begin() + 10));
        // The eleventh entry, the last, ends at row 545.
        EXPECT_EQ(at(80, 545), ColourGreen);
        EXPECT_EQ(at(379, 510), ColourGreen);
        EXPECT_EQ(at(80, 546), 1);
        EXPECT_EQ(at(81, 111), ColourBlue);

        std::string chosen = listed[9];
        EXPECT_EQ(map.packPath, kDefaultGamefilePath + chosen);
        int maps = std::stoi(chosen.substr(1));
        EXPECT_EQ(map.mapCount, maps);
        EXPECT_STREQ(map.packName, "Test");
        EXPECT_EQ(map.mapNumber, 1);
        EXPECT_EQ(highestMap, allMaps ? maps : 1);
    }
}

TEST_F(SelectPack, UpAndDownMoveTheMarkWithinTheList) {
    file("a.map", packOf(2));
    file("b.map", packOf(3));
    run("UP DOWN DOWN DOWN UP 0 HOME");
    EXPECT_EQ(settings.backgroundIndex, 0); // and the screen drawn again on the TV picture
    EXPECT_EQ(at(5, 5), ColourTv);
    EXPECT_EQ(at(81, 111), ColourBlue);
    EXPECT_EQ(at(81, 151), ColourGreen);
    EXPECT_EQ(at(81, 191), ColourBlue);
    // Full drawings: 2 + 3 rectangles each; every move that happens: 2.
    EXPECT_EQ(callsOf("FBFillRect").size(), 5u + 3u * 2u + 5u);
    expectUnchanged();
}

TEST_F(SelectPack, ChoosingInternalMakesTheBuiltInPackCurrent) {
    file("a.map", packOf(4));
    for (int allMaps : {0, 1}) {
        freshStart();
        Bytes other = packOf(3);
        usePackBytes(other);
        std::strcpy(map.packPath, "/lib/quorin/plugins/a.map");
        settings.enableAllMaps = std::uint8_t(allMaps);
        run("OK");
        EXPECT_EQ(data, inGamefile.data());
        EXPECT_STREQ(map.packPath, "internal");
        EXPECT_EQ(map.mapCount, 11);
        EXPECT_EQ(map.mapNumber, 1);
        EXPECT_EQ(highestMap, allMaps ? 11 : 1);
    }
}

TEST_F(SelectPack, WithoutPackFilesItSaysSoAndChangesNothing) {
    for (const char* directory : {"/lib/quorin/plugins/", "/lib/nowhere/", ""}) {
        freshStart();
        file("readme.txt", packOf(1));
        std::strcpy(settings.GamefilePath, directory);
        run("OK");
        std::vector<host::Call> texts = callsOf("FBDrawString");
        ASSERT_EQ(texts.size(), 3u) << directory; // title, measuring, message
        EXPECT_EQ(texts[0].text, "Bitte Levelpack auswaehlen:");
        EXPECT_EQ(texts[2].text, "Keine Levelpacks gefunden!");
        EXPECT_EQ(texts[2].args[2], 40);
        EXPECT_EQ(callsOf("FBFillRect").size(), 2u); // no entries
        EXPECT_EQ(host::clockMicros(), 2000000u);
        EXPECT_EQ(host::pollCount(), 0u);
        expectUnchanged();
    }
}

TEST_F(SelectPack, APackThatCannotBeUsedGivesTheBuiltInPack) {
    struct Case {
        const char* why;
        Bytes bytes;
        bool remove; // the file vanishes after the listing
    } cases[] = {
        {"vanished", packOf(4), true},
        {"no pack", Bytes{'h', 'e', 'l', 'l', 'o'}, false},
    };
    for (const Case& c : cases) {
        freshStart();
        file("a.map", c.bytes);
        Bytes other = packOf(3);
        usePackBytes(other);
        std::strcpy(map.packPath, "/lib/quorin/plugins/other.map");
        int polls = 0;
        host::setKeySource([&] {
            ++polls;
            if (polls == 1 && c.remove) std::remove("/lib/quorin/plugins/a.map"); // under the root
            return std::uint16_t(polls == 1 ? KeyDown : polls == 3 ? KeyOk : KeyNone);
        });
        host::recordCalls(true);
        host::setRoot(root.path);
        selectGamefile();
        host::setRoot("");
        EXPECT_EQ(fs::exists(dir() + "a.map"), !c.remove) << c.why;
        std::vector<host::Call> texts = callsOf("FBDrawString");
        EXPECT_EQ(texts.back().text, "STRUKTURFEHLER IN LEVELPACK!") << c.why;
        EXPECT_EQ(host::clockMicros(), 3 * 10000u + 2000000u) << c.why;
        EXPECT_EQ(data, inGamefile.data()) << c.why;
        EXPECT_STREQ(map.packPath, "internal") << c.why;
        EXPECT_EQ(map.mapCount, 11) << c.why;
        EXPECT_EQ(map.mapNumber, 1) << c.why;
        EXPECT_EQ(highestMap, 1) << c.why;
    }
}

TEST_F(SelectPack, NamesTooLongForTheListOrForPackPathAreNotOffered) {
    std::string longDir = "/" + std::string(43, 'd') + "/"; // 45 characters
    struct Case {
        std::string directory;
        std::vector<std::string> offered, left;
    } cases[] = {
        {"/lib/quorin/plugins/", {std::string(45, 'n') + ".map"}, {std::string(46, 'n') + ".map"}},
        {longDir, {std::string(30, 'n') + ".map"}, {std::string(31, 'n') + ".map"}},
    };
    for (const Case& c : cases) {
        freshStart();
        std::strcpy(settings.GamefilePath, c.directory.c_str());
        fs::create_directories(dir());
        for (const std::string& name : c.left) file(name, packOf(2));
        for (const std::string& name : c.offered) file(name, packOf(2));
        run("HOME");
        std::vector<std::string> expected = {"internal"};
        expected.insert(expected.end(), c.offered.begin(), c.offered.end());
        EXPECT_EQ(entries(), expected);
        run("DOWN OK");
        EXPECT_EQ(map.packPath, c.directory + c.offered[0]);
        EXPECT_EQ(map.mapCount, 2);
        EXPECT_LE(std::strlen(map.packPath), kMaxPackPath);
    }
}

TEST_F(SelectPack, APathThatDoesNotFitWholeIsRefusedNotCut) {
    // The folder and a name of 79 characters in all fit; one more is refused whole.
    std::string folder = "/" + std::string(43, 'd') + "/"; // 45 characters
    std::strcpy(settings.GamefilePath, folder.c_str());
    fs::create_directories(dir());
    std::string fits = std::string(30, 'n') + ".map", over = std::string(31, 'n') + ".map";
    PackFilePath path;
    ASSERT_TRUE(packFilePath(path, fits.c_str()));
    EXPECT_EQ(path, folder + fits);
    EXPECT_FALSE(packFilePath(path, over.c_str()));
    EXPECT_STREQ(path, "");

    // A list entry too long for the folder (it was listed with another one) is not
    // opened as the path cut to its first 79 characters, though a pack lies there.
    std::string cut = (folder + over).substr(0, kMaxPackPath);
    file(cut.substr(folder.size()), packOf(3));
    PackList list;
    std::strcpy(list.names[0], kBuiltinPackPath);
    std::strcpy(list.names[1], over.c_str());
    list.count = 2;
    host::setRoot(root.path);
    bool switched = switchPack(list, 1);
    host::setRoot("");
    EXPECT_FALSE(switched);
    EXPECT_EQ(data, inGamefile.data());
    EXPECT_STREQ(map.packPath, "internal");
    EXPECT_EQ(map.mapCount, 11);
}

TEST_F(SelectPack, ThirtySecondsWithoutAKeyChangeNothing) {
    file("a.map", packOf(2));
    run("wait:500 5");
    EXPECT_EQ(host::clockMicros(), (501 + 3000) * 10000u);
    expectUnchanged();
}

} // namespace
