/*
 * Tests host::KeyScript, which turns a text of key names, repeat counts, waits, screenshots and
 * move strings into a series of polls, and also tests reading script files. Each key token gives
 * its key in one poll followed by one keyless poll. A repeated OK or HOME counts as one held press
 * and is reported only once. turns() feeds a move string through the real key filter on the
 * virtual clock, proving that every move character becomes exactly one game turn for several
 * values of rcblk_rep.
 */
#include <gtest/gtest.h>

#include "host/host.h"
#include "host/keyfilter.h"
#include "host/keys.h"
#include "host/settings.h"
#include "hostlib.h"
#include "keyscript.h"
#include "support/tempdir.h"

namespace {

// A short alias keeps the tables of expected polls readable.
constexpr std::uint16_t N = KeyNone;

// The keys of every poll until the script ends; shots as (1000 + poll number).
std::vector<int> polls(host::KeyScript& script) {
    std::vector<int> out;
    for (;;) {
        auto step = script.next();
        if (step.kind == host::KeyScript::Step::End) return out;
        EXPECT_NE(step.kind, host::KeyScript::Step::Error) << step.text;
        if (step.kind == host::KeyScript::Step::Error) return out;
        // A shot is recorded as 1000 plus its position. In "shot:a.png UP shot:b.png" the shot is
        // poll 0 (1000), UP and its keyless poll follow, and the second shot is poll 3 (1003).
        out.push_back(step.kind == host::KeyScript::Step::Shot ? 1000 + int(out.size()) : step.key);
    }
}

std::vector<int> polls(const std::string& text) {
    host::KeyScript script;
    std::string error;
    EXPECT_TRUE(script.add(text, error)) << error;
    return polls(script);
}

TEST(KeyScript, TokensGiveTheirPolls) {
    struct Case {
        const char* script;
        std::vector<int> polls;
    } cases[] = {
        {"RIGHT", {KeyRight, N}},
        {"left*3 ok", {KeyLeft, KeyLeft, KeyLeft, N, KeyOk, N}},
        // A held OK or HOME is one press: reported in the first poll only.
        {"home*3 OK*2 home*1", {KeyHome, N, N, N, KeyOk, N, N, KeyHome, N}},
        {"wait:2 7 wait:0", {N, N, 7, N}},
        {"# a comment\nRED   # another\n\tblue", {KeyRed, N, KeyBlue, N}},
        {"shot:a.png UP shot:b.png", {1000, KeyUp, N, 1003}},
        {"MUTE Help Green yellow DOWN LEFT 0",
         {KeyMute, N, KeyHelp, N, KeyGreen, N, KeyYellow, N, KeyDown, N, KeyLeft, N, Key0, N}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(polls(c.script), c.polls) << c.script;
}

TEST(KeyScript, MalformedTokensAreRefusedWithTheirName) {
    // Each bad text must be refused with a message and must leave the script empty, so add either
    // takes all of a text or none of it. The trailing check shows the message names the bad token
    // even after a good one.
    const char* bad[] = {"FOO",       "RIGHT*0",  "RIGHT*x",  "wait:",
                         "wait:-1",   "shot:",    "moves:RX", "moves:\"R R",
                         "RIGHT*1e3", "OK RIHGT", "wait:2x",  "HOME*999999999999"};
    for (const char* text : bad) {
        host::KeyScript script;
        std::string error;
        EXPECT_FALSE(script.add(text, error)) << text;
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(script.hasMore()) << text; // nothing of a bad text is added
    }
    host::KeyScript script;
    std::string error;
    script.add("OK FOO", error);
    EXPECT_NE(error.find("FOO"), std::string::npos) << error;
}

// The turns the game's level loop runs for the script's polls: each poll goes through the
// real key filter, and a key, or rcblk_rep keyless polls in a row, make a turn.
std::string turns(const std::string& moves, std::uint16_t blockPolls, std::string& error) {
    // The host is reset and the virtual clock turned on so that sleeps cost no time. rcblk_rep is
    // set in both the settings and the script, so the filter and the script agree on when a run of
    // keyless polls makes an idle turn.
    host::reset();
    host::useVirtualClock(true);
    RcInitialize(0);
    resetKeyFilter();
    settings.rcblk_rep = blockPolls;
    host::KeyScript script;
    script.setBlockPolls(blockPolls);
    // check rejects move strings that rcblk_rep cannot reproduce; turns() then returns "" with the
    // reason left in error.
    if (!script.add("moves:\"" + moves + "\"", error) || !script.check(error)) return "";
    std::uint16_t next = N;
    host::setKeySource([&] { return next; });
    std::string played;
    std::uint16_t idle = 0;
    for (auto step = script.next(); step.kind == host::KeyScript::Step::Poll;
         step = script.next()) {
        next = step.key;
        // Each poll is preceded by a 10000 µs sleep, advancing the virtual clock between polls
        // before the filter reads the key.
        sleep_usec(10000);
        RCGetFilteredActCode();
        // A keyless poll makes a turn only when it completes rcblk_rep of them in a row. Any key,
        // or a completed idle turn, starts the count again.
        if (rccode == N && ++idle < settings.rcblk_rep) continue;
        idle = 0;
        char move = '?';
        // The played key is mapped back to its move character through keyFromMoveChar; a key with
        // no character shows as '?'.
        for (char m : std::string("RLUDrgyb.zoh0123456789")) {
            std::uint16_t key;
            if (keyFromMoveChar(m, key) && key == rccode) move = m;
        }
        played += move;
    }
    // Host and settings are reset so that later tests do not inherit rcblk_rep or the key source.
    host::reset();
    resetSettings();
    return played;
}

TEST(KeyScript, MovesGiveTheGameExactlyTheirTurns) {
    const char* moves[] = {"RRUU..LLD", ".R.R.", "oohhzz", "..", "rgyb0R", "R L . . U D . o"};
    // Spaces in a move string are ignored, so the expected turns are the string with its spaces
    // removed.
    for (std::uint16_t blockPolls : {0, 2, 3, 50}) {
        for (const char* m : moves) {
            std::string error;
            std::string expected = m;
            std::erase(expected, ' ');
            EXPECT_EQ(turns(m, blockPolls, error), expected)
                << m << " with rcblk_rep " << blockPolls << ": " << error;
        }
    }
}

// With rcblk_rep 1, two equal keys in a row cannot be played, and check's message names both the
// moves and the rcblk_rep value.
TEST(KeyScript, RcblkRepOneGivesAnIdleTurnBetweenTwoEqualKeys) {
    std::string error;
    EXPECT_EQ(turns("RLR.oo.RL", 1, error), "RLR.oo.RL") << error;
    EXPECT_EQ(turns("RR", 1, error), "");
    EXPECT_NE(error.find("moves:RR"), std::string::npos) << error;
    EXPECT_NE(error.find("rcblk_rep 1"), std::string::npos) << error;
}

TEST(KeyScript, AnIdleTurnTakesRcblkRepKeylessPollsAfterAKey) {
    host::KeyScript script;
    std::string error;
    script.setBlockPolls(50);
    // "R.R" with 50 block polls gives R, then 50 keyless polls for the idle turn, then R: 52 polls
    // in all, a total polls() also reports.
    ASSERT_TRUE(script.add("moves:R.R", error));
    auto keys = polls(script);
    ASSERT_EQ(keys.size(), 52u);
    EXPECT_EQ(keys.front(), KeyRight);
    EXPECT_EQ(keys.back(), KeyRight);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), N), 50);
    EXPECT_EQ(script.polls(), 52u);
}

} // namespace

