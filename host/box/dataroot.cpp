/*
 * Finds and prepares the receiver root: playerRoot picks the player's data directory from the
 * environment, setUpRoot creates its plugins folder and writes the default configuration once, and
 * prepareGivenRoot checks a --root folder, setting it up only when it is missing or empty.
 */
#include "dataroot.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace box {
namespace {

namespace fs = std::filesystem;

// Keys are looked for at the start of a line after the first, so the file opens with a
// comment line.
constexpr char kConfig[] =
    "# Tarvo on tarvo-box: this folder is the receiver's /lib/quorin/plugins/\n"
    "gamefile_path=/lib/quorin/plugins/\n"
    "background_tv=0\n"
    "enable_all_maps=0\n";

} // namespace

bool playerRoot(std::string& dir, std::string& error) {
    const char* data = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, and HOME is used instead.
    if (data != nullptr && data[0] == '/') {
        dir = std::string(data) + "/tarvo/box";
        return true;
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        error = "neither XDG_DATA_HOME nor HOME is set: give the receiver root with --root DIR";
        return false;
    }
    dir = std::string(home) + "/.local/share/tarvo/box";
    return true;
}

bool setUpRoot(const std::string& dir, std::string& error) {
    fs::path plugins = fs::path(dir) / "lib/quorin/plugins";
    std::error_code ec;
    // Creates dir itself too when it is missing; a tree that already exists is no error.
    fs::create_directories(plugins, ec);
    if (ec) {
        error = "cannot create " + plugins.string() + ": " + ec.message();
        return false;
    }
    fs::path config = plugins / "tarvo.cfg";
    // Returning here keeps a configuration the player has edited.
    if (fs::exists(config, ec)) return true;
    std::ofstream out(config, std::ios::binary);
    out << kConfig;
    out.close();
    // Checked after close, so a failed final flush also counts as a failed write.
    if (!out) {
        error = "cannot write " + config.string();
        return false;
    }
    return true;
}

bool prepareGivenRoot(const std::string& dir, std::string& error) {
    std::error_code ec;
    fs::file_status status = fs::status(dir, ec);
    if (fs::exists(status) && !fs::is_directory(status)) {
        error = "the receiver root " + dir + " is not a directory";
        return false;
    }
    if (fs::exists(status)) {
        fs::directory_iterator entries(dir, ec);
        if (ec) {
            error = "cannot read the receiver root " + dir + ": " + ec.message();
            return false;
        }
        // A folder that is not empty is used as it is, without creating lib/quorin/plugins in it.
        if (entries != fs::directory_iterator()) return true; // the user's own receiver
    }
    return setUpRoot(dir, error);
}

} // namespace box
