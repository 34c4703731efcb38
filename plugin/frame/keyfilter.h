// Reading the remote control: the 10 ms pacing and the filter that thins out held keys.
#pragma once

#include <cstdint>

#include "frame/keys.h"

// Filtered key code of the latest poll (frame/keys.h); 238 means no key.
extern std::uint16_t rccode;
// Code last passed on by the filter; 238 after OK or HOME.
extern std::uint16_t lastCode;
// Polls suppressed since lastCode was passed on.
extern std::uint16_t repeatCount;

// Suspends the caller for the given number of microseconds (a select on no descriptors);
// waits of a second and more are honoured in full, a negative time does not wait.
void sleep_usec(int microseconds);

// Polls the remote control once and leaves the filtered code in rccode: a key reported
// at poll after poll passes once every rcblk_rep + 1 polls; OK and HOME always pass.
void RCGetFilteredActCode();

// The filter's memory between polls.
struct KeyFilterState {
    std::uint16_t lastCode;
    std::uint16_t repeatCount;
};

// One poll through the filter: the host's actcode and realcode of the poll in, the
// filtered code out. Shared with tarvo-box, which plays move strings through it.
constexpr std::uint16_t filterKey(KeyFilterState& state, std::uint16_t act, std::uint16_t real,
                                  std::uint16_t blockPolls) {
    if (real == KeyOk || real == KeyHome) {
        state.lastCode = KeyNone;
        state.repeatCount = 0;
        return real;
    }
    std::uint16_t limit = act == state.lastCode ? blockPolls : 0;
    if (state.repeatCount < limit) {
        ++state.repeatCount;
        return KeyNone;
    }
    state.repeatCount = 0;
    state.lastCode = act;
    return act;
}
