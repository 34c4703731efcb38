#include "heldkeys.h"

#include <algorithm>

namespace host {

void HeldKeys::down(std::uint32_t key, std::uint16_t code) {
    held_.push_back({key, code});
    // A press right after the same key stays a press of its own: a poll with no key
    // comes between them.
    if ((presses_.empty() ? reported_ : presses_.back()) == code) presses_.push_back(KeyNone);
    presses_.push_back(code);
}

void HeldKeys::up(std::uint32_t key) {
    held_.erase(
        std::remove_if(held_.begin(), held_.end(), [&](const Held& h) { return h.key == key; }),
        held_.end());
}

void HeldKeys::releaseAll() {
    held_.clear();
}

std::uint16_t HeldKeys::poll() {
    if (!presses_.empty()) {
        reported_ = presses_.front();
        presses_.pop_front();
    } else {
        bool repeating = !held_.empty() && repeatsWhenHeld(held_.back().code);
        reported_ = repeating ? held_.back().code : std::uint16_t(KeyNone);
    }
    return reported_;
}

} // namespace host
