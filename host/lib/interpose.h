// What the C library calls that the host takes over need from the rest of the library.
// Kept free of system headers that declare those calls, so that interpose.cpp can
// define them without clashing declarations.
#pragma once

namespace host::detail {

// True when the code at caller belongs to the game: the registered plug-in, or any
// code of the process while none is registered.
bool fromGame(const void* caller);

// A sleep of the game's: true when the host took it (virtual clock or the sleep
// handler), false when it is to be slept for real. Either way it counts on the clock.
bool takeSleep(long long micros);

// The path under which a path of the game's is found: under the receiver root when one
// is set, else the path itself. slot 0 or 1 chooses one of two buffers, so that two
// mapped paths can be used at once.
const char* mapPath(const char* path, int slot = 0);

// True when open's flags carry a mode argument.
bool openTakesMode(int flags);

} // namespace host::detail
