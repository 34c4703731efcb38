// tarvo-box's window: the screen scaled, the TV picture where the palette index is 0,
// and the keyboard as the remote control. Without SDL2 in the build there is no window.
#pragma once

#include <cstdint>
#include <string>

namespace box {

struct WindowSettings {
    std::string title;
    int scale = 1;
    bool fullscreen = false;
    std::string tv; // TV picture file; "" for the test card
};

// Opens the window; false, with a message, when it cannot (no display, no SDL2 in this
// build, a TV picture that cannot be read).
bool openWindow(const WindowSettings& settings, std::string& error);
void closeWindow();

// Reads the window's events and shows the screen if it changed since it was last shown.
// False once the player has closed the window.
bool serviceWindow();
// Spends micros microseconds of real time serving the window; false as serviceWindow.
bool sleepInWindow(std::uint64_t micros);
// The keyboard's remote-control key for this poll: a key held down at every poll, a key
// tapped between two polls once; 238 for none.
std::uint16_t keyboardKey();

} // namespace box
