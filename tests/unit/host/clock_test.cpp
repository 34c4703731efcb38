/*
 * Tests sleep_usec against the host library's clock. With the virtual clock, a sleep only adds its
 * length to clockMicros and does not wait. An installed sleep handler receives each sleep whole
 * while the clock still advances. Without either, the sleep really waits. Every test resets the
 * host before and after, so clock mode, handler and counter never carry over into later tests.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "host/keyfilter.h"
#include "hostlib.h"

namespace {

using Clock = std::chrono::steady_clock;

class Sleeps : public ::testing::Test {
  protected:
    void SetUp() override { host::reset(); }
    void TearDown() override { host::reset(); }
};

TEST_F(Sleeps, OnTheVirtualClockASleepOnlyAdvancesTheClock) {
    host::useVirtualClock(true);
    // 3000 sleeps of 10000 µs sum to exactly 30 s with no rounding, and a negative sleep leaves
    // the clock unchanged.
    for (int i = 0; i < 3000; ++i) sleep_usec(10000);
    EXPECT_EQ(host::clockMicros(), 30'000'000u);
    sleep_usec(2'000'000);
    EXPECT_EQ(host::clockMicros(), 32'000'000u);
    sleep_usec(-5); // no wait at all
    EXPECT_EQ(host::clockMicros(), 32'000'000u);
}

TEST_F(Sleeps, TheSleepHandlerGetsEachSleepWhole) {
    std::vector<std::uint64_t> sleeps;
    host::setSleepHandler([&](std::uint64_t micros) { sleeps.push_back(micros); });
    sleep_usec(10000);
    sleep_usec(2'000'000);
    EXPECT_EQ(sleeps, (std::vector<std::uint64_t>{10000, 2'000'000}));
    EXPECT_EQ(host::clockMicros(), 2'010'000u);
}

TEST_F(Sleeps, ARealSleepOfMoreThanASecondLastsItsWholeTime) {
    auto start = Clock::now();
    sleep_usec(1'050'000);
    EXPECT_GE(Clock::now() - start, std::chrono::microseconds(1'050'000));
    EXPECT_EQ(host::clockMicros(), 1'050'000u);
}

TEST_F(Sleeps, OnlyASleepIsTakenOverNotAWaitOnDescriptors) {
    host::useVirtualClock(true);
    fd_set none;
    FD_ZERO(&none);
    timeval timeout{0, 1000};
    // select is not taken over: its 1000 µs timeout passes in real time and the virtual clock
    // stays at 0.
    EXPECT_EQ(select(1, &none, nullptr, nullptr, &timeout), 0); // a real wait
    EXPECT_EQ(host::clockMicros(), 0u);
}

} // namespace
