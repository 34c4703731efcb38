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

// True while the game's file calls are counted (setFileFaults).
bool countingFiles();

// The fault planned for the game's next counted file call: 0 to make the call, else
// the errno it fails with. Stops the process when the plan says so.
// name is the call's own name (open64, __open_2, write ...).
int fileFault(const char* name);

// The game's write of count bytes under the faults planned: fills allowed with the
// bytes to write (count or fewer) and returns 0, or returns the errno the write fails
// with. stopAfter tells that the process stops once the bytes allowed are written.
int plannedWrite(unsigned long count, unsigned long& allowed, bool& stopAfter);
// Counts bytes the game's writes took; stops the process when stop is true.
void wrote(long bytes, bool stop);

// True when open's flags carry a mode argument.
bool openTakesMode(int flags);

} // namespace host::detail
