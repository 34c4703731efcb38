// The remote control: each poll asks the key source for the key of that poll.
#include <utility>

#include "host.h"
#include "keys.h"
#include "hostlib.h"
#include "internal.h"

namespace host {
namespace {

std::function<std::uint16_t()> keySource;
std::uint64_t polls = 0;
bool remoteOpen = false;

} // namespace

void setKeySource(std::function<std::uint16_t()> source) {
    keySource = std::move(source);
}

std::uint64_t pollCount() {
    return polls;
}

bool remoteIsOpen() {
    return remoteOpen;
}

void detail::resetRemote() {
    keySource = nullptr;
    polls = 0;
    remoteOpen = false;
}

} // namespace host

using namespace host;

extern "C" {

int RcInitialize(int fd) {
    detail::record("RcInitialize", {fd});
    if (fd < 0) return -1;
    remoteOpen = true;
    return 0;
}

void RcGetActCode(void) {
    ++polls;
    // A closed remote control reports nothing and its source is not consulted.
    std::uint16_t key = remoteOpen && keySource ? keySource() : std::uint16_t(KeyNone);
    detail::record("RcGetActCode", {key});
    if (key != KeyNone) actcode = key;
    // realcode carries the code of the key reported in this poll: 14 and 31 come only
    // with OK and HOME.
    realcode = key;
}

void RcClose(void) {
    detail::record("RcClose", {});
    remoteOpen = false;
}

} // extern "C"
