/*
 * Tests RcGetActCode of the host library. Each poll takes the next key from the installed source
 * and writes it to actcode; realcode is set to the key only for OK and HOME. When the remote is
 * closed or no source is installed, no key is reported and the source is not consulted. The
 * fixture opens the remote and installs a source that pops from the deque, returning KeyNone once
 * the deque is empty.
 */
#include <gtest/gtest.h>

#include <deque>

#include "host/host.h"
#include "host/keys.h"
#include "hostlib.h"

namespace {

class Remote : public ::testing::Test {
  protected:
    void SetUp() override {
        host::reset();
        ASSERT_EQ(RcInitialize(0), 0);
        host::setKeySource([this] {
            if (keys.empty()) return std::uint16_t(KeyNone);
            std::uint16_t key = keys.front();
            keys.pop_front();
            return key;
        });
    }

    // One poll as the game makes it: actcode set to 238 first.
    void poll() {
        actcode = KeyNone;
        RcGetActCode();
    }

    std::deque<std::uint16_t> keys;
};

TEST_F(Remote, EachPollReportsTheSourcesKeyAndRealcodeOnlyForOkAndHome) {
    struct Case {
        std::uint16_t key, actcode;
        bool okOrHome;
    } cases[] = {
        {KeyRight, KeyRight, false}, {KeyNone, KeyNone, false}, {KeyOk, KeyOk, true},
        {Key3, Key3, false},         {KeyHome, KeyHome, true},  {KeyNone, KeyNone, false},
    };
    // All keys are queued first, so each poll consumes exactly one of them in order.
    for (const Case& c : cases) keys.push_back(c.key);
    for (const Case& c : cases) {
        poll();
        EXPECT_EQ(actcode, c.actcode);
        bool real = realcode == KeyOk || realcode == KeyHome;
        EXPECT_EQ(real, c.okOrHome) << c.key;
        if (c.okOrHome) {
            EXPECT_EQ(realcode, c.key);
        }
    }
    // pollCount counts every poll, one per case.
    EXPECT_EQ(host::pollCount(), std::size(cases));
}

TEST_F(Remote, WithoutASourceOrWhenClosedNoKeyIsPressed) {
    keys = {KeyRight, KeyLeft};
    RcClose();
    poll();
    EXPECT_EQ(actcode, KeyNone);
    EXPECT_EQ(keys.size(), 2u); // the source was not asked
    ASSERT_EQ(RcInitialize(0), 0);
    host::setKeySource(nullptr);
    poll();
    EXPECT_EQ(actcode, KeyNone);
    EXPECT_NE(realcode, KeyOk);
    EXPECT_NE(realcode, KeyHome);
    // Both polls count, including the one made while the remote was closed.
    EXPECT_EQ(host::pollCount(), 2u);
}

} // namespace
