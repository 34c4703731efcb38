/*
 * Implements the screen fixture. freshStart resets host and plug-in and initialises the plug-in,
 * keys and keysToTheEnd install key sources that replay a script, and count and callsOf read the
 * screen and the recorded host calls.
 */
#include "support/screentest.h"

#include <memory>

#include "frame/reset.h"
#include "host/host.h"
#include "host/keys.h"
#include "host/settings.h"
#include "keyscript.h"
#include "rules/play.h"
#include "support/packs.h"

void ScreenTest::SetUp() {
    freshStart();
}

void ScreenTest::freshStart() {
    host::reset();
    host::useVirtualClock(true);
    resetPlugin();
    settings.backgroundIndex = 1; // black: the screens' pixels stand apart from the TV
    ASSERT_EQ(RcInitialize(0), 0);
}

void ScreenTest::TearDown() {
    resetPlugin();
    host::reset();
}

void ScreenTest::loadGrid(const Grid& rows) {
    useGridPack(rows);
    ASSERT_EQ(startMap(1), 0);
}

void ScreenTest::keys(const std::string& script) {
    // Shared, so the lambda copied into the host keeps the script alive after keys returns.
    auto played = std::make_shared<host::KeyScript>();
    std::string error;
    ASSERT_TRUE(played->add(script, error)) << error;
    host::setKeySource([played] {
        host::KeyScript::Step step = played->next();
        // Steps other than polls, such as waits, report no key.
        return step.kind == host::KeyScript::Step::Poll ? step.key : std::uint16_t(KeyNone);
    });
}

void ScreenTest::keysToTheEnd(const std::string& script) {
    auto played = std::make_shared<host::KeyScript>();
    std::string error;
    ASSERT_TRUE(played->add(script, error)) << error;
    auto polls = std::make_shared<int>(0);
    host::setKeySource([played, polls, script] {
        host::KeyScript::Step step = played->next();
        if (step.kind == host::KeyScript::Step::Poll) return step.key;
        // Reported only on the first poll past the script.
        if (*polls == 0) ADD_FAILURE() << "the game still polls after: " << script;
        // Cycles 3, release, HOME, release: polls 0 to 4 give Key3, KeyNone, KeyHome, KeyNone,
        // Key3.
        constexpr std::uint16_t kLeave[] = {Key3, KeyNone, KeyHome, KeyNone};
        return kLeave[(*polls)++ % 4];
    });
}

// Counts columns x to x + width - 1 and rows y to y + height - 1.
int ScreenTest::count(int colour, int x, int y, int width, int height) {
    int n = 0;
    for (int row = y; row < y + height; ++row)
        for (int column = x; column < x + width; ++column) n += at(column, row) == colour;
    return n;
}

std::vector<host::Call> ScreenTest::callsOf(const std::string& name) {
    std::vector<host::Call> found;
    for (const host::Call& call : host::calls())
        if (call.name == name) found.push_back(call);
    return found;
}
