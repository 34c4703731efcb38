// The keys of a PC keyboard as the remote control reports them: a key held down is
// reported at every poll, a key tapped between two polls once; OK and HOME, which the
// game takes at every poll, are reported once per press however long they are held.
// Shared by tarvo-box's window and the web page.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "keys.h"

namespace host {

// Whether a remote key held down is reported at every poll: all keys but OK and HOME,
// which answer questions and leave maps and so count once per press. The window, the
// web page and key scripts all hold keys this way.
constexpr bool repeatsWhenHeld(std::uint16_t code) {
    return code != KeyOk && code != KeyHome;
}

class HeldKeys {
  public:
    // A key went down (auto-repeats are not passed): key tells the keyboard's keys
    // apart, code is the remote's key it presses.
    void down(std::uint32_t key, std::uint16_t code);
    // The key went up.
    void up(std::uint32_t key);
    // Nothing is held any more (the window or page lost the keyboard); presses not yet
    // reported stay.
    void releaseAll();

    // The remote's key for this poll: the oldest press not yet reported, else the key
    // that went down last of those held if it repeats when held, else 238 (no key). A
    // press of the key that the poll before reported comes after a poll with no key, so
    // that the game takes it for a press of its own and not for the key held on.
    std::uint16_t poll();

  private:
    struct Held {
        std::uint32_t key;
        std::uint16_t code;
    };
    std::vector<Held> held_; // in the order they went down
    std::deque<std::uint16_t> presses_;
    std::uint16_t reported_ = 238; // the key of the last poll
};

} // namespace host
