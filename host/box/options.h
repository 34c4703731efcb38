// tarvo-box's command line.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace box {

struct Options {
    std::string plugin; // the plug-in to load; "" for tarvo.so next to tarvo-box
    bool headless = false;
    std::string root; // the receiver's "/"; "" for the player's data directory
    // Scripted keys in the order given: (true, file name) or (false, script text).
    std::vector<std::pair<bool, std::string>> scripts;
    bool thenKeyboard = false; // the window's keyboard takes over when the scripts end
    std::string shot;          // screenshot when the plug-in returns; "" for none
    std::vector<std::pair<std::string, std::string>> params; // --param NAME=VALUE, in order
    int scale = 1;
    bool fullscreen = false;
    std::string tv;   // TV picture; "" for the built-in test card
    std::string font; // font file; "builtin" for the bitmap font, "" for the default
};

enum class Parsed { Run, Help, Error };

// Reads the arguments after the program's name. Options take their value as the next
// argument or after "=" (--scale=2); "--" ends the options. Error leaves a message.
Parsed parseOptions(int argc, char** argv, Options& options, std::string& error);

// The text of --help: usage, options, the keyboard's remote-control keys, the script
// tokens and the exit status.
std::string helpText();

} // namespace box
