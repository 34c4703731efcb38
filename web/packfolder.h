// The receiver's plug-in folder on the page: where the configuration, the progress file
// and the level packs that the player opens live.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace web {

// The plug-in folder, as the game sees it and as the page's file system holds it.
inline constexpr char kPluginDir[] = "/lib/quorin/plugins/";

// Puts a level pack that the player opened (its file name and bytes) into the plug-in
// folder as a pack file that the game offers: a .map file as it is, a text pack (.txt)
// compiled to pack bytes. The message for the player tells the name it got there, or,
// with false, why the file is no level pack or its name does not suit the game.
// stored, when given, gets the name the pack has in the folder.
bool storePack(const char* name, const std::uint8_t* bytes, std::size_t size, std::string& message,
               std::string* stored = nullptr);

// The progress file of the plug-in folder as it stands (tarvo.stat), to be put back after
// a play-test: its bytes, or nothing when there is none.
struct KeptProgress {
    bool existed = false;
    std::string bytes;
};
KeptProgress keepProgress();
void restoreProgress(const KeptProgress& kept);

// Writes a progress file that makes the pack file stored (a name in the plug-in folder)
// current at map number when the game starts, as a player's saved progress would.
bool chooseInProgress(const std::string& stored, int number);

} // namespace web
