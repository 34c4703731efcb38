/*
 * Tests parseConfigText and readConfigfileAt on the three settings they fill: the pack directory,
 * the background and whether all maps are enabled. parse scrambles the settings, parses a text and
 * returns the three values, so every expected value must come from the parse. The cases show that
 * the first line never counts and that the first occurrence of a key wins. Unreadable or too large
 * files change nothing except that an empty pack directory gets the default.
 */
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "files/config.h"
#include "host/settings.h"
#include "support/tempdir.h"

namespace {

// Settings that no text gives, to see that each one is set.
void scrambleSettings() {
    // No text produces these values, so each expected value proves the setting was written.
    std::strcpy(settings.GamefilePath, "/before/");
    settings.backgroundIndex = 7;
    settings.enableAllMaps = 9;
}

struct Parsed {
    std::string path;
    int background;
    int allMaps;
};

Parsed parse(const std::string& text) {
    scrambleSettings();
    parseConfigText(text.data(), text.size());
    return {settings.GamefilePath, settings.backgroundIndex, settings.enableAllMaps};
}

const char kDefault[] = "/lib/quorin/plugins/";

TEST(ConfigText, TextsWithoutKeysGiveTheDefaults) {
    // Texts that are empty or hold a key only on the first line, where it is not found, leave the
    // defaults.
    for (const char* text : {"", "\n", "# Tarvo\n", "enable_all_maps=1\n", "background_tv=1"}) {
        SCOPED_TRACE(text);
        Parsed s = parse(text);
        EXPECT_EQ(s.path, kDefault);
        EXPECT_EQ(s.background, 1);
        EXPECT_EQ(s.allMaps, 0);
    }
}

TEST(ConfigText, EnableAllMaps) {
    const struct {
        const char* text;
        int allMaps;
    } cases[] = {
        {"enable_all_maps=1\n", 0}, // first line: not found
        {"#\nenable_all_maps=1\n", 1},
        {"#\nenable_all_maps=0\n", 0},
        {"#\nenable_all_maps=7\n", 7},
        {"#\nenable_all_maps=no\n", std::uint8_t('n' - '0')},
        {"#\nenable_all_maps=\n", std::uint8_t('\n' - '0')}, // empty value: on
        {"#\nenable_all_maps=", std::uint8_t(0 - '0')},      // end of the text: on
        {"#\nenable_all_maps=0\nenable_all_maps=1\n", 0},    // first occurrence counts
        {"#\nEnable_all_maps=1\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse(c.text).allMaps, c.allMaps);
    }
}

TEST(ConfigText, BackgroundTv) {
    const struct {
        const char* text;
        int background;
    } cases[] = {
        {"#\nbackground_tv=1\n", 0},   {"#\nbackground_tv=0\n", 1}, {"#\nbackground_tv=2\n", 1},
        {"#\nbackground_tv=yes\n", 1}, {"#\nbackground_tv=\n", 1},  {"#\nbackground_tv=", 1},
        {"#\nbackground_tv=10\n", 0},  {"background_tv=1\n", 1},    {"#\nbackground_tv = 1\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse(c.text).background, c.background);
    }
}

TEST(ConfigText, GamefilePath) {
    // The value ends at a space or CR and gets a "/" added when it lacks one. It is refused,
    // keeping the default, when the result passes 49 characters.
    const std::string fits48(48, 'd');       // 48 characters and "/" fill GamefilePath
    const std::string fits49 = fits48 + "/"; // ends with "/" already
    const struct {
        std::string value;
        std::string path;
    } cases[] = {
        {"/var/packs", "/var/packs/"},
        {"/var/packs/", "/var/packs/"},
        {"/var/my packs", "/var/my/"},
        {"", "/"},
        {"relative", "relative/"},
        {"/var/packs\r", "/var/packs/"}, // a file with CR LF line ends
        {fits48, fits48 + "/"},
        {fits49, fits49},
        // Too long for GamefilePath: not cut to another directory, the default stays.
        {fits48 + "d", kDefault},
        {fits49 + "d/", kDefault},
        {std::string(300, 'x'), kDefault},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(parse("# Tarvo\ngamefile_path=" + c.value + "\n").path, c.path);
        // Each value is tested with and without the final newline.
        EXPECT_EQ(parse("# Tarvo\ngamefile_path=" + c.value).path, c.path);
    }
}

TEST(ConfigText, KeysInAnyOrderAmongOtherText) {
    // The second gamefile_path line is ignored.
    Parsed s = parse("# Tarvo\nfoo=bar\ngamefile_path=/p\nbackground_tv=1\n"
                       "other\nenable_all_maps=1\ngamefile_path=/q\n");
    EXPECT_EQ(s.path, "/p/");
    EXPECT_EQ(s.background, 0);
    EXPECT_EQ(s.allMaps, 1);
}

TEST(ConfigFile, ReadsTheFileAtItsPath) {
    TempDir dir;
    std::string path =
        dir.write("tarvo.cfg", "# Tarvo\nenable_all_maps=1\nbackground_tv=1\ngamefile_path=/g\n");
    scrambleSettings();
    readConfigfileAt(path.c_str());
    EXPECT_STREQ(settings.GamefilePath, "/g/");
    EXPECT_EQ(settings.backgroundIndex, 0);
    EXPECT_EQ(settings.enableAllMaps, 1);
}

// A file that cannot be read changes nothing, except that the pack directory is never
// left empty.
TEST(ConfigFile, FileThatCannotBeReadKeepsTheSettings) {
    TempDir dir;
    std::string tooLarge = "#\ngamefile_path=/big\nbackground_tv=1\n";
    // 32768 bytes is refused as too large; 32767, below, is read.
    tooLarge.resize(32768, '#');
    // A missing file and one just too large.
    const std::string paths[] = {dir.path + "/missing.cfg", dir.write("big.cfg", tooLarge)};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        scrambleSettings();
        readConfigfileAt(path.c_str());
        EXPECT_STREQ(settings.GamefilePath, "/before/");
        EXPECT_EQ(settings.backgroundIndex, 7);
        EXPECT_EQ(settings.enableAllMaps, 9);

        // After resetSettings, a failed read still fills in the default pack directory.
        resetSettings(); // as after loading: no pack directory yet
        readConfigfileAt(path.c_str());
        EXPECT_STREQ(settings.GamefilePath, kDefault);
        EXPECT_EQ(settings.backgroundIndex, 0);
        EXPECT_EQ(settings.enableAllMaps, 0);
    }
    tooLarge.resize(32767);
    std::string largest = dir.write("largest.cfg", tooLarge);
    // The largest readable file is read, and gamefile_path and background_tv come from its start.
    readConfigfileAt(largest.c_str());
    EXPECT_STREQ(settings.GamefilePath, "/big/");
    EXPECT_EQ(settings.backgroundIndex, 0);
}

} // namespace
