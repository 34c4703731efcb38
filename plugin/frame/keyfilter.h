// Reading the remote control: the 10 ms pacing and the filter that thins out held keys.
#pragma once

#include <cstdint>

// Filtered key code of the latest poll (frame/keys.h); 238 means no key.
extern std::uint16_t rccode;
// Code last passed on by the filter; 238 after OK or HOME.
extern std::uint16_t lastCode;
// Polls suppressed since lastCode was passed on.
extern std::uint16_t repeatCount;

// Suspends the caller for the given number of microseconds (a select on no descriptors).
void sleep_usec(int microseconds);

// Polls the remote control once and leaves the filtered code in rccode: a key reported
// at poll after poll passes once every rcblk_rep + 1 polls; OK and HOME always pass.
void RCGetFilteredActCode();
