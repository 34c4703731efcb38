// The host library's own side: what its front ends (tarvo-box's window and headless
// mode), tarvo-pack render and the tests use besides the operations of frame/host.h.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace host {

inline constexpr int kScreenWidth = 720;
inline constexpr int kScreenHeight = 576;

using Rgb = std::array<std::uint8_t, 3>;

// The screen: kScreenWidth x kScreenHeight palette indices, row by row from the top.
std::uint8_t* framebuffer();
// The palette as FBSetupColors last put it into effect (256 entries).
const std::array<Rgb, 256>& palette();

// Where RcGetActCode takes the key of each poll: a function called once per poll that
// returns a key code, or 238 for no key. Without one, no key is ever pressed.
void setKeySource(std::function<std::uint16_t()> source);
// Number of RcGetActCode calls since the library was reset.
std::uint64_t pollCount();

// The virtual clock: when on, the plug-in's sleeps cost no real time and only advance
// the clock. clockMicros() is the time the plug-in has slept so far.
void useVirtualClock(bool on);
std::uint64_t clockMicros();

// One recorded call of a host operation, for tests: its name, its int arguments in
// order, and its text argument where it has one.
struct Call {
    std::string name;
    std::vector<int> args;
    std::string text;
};
// Starts (or with false stops) recording calls; recording starts empty.
void recordCalls(bool on);
const std::vector<Call>& calls();

// Back to the state of a freshly loaded library: black screen, empty palette, no key
// source, clock 0, devices closed, nothing recorded.
void reset();

// Writes the screen as an 8-bit indexed PNG with the game's palette (index 0 marked
// transparent). False, with a message in error, when it cannot be written.
bool writeScreenshot(const std::string& path, std::string& error);

} // namespace host
