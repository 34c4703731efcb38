// The game's report lines: which pack and which files it reads and writes. On the
// receiver they go to standard output, its console; a tool whose standard output is
// its result sends them elsewhere.
#pragma once

#include <cstdio>

// Where report writes; null for standard output.
extern std::FILE* reportStream;

// Prints a report line as printf does, to reportStream or else to standard output.
void report(const char* format, ...) __attribute__((format(printf, 1, 2)));
