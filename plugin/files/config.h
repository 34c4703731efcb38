// The configuration file: pack directory, TV background, all maps playable.
#pragma once

#include <cstddef>

// Where the receiver keeps the configuration file. Its path and its keys are the
// receivers' files' own, so they stay as they are.
inline constexpr char kConfigFile[] = "/lib/quorin/plugins/tarvo.cfg";

// Reads kConfigFile as readConfigfileAt does.
void readConfigfile();

// Reads the configuration file at path and sets the settings GamefilePath, backgroundIndex
// and enableAllMaps from it (parseConfigText). A file that cannot be opened or is too large
// leaves backgroundIndex and enableAllMaps as they are, and GamefilePath too unless it
// is still empty, when it becomes kDefaultGamefilePath.
void readConfigfileAt(const char* path);

// Sets the three settings from a configuration text of size bytes: first the defaults
// (kDefaultGamefilePath, background 1, all maps off), then each key found.
// - "enable_all_maps": the first character of the value minus the digit 0, 8 bits; on
//   whenever that is not 0 (an empty value included).
// - "background_tv": the value starting with the digit 1 lets the TV picture through
//   (backgroundIndex 0), anything else keeps it black (1).
// - "gamefile_path": the value, with a "/" added unless it ends with one; a value too
//   long for GamefilePath is not used, so the default directory stays.
void parseConfigText(const char* text, std::size_t size);
