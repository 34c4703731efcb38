// Box-pushing levels in the common text format of Sokoban level files, made into a text
// pack: each level a map whose goals are targets and whose wall holds closed exits where
// the player can walk to them once the goals are filled, so that the map is won by
// filling the targets and leaving.
//
// The level format: '#' wall, '@' player, '+' player on a goal, '$' box, '*' box on a
// goal, '.' goal, space floor ('-' and '_' floor too; 'p' 'P' 'b' 'B' stand for '@' '+'
// '$' '*'). A row is a line of those characters holding a wall; the rows in a row make a
// level. Every other line parts levels: a blank line, a comment ("; 12 'A title'"), a
// "Title: NAME" (naming the level it follows directly, else the next one), other
// "Key: value" lines and Comment: ... Comment-End: blocks, which are skipped.
#pragma once

#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include "textpack.h"

namespace textpack {

// A level as its file writes it.
struct SokobanLevel {
    Place place;                   // of its first row
    std::string name;              // its title or the comment before it, "" when none
    std::vector<std::string> rows; // as written (ragged; outside cells are blanks)
};

// The levels of a level file's text, in order.
std::vector<SokobanLevel> readSokobanLevels(std::string_view text);

// A level made into a map's grid.
struct LevelGrid {
    std::vector<std::string> rows; // grid characters; empty when the level cannot be a map
    Diagnostic fault;              // why not, at its place in the level file
    int boxesOnGoals = 0;          // boxes that start on a goal ...
    bool playerOnGoal = false;     // ... and the player: those goals are no targets
};

// Makes a level a map: the outside of its walls becomes wall, goals targets, and closed
// exits take the place of walls, one beside each area (of the cells that are neither
// wall nor goal) where the last push of a solution can leave the player: in the outer
// wall where one borders the area, nearest the player's start. Pushes alone open them,
// so the map is solvable exactly when the level is (when it has as many boxes as goals
// and no box or player starts on a goal; else it may be easier). A level with no player
// or more than one, no goal, a player, box or goal outside its walls, no push that can
// fill a goal last, or one that the game cannot load (over 600 cells, over 50 targets)
// has a fault instead.
LevelGrid gridOfLevel(const SokobanLevel& level);

// What a map starts with on its goals, "" when nothing: "2 boxes start on goals",
// "1 box starts on a goal, and the player", "the player starts on a goal".
// A file's name without its folders and its last extension (a level's or a pack's name).
std::string stemOf(const std::string& path);

std::string goalsTaken(const LevelGrid& grid);

// A level file: its name (for messages and for the names of levels without one) and text.
struct LevelFile {
    std::string name;
    std::string text;
};

struct ImportOptions {
    std::string title;  // the pack's name; "" for none
    std::string author; // its author; "" for none
    int first = 1;      // the levels to import, counted over the files from 1
    int last = INT_MAX;
};

// What became of a level.
struct ImportedLevel {
    std::string file; // the level file's name
    int position = 0; // among all levels of the files, from 1
    int map = 0;      // the map number, 0 when the level is not in the pack
    std::string name; // the map's name
    LevelGrid grid;   // its grid or its fault
};

struct Imported {
    std::string text;                  // the text pack; empty when there are errors
    std::vector<ImportedLevel> levels; // every level chosen, in order
    int leftOut = 0;                   // levels past map 255, which a pack cannot hold
    std::vector<std::string> errors;   // why no pack came of it
};

// Makes the chosen levels of files a text pack: map N is the Nth level chosen (a level
// that cannot be a map leaves its number out), named by its title, else by its file (and
// its place in it). A map that starts with a box or the player on a goal says so in a
// comment line before it.
Imported importLevels(const std::vector<LevelFile>& files, const ImportOptions& options);

} // namespace textpack
