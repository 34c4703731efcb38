// The clock of the game's sleeps: virtual (a sleep only advances the clock), served by
// a handler (the window pumps its events and shows the screen while the game sleeps),
// or real.
#include <atomic>
#include <mutex>

#include "hostlib.h"
#include "internal.h"
#include "interpose.h"

namespace host {
namespace {

std::atomic<bool> virtualClock{false};
std::atomic<std::uint64_t> slept{0};
std::mutex handlerLock;
std::function<void(std::uint64_t)> sleepHandler;

} // namespace

void useVirtualClock(bool on) {
    virtualClock = on;
}

std::uint64_t clockMicros() {
    return slept;
}

void setSleepHandler(std::function<void(std::uint64_t)> handler) {
    std::lock_guard<std::mutex> guard(handlerLock);
    sleepHandler = std::move(handler);
}

void detail::resetClock() {
    virtualClock = false;
    slept = 0;
    setSleepHandler(nullptr);
}

bool detail::takeSleep(long long micros) {
    slept += std::uint64_t(micros);
    if (virtualClock) return true;
    std::function<void(std::uint64_t)> handler;
    {
        std::lock_guard<std::mutex> guard(handlerLock);
        handler = sleepHandler;
    }
    if (!handler) return false;
    handler(std::uint64_t(micros));
    return true;
}

} // namespace host
