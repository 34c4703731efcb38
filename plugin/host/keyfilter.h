// Reading the remote control: the 10 ms pacing and the filter that thins out held keys.
#pragma once

#include <cstdint>

#include "keys.h"

// Filtered key code of the latest poll (keys.h); 238 means no key.
extern std::uint16_t rccode;

// The filter's memory between polls.
struct KeyFilterState {
    std::uint16_t lastCode;    // code last passed on; 238 after OK or HOME
    std::uint16_t repeatCount; // polls suppressed since lastCode was passed on
};

// The memory of the game's one key filter, shared by every loop that polls.
extern KeyFilterState keyFilter;

// The filter as after loading the plug-in: lastCode 0 (so a digit 0 at the very first
// poll counts as held), nothing suppressed, rccode 238.
void resetKeyFilter();

// Suspends the caller for the given number of microseconds (a select on no descriptors);
// waits of a second and more are honoured in full, a negative time does not wait.
void sleep_usec(int microseconds);

// Polls the remote control once and leaves the filtered code in rccode: a key reported
// at poll after poll passes once every rcblk_rep + 1 polls; OK and HOME always pass.
void RCGetFilteredActCode();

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
