// The receiver root that a player's packs and progress live in between runs.
#pragma once

#include <string>

namespace box {

// The player's data directory for tarvo-box: $XDG_DATA_HOME/tarvo/box when that is an
// absolute path, else $HOME/.local/share/tarvo/box. False, with a message, when neither
// is set.
bool playerRoot(std::string& dir, std::string& error);

// Makes dir a receiver root the game can start in: creates dir/lib/quorin/plugins/ and,
// when it is missing, a configuration file there whose pack directory is
// /lib/quorin/plugins/. An existing configuration is never touched.
bool setUpRoot(const std::string& dir, std::string& error);

// Makes dir, given as --root, ready: a folder that does not exist yet, or an empty one,
// is set up as the player's data directory is (setUpRoot); a folder that holds anything
// is taken as the receiver's / just as it is. False, with a message, when dir is no
// folder or cannot be set up.
bool prepareGivenRoot(const std::string& dir, std::string& error);

} // namespace box
