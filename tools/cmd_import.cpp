// tarvo-pack import: Sokoban level files made into a text pack.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "commands.h"
#include "options.h"
#include "outfile.h"
#include "packinput.h"
#include "sokoban.h"

// Help for import. Exit status 1 comes only from bad arguments, unreadable files, import errors or
// a failed write; skipped levels still give 0.
const char* const kImportHelp =
    "usage: tarvo-pack import LEVELS... [-o FILE.txt] [--title NAME] [--author NAME]\n"
    "                         [--levels N-M]\n"
    "\n"
    "Makes the levels of Sokoban level files (the common text format: # wall, @ player,\n"
    "+ player on a goal, $ box, * box on a goal, . goal, space floor; levels parted by\n"
    "blank lines, comments or titles) into a text pack, written to FILE.txt whole or not\n"
    "at all (standard output without -o). Map N is the Nth level of the files, named by\n"
    "its title or the comment before it; each goal is a target, the outside of the walls\n"
    "is wall, and closed exits, which open once every target holds a box, take the place\n"
    "of walls: one beside each area where the last push can leave the player, in the\n"
    "outer wall nearest the player's start where one borders it. So the map is solvable\n"
    "exactly when the level is (with as many boxes as goals).\n"
    "\n"
    "The game counts only the targets that are empty at the start: a level that starts\n"
    "with a box or the player on a goal is easier as a map, and is named on standard\n"
    "error with a comment before its map. A level that cannot be a map (not closed by\n"
    "walls, no player or two, no goal, no push that can fill the last goal, over the\n"
    "game's 600 cells or 50 targets) is skipped with the reason, and its map number\n"
    "left out.\n"
    "\n"
    "  -o FILE.txt      the text pack to write\n"
    "  --title NAME     the pack's name (default: the level file's name, for one file)\n"
    "  --author NAME    the pack's author\n"
    "  --levels N-M     the Nth to the Mth level of the files (N alone: that level; N-:\n"
    "                   from N on); map numbers count from the first of them. A pack holds\n"
    "                   maps 1 to 255 and 32767 bytes\n"
    "\n"
    "Exit status: 0 when the pack is written (levels may have been skipped), 1 when not.\n";

namespace {

// A whole number from text, or -1.
long wholeNumber(const std::string& text) {
    // At most 9 digits, so the value is below 10^9 and fits a long even where long is 32 bits. An
    // empty string, a sign or any other character gives -1.
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::strtol(text.c_str(), nullptr, 10);
}

// --levels N-M, N- or N into options; false, with the message, for anything else.
bool parseLevels(const std::string& text, textpack::ImportOptions& options) {
    // With no dash, substr(0, npos) is the whole text and the last level equals the first.
    // Examples: "3-7" gives 3 to 7, "5-" gives 5 to INT_MAX, "4" gives 4 to 4. "-4" fails because
    // the empty first part is -1; "7-3" and "3-x" fail because last < first.
    std::size_t dash = text.find('-');
    long first = wholeNumber(text.substr(0, dash));
    long last = dash == std::string::npos ? first
                : dash + 1 == text.size() ? long(INT_MAX)
                                          : wholeNumber(text.substr(dash + 1));
    if (first < 1 || last < first) {
        fail("--levels takes N-M, N- or N with 1 <= N <= M, not '%s'", text.c_str());
        return false;
    }
    options.first = int(first);
    options.last = int(last);
    return true;
}

} // namespace

int runImport(const Args& args) {
    ParsedArgs parsed;
    // std::size_t(-1) lets any number of level files be given.
    if (!parseArgs("import", args,
                   {{"-o", "a file name"},
                    {"--title", "a name"},
                    {"--author", "a name"},
                    {"--levels", "N-M"}},
                   std::size_t(-1), parsed))
        return 1;
    if (parsed.positional.empty())
        return fail("import needs one or more level files (see 'tarvo-pack import --help')");
    textpack::ImportOptions options;
    if (parsed.has("--levels") && !parseLevels(parsed.value("--levels"), options)) return 1;
    options.author = parsed.value("--author");
    // A single file's stem is the default title; with several files the title is empty unless
    // --title is given.
    options.title = parsed.has("--title")           ? parsed.value("--title")
                    : parsed.positional.size() == 1 ? textpack::stemOf(parsed.positional[0])
                                                    : "";
    std::vector<textpack::LevelFile> files;
    for (const std::string& path : parsed.positional) {
        textpack::LevelFile file{path, ""};
        // Any unreadable file stops the command before anything is imported.
        if (!readTextFile(path, file.text)) return 1;
        files.push_back(std::move(file));
    }

    textpack::Imported imported = textpack::importLevels(files, options);
    int maps = 0, skipped = 0, takenCount = 0;
    for (const textpack::ImportedLevel& level : imported.levels) {
        // Map 0 marks a level that could not become a map; its fault is printed with the level's
        // position and the word "skipped".
        if (level.map == 0) {
            ++skipped;
            textpack::Diagnostic why = level.grid.fault;
            why.message = "level " + std::to_string(level.position) + ": " + why.message;
            std::fprintf(stderr, "%s\n",
                         textpack::diagnosticLine(level.file, why, "skipped").c_str());
            continue;
        }
        ++maps;
        // A non-empty text means the level starts with a box or the player on a goal; it becomes a
        // note on standard error and is counted.
        std::string taken = textpack::goalsTaken(level.grid);
        if (!taken.empty()) {
            ++takenCount;
            std::fprintf(stderr, "%s: note: level %d (map %d): %s\n", level.file.c_str(),
                         level.position, level.map, taken.c_str());
        }
    }
    // The suggested restart is the first level past map 255: with --levels 1- that is --levels
    // 256-.
    if (imported.leftOut > 0)
        std::fprintf(stderr,
                     "tarvo-pack: %d levels after map 255 left out: a pack holds 255 maps "
                     "(--levels %d- imports them)\n",
                     imported.leftOut, options.first + 255);
    for (const std::string& error : imported.errors) fail("%s", error.c_str());
    // Import errors are all printed and stop the command before any output, so no partial pack is
    // written.
    if (!imported.errors.empty()) return 1;

    std::string out = parsed.value("-o");
    if (out.empty()) {
        std::fwrite(imported.text.data(), 1, imported.text.size(), stdout);
        if (std::fflush(stdout) != 0) return fail("standard output: write failed");
    } else {
        std::string error;
        if (!writeWholeFile(out, imported.text.data(), imported.text.size(), error))
            return fail("%s: cannot be written (%s)", out.c_str(), error.c_str());
    }
    // The summary goes to standard error, so standard output holds only the pack text when -o is
    // absent. The final plural is a verb: 1 "starts", any other count "start".
    std::fprintf(stderr,
                 "%s: %d map%s from %zu level%s, %d skipped; %d start%s with a box or the player "
                 "on a goal\n",
                 out.empty() ? "import" : out.c_str(), maps, maps == 1 ? "" : "s",
                 imported.levels.size(), imported.levels.size() == 1 ? "" : "s", skipped,
                 takenCount, takenCount == 1 ? "s" : "");
    return 0;
}
