// The host library's own side: what its front ends (tarvo-box's window and headless
// mode), tarvo-pack render and the tests use besides the operations of host.h.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "host.h"

namespace host {

// The screen's size, as the game knows it.
using ::kScreenHeight;
using ::kScreenWidth;

using Rgb = std::array<std::uint8_t, 3>;

// The screen: kScreenWidth x kScreenHeight palette indices, row by row from the top.
std::uint8_t* framebuffer();
// The palette as FBSetupColors last put it into effect (256 entries).
const std::array<Rgb, 256>& palette();

// Whether FBInitialize opened the screen (and FBClose has not released it since).
bool screenIsOpen();

// Where RcGetActCode takes the key of each poll: a function called once per poll that
// returns a key code, or 238 for no key. Without one, no key is ever pressed.
void setKeySource(std::function<std::uint16_t()> source);
// Number of RcGetActCode calls since the library was reset.
std::uint64_t pollCount();
// Whether RcInitialize opened the remote control (and RcClose has not released it since).
// A closed remote control reports no key and does not consult the key source.
bool remoteIsOpen();

// The virtual clock: when on, the plug-in's sleeps cost no real time and only advance
// the clock. clockMicros() is the time the plug-in has slept so far.
void useVirtualClock(bool on);
std::uint64_t clockMicros();
// Where the plug-in's sleeps go while the clock is not virtual: the handler is called
// with the sleep's length and must take that long (the window shows the screen and
// reads the keyboard meanwhile). Without one, sleeps are real. Null removes it.
void setSleepHandler(std::function<void(std::uint64_t micros)> handler);

// The game's C library calls that the host takes over: a sleep (select on no
// descriptors), every call that takes a path (open, fopen, opendir, stat, unlink,
// rename ...), and the file calls that setFileFaults (below) counts. setGameCode names the plug-in
// by any address inside it, so that only its own calls are taken over; without one (unit tests)
// every call of the process counts as the game's. False when the address belongs to no loaded
// object.
bool setGameCode(const void* address);
// The receiver root: the game's paths are taken under dir ("/lib/x" is dir/lib/x, a
// relative path is taken from dir, ".." stops at dir). "" (the default) maps nothing.
void setRoot(const std::string& dir);

// Faults in the game's file calls, for tests of what the game does when a disk is full,
// a folder read-only or the process dies part-way. Once set, the game's calls open,
// creat, fopen, opendir, stat, lstat, access, mkdir, rmdir, unlink, remove, rename,
// truncate, write, fsync, fdatasync, fchmod and close are counted from 1.
struct FileFaults {
    std::uint64_t failCall = 0; // the call that fails, or stops the process; 0 for none
    // When set, only the calls of this name count ("open" also counts open64, __open_2).
    const char* call = nullptr;
    int error = 5;     // errno of a failing call (EIO)
    bool stop = false; // stop the process at the fault instead of failing
    // Bytes the game's writes may take in all. A write that asks for more writes what is
    // left and returns that much (or stops the process right after it); a write when
    // nothing is left fails with error (or stops the process before it).
    std::uint64_t writeBytes = UINT64_MAX;
};
// The exit status of a process stopped by a fault: it ends at once, as if killed.
inline constexpr int kStoppedByFault = 86;
// Sets the faults and starts counting from 0; FileFaults{} fails nothing and only counts.
// reset ends the counting.
void setFileFaults(const FileFaults& faults);
// The game's file calls counted, and the bytes its writes took, since setFileFaults.
std::uint64_t fileCalls();
std::uint64_t bytesWritten();

// The receiver fonts: those the screens fit in, in the order FBDrawString looks for them,
// each with the share of a text's size that it takes as its pixel size (em). A text of
// size 40 in a font of percent 62 is drawn at 25 pixels, its line (ascender to descender)
// in the middle of the 40 rows. Any other font's line is size pixels high.
struct ReceiverFont {
    const char* family; // as fontconfig and FreeType name it
    const char* style;
    const char* file; // where Debian installs it, for a build without fontconfig
    int percent;
};
std::span<const ReceiverFont> receiverFonts();
// The file of a receiver font on this machine, "" when it is not installed.
std::string fontFile(const ReceiverFont& font);
// The file of the first receiver font installed, "" when there is none.
std::string defaultFontFile();

// The font of FBDrawString: by default the first receiver font installed (looked for
// once), else the built-in bitmap font. useFontFile chooses a font file (false, with a
// message in error, when it cannot be loaded or FreeType is not built in); fontName is the
// file in use or "built-in".
bool useFontFile(const std::string& path, std::string& error);
void useBuiltinFont();
std::string fontName();
// The width of a Latin-1 text of size in the built-in font, whichever font is in use: what
// FBDrawString measures with the built-in font.
int builtinTextWidth(int size, const char* text);

// One recorded call of a host operation, for tests: its name, its int arguments in
// order, and its text argument where it has one.
struct Call {
    std::string name;
    std::vector<int> args;
    std::string text;
};
// Starts (or with false stops) recording calls; recording starts empty.
void recordCalls(bool on);
const std::vector<Call>& calls();

// Back to the state of a freshly loaded library: black screen, empty palette, no key
// source, clock 0 and real, no sleep handler, devices closed, nothing recorded, no game
// code and no root, no file faults, the default font.
void reset();

// The start parameters as a receiver passes them (both descriptors, the safe area 40,
// 20, 680, 556, rcblk_anf and rcblk_rep of 500 ms), then extra ones in order.
using ParameterTexts = std::vector<std::pair<std::string, std::string>>;
ParameterTexts receiverParameters(int framebufferFd, int remoteFd,
                                  const ParameterTexts& extra = {});
// The host's list for plugin_exec: one node a parameter, pointing into texts, which
// must outlive the nodes. Hand over the first node, or null when the list is empty.
std::vector<StartParameter> parameterList(const ParameterTexts& texts);

// A rectangle of the screen, in pixels.
struct Area {
    int x, y;
    int width, height;
};

// Writes the screen as an 8-bit indexed PNG with the game's palette (index 0 marked
// transparent). False, with a message in error, when it cannot be written.
bool writeScreenshot(const std::string& path, std::string& error);
// The same for the part of the screen within area; false, with a message, when no pixel
// of the screen lies within it.
bool writeScreenshot(const std::string& path, std::string& error, Area area);

} // namespace host
