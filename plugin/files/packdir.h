// The pack directory: the pack files it offers and switching to one of them.
#pragma once

#include <cstddef>

#include "board/pack.h"
#include "host/settings.h"

// The packs to choose from: the built-in pack first, then the pack files.
struct PackList {
    char names[1 + kMaxPackFiles][kMaxPackFileName + 1];
    int count; // entries, the built-in pack included
};

// The path of a pack file: at most kMaxPackPath characters and the terminating zero.
using PackFilePath = char[kMaxPackPath + 1];

// Joins GamefilePath and name into path. False, with path empty, when the two do not fit
// whole: a path cut short could name another file.
bool packFilePath(PackFilePath& path, const char* name);

// Lists kBuiltinPackPath and the first kMaxPackFiles files of GamefilePath whose names
// contain ".map". Names longer than kMaxPackFileName, or too long for packPath together
// with GamefilePath, are not offered: they could be neither shown nor recorded whole.
void listPacks(PackList& list);

// Makes entry j of list the current pack (the built-in one when the file cannot be used)
// and plays it from map 1 (startPackAt). False when the file could not be used, also
// when its path does not fit packFilePath.
bool switchPack(const PackList& list, int j);
