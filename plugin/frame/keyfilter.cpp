#include "frame/keyfilter.h"

#include <sys/select.h>

#include <cerrno>

#include "frame/host.h"
#include "frame/settings.h"

std::uint16_t rccode = KeyNone;
std::uint16_t lastCode = 0;
std::uint16_t repeatCount = 0;

void sleep_usec(int microseconds) {
    if (microseconds < 0) return;
    // The microseconds of a timeout must stay below a second, or the wait fails at once.
    timeval timeout{microseconds / 1000000, microseconds % 1000000};
    // A signal cuts a wait short; the rest is waited for (select leaves it in timeout).
    while (select(0, nullptr, nullptr, nullptr, &timeout) < 0 && errno == EINTR) {
    }
}

void RCGetFilteredActCode() {
    actcode = KeyNone;
    RcGetActCode();
    KeyFilterState state{lastCode, repeatCount};
    rccode = filterKey(state, actcode, realcode, rcblk_rep);
    lastCode = state.lastCode;
    repeatCount = state.repeatCount;
}