namespace {

// Script files are read up to 1 MiB; anything larger, or endless, is refused with a
// message instead of filling the memory.
TEST(KeyScriptFile, ReadsUpToOneMebibyteAndRefusesMore) {
    // A file of exactly kMaxScriptBytes is read, and one byte more is refused. /dev/zero, which
    // never ends, gets the same size message. A missing file and a directory report the system
    // error text.
    TempDir dir;
    std::string fits = dir.write("fits.keys", std::string(host::kMaxScriptBytes, ' '));
    std::string over = dir.write("over.keys", std::string(host::kMaxScriptBytes + 1, ' '));
    std::string text, error;
    EXPECT_TRUE(host::readScriptFile(fits, text, error)) << error;
    EXPECT_EQ(text.size(), host::kMaxScriptBytes);
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {over, "the key script " + over + " is over 1048576 bytes (1 MiB): not read"},
        {"/dev/zero", "the key script /dev/zero is over 1048576 bytes (1 MiB): not read"},
        {dir.path + "/none.keys",
         "cannot read the key script " + dir.path + "/none.keys: No such file or directory"},
        {dir.path, "cannot read the key script " + dir.path + ": Is a directory"},
    };
    for (const auto& c : cases) {
        error.clear();
        EXPECT_FALSE(host::readScriptFile(c.path, text, error)) << c.path;
        EXPECT_EQ(error, c.message);
    }
}

} // namespace
