#include <gtest/gtest.h>

#include <deque>

#include "frame/reset.h"
#include "host/host.h"
#include "host/keyfilter.h"
#include "host/keys.h"
#include "host/settings.h"
#include "hostlib.h"

namespace {

// The filter fed by a script of host reports, one a poll.
class KeyFilter : public ::testing::Test {
  protected:
    void SetUp() override {
        host::reset();
        host::useVirtualClock(true);
        ASSERT_EQ(RcInitialize(0), 0);
        host::setKeySource([this] {
            if (reports.empty()) return std::uint16_t(KeyNone);
            std::uint16_t key = reports.front();
            reports.pop_front();
            return key;
        });
        resetPlugin();
    }
    void TearDown() override {
        host::reset();
        resetPlugin();
    }

    // Polls once per report, as every screen does, and gives the filtered codes.
    std::vector<std::uint16_t> run(std::vector<std::uint16_t> keys) {
        reports.assign(keys.begin(), keys.end());
        std::vector<std::uint16_t> out;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            sleep_usec(10000);
            RCGetFilteredActCode();
            out.push_back(rccode);
        }
        return out;
    }

    // The polls (1-based) at which a code other than 238 came through.
    static std::vector<int> passedAt(const std::vector<std::uint16_t>& codes) {
        std::vector<int> polls;
        for (std::size_t i = 0; i < codes.size(); ++i)
            if (codes[i] != KeyNone) polls.push_back(int(i) + 1);
        return polls;
    }

    std::deque<std::uint16_t> reports;
};

constexpr std::uint16_t N = KeyNone;

TEST_F(KeyFilter, AHeldKeyPassesOnceEveryRcblkRepPlusOnePolls) {
    auto codes = run(std::vector<std::uint16_t>(110, KeyRight));
    EXPECT_EQ(passedAt(codes), (std::vector<int>{1, 52, 103}));
    EXPECT_EQ(codes[0], KeyRight);
    EXPECT_EQ(codes[51], KeyRight);
    EXPECT_EQ(host::clockMicros(), 110 * 10000u); // each poll slept 10 ms
}

TEST_F(KeyFilter, Sequences) {
    struct Case {
        const char* what;
        std::uint16_t blockPolls;
        std::vector<std::uint16_t> reports, codes;
    } cases[] = {
        {"nothing pressed", 50, {N, N, N}, {N, N, N}},
        {"separate presses both pass", 50, {KeyRight, N, KeyRight}, {KeyRight, N, KeyRight}},
        {"another key passes at once",
         50,
         {KeyRight, KeyLeft, KeyRight},
         {KeyRight, KeyLeft, KeyRight}},
        {"OK is never thinned", 50, {KeyOk, KeyOk, KeyOk}, {KeyOk, KeyOk, KeyOk}},
        {"HOME is never thinned", 50, {KeyHome, KeyHome}, {KeyHome, KeyHome}},
        {"OK clears the held key", 50, {KeyRight, KeyOk, KeyRight}, {KeyRight, KeyOk, KeyRight}},
        {"HOME clears the held key",
         50,
         {KeyUp, KeyUp, KeyHome, KeyUp},
         {KeyUp, N, KeyHome, KeyUp}},
        {"rcblk_rep 0 thins nothing", 0, {KeyDown, KeyDown, KeyDown}, {KeyDown, KeyDown, KeyDown}},
        {"rcblk_rep 1: every other poll",
         1,
         {KeyDown, KeyDown, KeyDown, KeyDown},
         {KeyDown, N, KeyDown, N}},
        {"a digit held", 2, {Key3, Key3, Key3, Key3, Key3}, {Key3, N, N, Key3, N}},
    };
    for (const Case& c : cases) {
        resetKeyFilter(); // each case from a filter fresh from loading
        settings.rcblk_rep = c.blockPolls;
        EXPECT_EQ(run(c.reports), c.codes) << c.what;
    }
}

TEST_F(KeyFilter, FreshFromLoadingTheFilterTakesDigitZeroAsLastPassed) {
    // lastCode starts at 0: digit 0 at the very first poll counts as held, and any
    // keyless poll ends that.
    EXPECT_EQ(run({Key0, N, Key0}), (std::vector<std::uint16_t>{N, N, Key0}));
}

TEST_F(KeyFilter, TheMemoryIsSharedByAllLoops) {
    // A key held from one screen's loop into the next stays thinned out.
    EXPECT_EQ(run({KeyLeft, KeyLeft}), (std::vector<std::uint16_t>{KeyLeft, N}));
    EXPECT_EQ(run({KeyLeft}), (std::vector<std::uint16_t>{N}));
    EXPECT_EQ(keyFilter.lastCode, KeyLeft);
    EXPECT_EQ(keyFilter.repeatCount, 2);
}

TEST_F(KeyFilter, ThePollSetsActcodeTo238First) {
    actcode = KeyLeft; // left over from an earlier poll
    EXPECT_EQ(run({N}), (std::vector<std::uint16_t>{N}));
    EXPECT_EQ(actcode, KeyNone);
}

} // namespace
