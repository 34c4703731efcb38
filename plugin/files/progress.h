// The progress file: the last pack played and the highest map reached in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

#include "board/pack.h"

// Highest map number (from 1) that the level selection lets the player choose.
extern std::uint8_t highestMap;

// The progress file's name inside the pack directory GamefilePath. Its name, its lines and
// the word "internal" for the built-in pack are the receivers' files' own.
inline constexpr char kStatfileName[] = "tarvo.stat";
// Permission bits of a newly created progress file (before the umask): rw-r--r--.
inline constexpr mode_t kStatfileMode = 0644;

// What a progress text names.
struct SavedProgress {
    char packPath[kMaxPackPath + 1]; // the pack file; empty for the built-in pack
    std::uint8_t mapNumber;          // as saved: not yet checked against the pack
};

// Makes the pack named in the progress file current and sets mapNumber and highestMap
// (applyProgress). Prints "read '<path>'..." once the file is open. Without a file
// that can be read (a folder, FIFO, device or socket is not opened), the built-in pack
// from map 1.
void readStatfile();

// Saves the current pack's path and highestMap in the progress file, and prints
// "write '<path>'..." once the new text's file is open. Wherever the save fails or the
// process stops, the progress file holds either its old text whole or the new one
// whole: the new text goes to "tarvo.stat.new" beside it, every write checked, is
// flushed to the disk, takes the progress file's name in one step (rename), and the
// folder is flushed. Returns 0; -1 when the save failed (the old file then stays: a
// progress file that is no regular file or may not be written, a folder that cannot
// be written, a full disk, a failing file system), or when the folder could not be
// flushed after the new text took its place.
int writeStatfile();

// Reads a progress text of size bytes; see applyProgress for what is made of it.
// - "gamefile": the rest of its line. Empty, or a leading part of the word "internal",
//   is the built-in pack; anything else is a pack file path. A path longer than
//   packPath holds gives the built-in pack from map 1.
// - "last_map": a number of at most 4 characters, low 8 bits; otherwise 1.
SavedProgress parseStatText(const char* text, std::size_t size);

// The current pack is played from map number on: mapNumber becomes number, and so does
// highestMap, or mapCount when all maps are enabled.
void startPackAt(std::uint8_t number);

// Makes the saved pack current and scans it; a pack file that cannot be read gives the
// built-in pack from map 1. A map number outside 1 to mapCount becomes 1. Sets
// mapNumber to it, and highestMap too, or to mapCount when enableAllMaps is on.
void applyProgress(const SavedProgress& saved);
