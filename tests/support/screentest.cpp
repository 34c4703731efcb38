#include "support/screentest.h"

#include <memory>

#include "frame/host.h"
#include "frame/keyfilter.h"
#include "frame/settings.h"
#include "keyscript.h"

void ScreenTest::SetUp() {
    host::reset();
    host::useVirtualClock(true);
    ASSERT_EQ(RcInitialize(0), 0);
    lastCode = 0;
    repeatCount = 0;
    rccode = KeyNone;
    rcblk_rep = 50;
    off_x = 40, off_y = 20, end_x = 680, end_y = 556;
    backgroundIndex = 1;
}

void ScreenTest::TearDown() {
    off_x = 40, off_y = 20, end_x = 680, end_y = 556;
    host::reset();
}

void ScreenTest::keys(const std::string& script) {
    auto played = std::make_shared<host::KeyScript>();
    std::string error;
    ASSERT_TRUE(played->add(script, error)) << error;
    host::setKeySource([played] {
        host::KeyScript::Step step = played->next();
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
        if (*polls == 0) ADD_FAILURE() << "the game still polls after: " << script;
        constexpr std::uint16_t kLeave[] = {Key3, KeyNone, KeyHome, KeyNone};
        return kLeave[(*polls)++ % 4];
    });
}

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
