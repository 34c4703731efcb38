// State shared by the host library's own source files; not for its users.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace host::detail {

// Whether calls are being recorded (host::recordCalls).
extern bool recording;
void addToRecord(const char* name, std::initializer_list<int> args, const char* text);

// Adds a call to the record when recording is on; costs a test when it is off.
inline void record(const char* name, std::initializer_list<int> args, const char* text = nullptr) {
    if (recording) addToRecord(name, args, text);
}

// Drawing without recording, clipped to the screen; shared by the screen operations
// and the text.
void fillRect(int x, int y, int width, int height, std::uint8_t colour);
void paintPixel(int x, int y, std::uint8_t colour);

// Each part of the library goes back to its freshly loaded state.
void resetScreen();
void resetRemote();
void resetClock();
void resetFiles();
void resetText();

} // namespace host::detail
