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
bool storePack(const char* name, const std::uint8_t* bytes, std::size_t size, std::string& message);

} // namespace web
