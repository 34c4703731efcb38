#include "keyfilter.h"

#include <sys/select.h>

#include <cerrno>

#include "host.h"
#include "settings.h"

std::uint16_t rccode = KeyNone;
KeyFilterState keyFilter = {0, 0};

void resetKeyFilter() {
    keyFilter = KeyFilterState{0, 0};
    rccode = KeyNone;
}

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
    rccode = filterKey(keyFilter, actcode, realcode, settings.rcblk_rep);
}
