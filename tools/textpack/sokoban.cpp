// Sokoban level files made into text packs.
#include "sokoban.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <deque>
#include <tuple>

#include "board/gridchars.h"
#include "board/gridcheck.h"
#include "text.h"

namespace textpack {
namespace {

// The longest map name written: the game's header shows far less.
constexpr std::size_t kMaxNameLength = 64;

std::string_view trim(std::string_view text) {
    std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// A row of a level: the level characters alone, a wall among them.
bool isRow(std::string_view line) {
    if (line.find('#') == std::string_view::npos) return false;
    return std::all_of(line.begin(), line.end(),
                       [](char c) { return c != 0 && std::strchr(" #@+$*.-_pPbB", c); });
}

// The key of a "Key: value" line in lower case, "" when the line is none; value gets the
// text after the colon.
std::string keyOf(std::string_view line, std::string_view& value) {
    std::size_t colon = line.find(':');
    if (colon == 0 || colon == std::string_view::npos) return "";
    std::string key;
    for (char c : line.substr(0, colon)) {
        if (!(std::isalpha(static_cast<unsigned char>(c)) || c == '-')) return "";
        key += char(std::tolower(static_cast<unsigned char>(c)));
    }
    value = trim(line.substr(colon + 1));
    return key;
}

// A name from a level file's bytes: UTF-8 where they are well formed, else taken as
// Latin-1; characters outside Latin-1 become '?', control characters are dropped, and
// the name is cut to kMaxNameLength characters. In UTF-8, as text packs hold names.
std::string nameFrom(std::string_view text) {
    std::string latin1;
    std::size_t at = 0;
    while (at < text.size() && latin1.size() < kMaxNameLength) {
        std::size_t start = at;
        char32_t code = 0;
        if (!nextCodePoint(text, at, code)) code = static_cast<unsigned char>(text[start]);
        if (code < 0x20 || (code >= 0x7F && code < 0xA0)) continue;
        latin1 += code <= 0xFF ? char(code) : '?';
    }
    std::string_view trimmed = trim(latin1);
    return utf8FromLatin1(reinterpret_cast<const unsigned char*>(trimmed.data()), trimmed.size());
}

// What a cell of a level holds.
enum Kind : std::uint8_t {
    Wall = 1,
    Goal = 2,
    Box = 4,
    Player = 8,
};

std::uint8_t kindOf(char c) {
    switch (c) {
    case '#': return Wall;
    case '.': return Goal;
    case '$':
    case 'b': return Box;
    case '*':
    case 'B': return Box | Goal;
    case '@':
    case 'p': return Player;
    case '+':
    case 'P': return Player | Goal;
    default: return 0; // floor, or outside the walls
    }
}

struct Cells {
    int width = 0, height = 0;
    std::vector<std::uint8_t> kind;

    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    std::uint8_t at(int x, int y) const { return kind[std::size_t(y * width + x)]; }
};

constexpr int kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

// The distance of every cell from the cells start, walking through the cells that pass
// lets through; -1 where the walk does not come.
template <typename Pass>
std::vector<int> distances(const Cells& cells, const std::vector<int>& start, Pass&& pass) {
    std::vector<int> distance(cells.kind.size(), -1);
    std::deque<int> queue;
    for (int s : start) {
        distance[std::size_t(s)] = 0;
        queue.push_back(s);
    }
    while (!queue.empty()) {
        int c = queue.front();
        queue.pop_front();
        int x = c % cells.width, y = c / cells.width;
        for (const auto& step : kSteps) {
            int nx = x + step[0], ny = y + step[1];
            if (!cells.inside(nx, ny)) continue;
            int n = ny * cells.width + nx;
            if (distance[std::size_t(n)] >= 0 || !pass(cells.kind[std::size_t(n)])) continue;
            distance[std::size_t(n)] = distance[std::size_t(c)] + 1;
            queue.push_back(n);
        }
    }
    return distance;
}

const char* whatIs(std::uint8_t kind) {
    if (kind & Player) return "the player";
    if (kind & Box) return "a box";
    return "a goal";
}

LevelGrid faulty(Place place, std::string message) {
    LevelGrid grid;
    grid.fault = {place, std::move(message)};
    return grid;
}

// The closed exits: where the player may stand once every goal holds a box, the cells
// that are neither wall nor goal fall into areas; the last push of a solution leaves the
// player in one of them, on the cell the box left, with the cell behind it in the same
// area. Each area where such a push can end, and which the player can come to, gets an
// exit in a wall beside it: in the outer wall where one borders it, nearest the player.
// With no empty goal (no push needed) the player's own area gets it. Empty when no area
// can.
std::vector<int> exitCells(const Cells& cells, int player, const std::vector<bool>& outside) {
    std::size_t count = cells.kind.size();
    auto open = [&](int c) {
        std::uint8_t k = cells.kind[std::size_t(c)];
        return k != Wall && !(k & Goal);
    };
    auto outer = [&](int c) {
        int x = c % cells.width, y = c / cells.width;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (!cells.inside(x + dx, y + dy) ||
                    outside[std::size_t((y + dy) * cells.width + x + dx)])
                    return true;
        return false;
    };
    std::vector<int> area(count, -1);
    int areas = 0;
    for (int c = 0; c < int(count); ++c) {
        if (!open(c) || area[std::size_t(c)] >= 0) continue;
        std::vector<int> walk =
            distances(cells, {c}, [](std::uint8_t k) { return k != Wall && !(k & Goal); });
        for (std::size_t i = 0; i < count; ++i)
            if (walk[i] >= 0) area[i] = areas;
        ++areas;
    }
    std::vector<int> fromPlayer =
        distances(cells, {player}, [](std::uint8_t k) { return k != Wall; });
    std::vector<bool> lastPush(std::size_t(areas), false);
    bool emptyGoal = false;
    for (int c = 0; c < int(count); ++c) {
        emptyGoal = emptyGoal || (cells.kind[std::size_t(c)] & (Goal | Box)) == Goal;
        if (!open(c) || fromPlayer[std::size_t(c)] < 0) continue;
        int x = c % cells.width, y = c / cells.width;
        for (const auto& step : kSteps) {
            int gx = x + step[0], gy = y + step[1], bx = x - step[0], by = y - step[1];
            if (cells.inside(gx, gy) && cells.inside(bx, by) && (cells.at(gx, gy) & Goal) &&
                open(by * cells.width + bx))
                lastPush[std::size_t(area[std::size_t(c)])] = true;
        }
    }
    if (!emptyGoal && open(player)) lastPush[std::size_t(area[std::size_t(player)])] = true;

    std::vector<int> exits;
    for (int a = 0; a < areas; ++a) {
        if (!lastPush[std::size_t(a)]) continue;
        int best = -1;
        std::tuple<bool, int, int> bestKey;
        for (int c = 0; c < int(count); ++c) {
            if (area[std::size_t(c)] != a) continue;
            int x = c % cells.width, y = c / cells.width;
            for (const auto& step : kSteps) {
                int wx = x + step[0], wy = y + step[1];
                if (!cells.inside(wx, wy) || cells.at(wx, wy) != Wall) continue;
                int w = wy * cells.width + wx;
                std::tuple<bool, int, int> key = {!outer(w), fromPlayer[std::size_t(c)], w};
                if (best < 0 || key < bestKey) {
                    best = w;
                    bestKey = key;
                }
            }
        }
        if (best >= 0 && std::find(exits.begin(), exits.end(), best) == exits.end())
            exits.push_back(best);
    }
    return exits;
}

} // namespace

std::vector<SokobanLevel> readSokobanLevels(std::string_view text) {
    std::vector<SokobanLevel> levels;
    std::string pending;     // the name for the next level
    bool inLevel = false;    // the last line was a row
    bool afterLevel = false; // no blank line since the last level's rows
    bool inComment = false;  // within Comment: ... Comment-End:
    int number = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::string_view value;
        std::string key = keyOf(line, value);
        if (inComment) {
            inComment = key != "comment-end";
            continue;
        }
        if (isRow(line)) {
            if (!inLevel) levels.push_back({{number, 1}, nameFrom(pending), {}});
            pending.clear();
            levels.back().rows.emplace_back(line);
            inLevel = true;
            continue;
        }
        afterLevel = afterLevel || inLevel;
        inLevel = false;
        std::string_view content = trim(line);
        if (content.empty()) {
            afterLevel = false;
        } else if (content[0] == ';') {
            std::string_view comment = trim(content.substr(1));
            if (!comment.empty()) pending = comment;
        } else if (key == "title") {
            if (afterLevel)
                levels.back().name = nameFrom(value);
            else
                pending = value;
        } else if (key == "comment") {
            inComment = value.empty();
        } else if (key.empty()) {
            pending = content; // a name on a line of its own
        }
    }
    return levels;
}

LevelGrid gridOfLevel(const SokobanLevel& level) {
    // The level's box, from the first column a row uses to the last: every row holds a
    // wall, and blanks after a row's last character lie outside. The game's limit on
    // cells is checked on it before any work.
    std::size_t first = std::string::npos, last = 0;
    for (const std::string& row : level.rows) {
        if (row.find_first_not_of(' ') == std::string::npos) continue;
        first = std::min(first, row.find_first_not_of(' '));
        last = std::max(last, row.find_last_not_of(' '));
    }
    if (first == std::string::npos) return faulty(level.place, "a level without rows");
    std::size_t boxCells = (last - first + 1) * level.rows.size();
    if (boxCells > std::size_t(kMaxCells))
        return faulty(level.place, "the game cannot load it: " +
                                       gridFaultText(GridFault::TooManyCells, boxCells));
    Cells cells;
    cells.width = int(last - first + 1);
    cells.height = int(level.rows.size());
    cells.kind.assign(std::size_t(cells.width * cells.height), 0);
    std::vector<int> players;
    int goals = 0;
    for (int y = 0; y < cells.height; ++y) {
        const std::string& row = level.rows[std::size_t(y)];
        for (int x = 0; x < cells.width && first + std::size_t(x) < row.size(); ++x) {
            std::uint8_t kind = kindOf(row[first + std::size_t(x)]);
            cells.kind[std::size_t(y * cells.width + x)] = kind;
            if (kind & Player) players.push_back(y * cells.width + x);
            if (kind & Goal) ++goals;
        }
    }
    auto placeOf = [&](int c) {
        return Place{level.place.line + c / cells.width,
                     level.place.column + int(first) + c % cells.width};
    };

    // The outside: what can be reached from the edge without crossing a wall.
    std::vector<int> edge;
    for (int c = 0; c < int(cells.kind.size()); ++c) {
        int x = c % cells.width, y = c / cells.width;
        bool onEdge = x == 0 || y == 0 || x == cells.width - 1 || y == cells.height - 1;
        if (onEdge && cells.kind[std::size_t(c)] != Wall) edge.push_back(c);
    }
    std::vector<int> fromEdge = distances(cells, edge, [](std::uint8_t k) { return k != Wall; });
    std::vector<bool> outside(cells.kind.size());
    for (std::size_t c = 0; c < cells.kind.size(); ++c) {
        outside[c] = fromEdge[c] >= 0;
        if (outside[c] && cells.kind[c] != 0)
            return faulty(placeOf(int(c)), std::string(whatIs(cells.kind[c])) +
                                               " outside the walls: the level is not closed");
    }
    if (players.size() != 1)
        return faulty(players.empty() ? level.place : placeOf(players[1]),
                      players.empty() ? "no player (@, or + on a goal)"
                                      : "a second player: a level has one");
    if (goals == 0) return faulty(level.place, "no goal (., or * and + on one)");

    std::vector<int> exits = exitCells(cells, players[0], outside);
    if (exits.empty())
        return faulty(level.place, "no push can fill the last goal: there is no place for an exit");

    // The cells within the walls, and the walls round them, become the grid.
    int left = cells.width, right = -1, top = cells.height, bottom = -1;
    for (int c = 0; c < int(cells.kind.size()); ++c) {
        if (outside[std::size_t(c)]) continue;
        int x = c % cells.width, y = c / cells.width;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    LevelGrid grid;
    std::vector<std::uint8_t> payload = {std::uint8_t(std::min(right - left + 1, 255)),
                                         std::uint8_t(std::min(bottom - top + 1, 255))};
    for (int y = top; y <= bottom; ++y) {
        std::string row;
        for (int x = left; x <= right; ++x) {
            int c = y * cells.width + x;
            std::uint8_t k = cells.kind[std::size_t(c)];
            bool exit = std::find(exits.begin(), exits.end(), c) != exits.end();
            char ch = exit                      ? 'x'
                      : outside[std::size_t(c)] ? '#'
                      : k == Wall               ? '#'
                      : k == (Box | Goal)       ? '*'
                      : k == (Player | Goal)    ? 'p'
                      : k == Box                ? 'o'
                      : k == Player             ? 'P'
                      : k == Goal               ? 'T'
                                                : '-';
            row += ch;
            std::uint8_t cell = 0;
            cellFromChar(ch, cell);
            payload.push_back(cell);
            grid.boxesOnGoals += k == (Box | Goal);
            grid.playerOnGoal = grid.playerOnGoal || k == (Player | Goal);
        }
        grid.rows.push_back(std::move(row));
    }

    // The game's limits, as the compiler names them.
    std::size_t cellCount = std::size_t(right - left + 1) * std::size_t(bottom - top + 1);
    std::string refusal;
    checkGrid(payload.data(), payload.size(), [&](GridFault fault, int) {
        if (refusal.empty()) refusal = gridFaultText(fault, cellCount);
    });
    if (!refusal.empty()) return faulty(level.place, "the game cannot load it: " + refusal);
    return grid;
}

std::string stemOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::size_t dot = base.rfind('.');
    return dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
}

std::string goalsTaken(const LevelGrid& grid) {
    std::string text;
    if (grid.boxesOnGoals == 1) text = "1 box starts on a goal";
    if (grid.boxesOnGoals > 1) text = std::to_string(grid.boxesOnGoals) + " boxes start on goals";
    if (grid.playerOnGoal)
        text += text.empty() ? "the player starts on a goal" : ", and the player";
    return text;
}

Imported importLevels(const std::vector<LevelFile>& files, const ImportOptions& options) {
    Imported result;
    std::string body;
    std::vector<std::pair<int, std::size_t>> mapLines; // first line of each map, its level
    int position = 0;
    int lines = 0; // lines of body so far
    for (const LevelFile& file : files) {
        std::vector<SokobanLevel> levels = readSokobanLevels(file.text);
        for (std::size_t i = 0; i < levels.size(); ++i) {
            ++position;
            if (position < options.first || position > options.last) continue;
            int number = position - options.first + 1;
            if (number > 255) {
                ++result.leftOut;
                continue;
            }
            ImportedLevel level;
            level.file = file.name;
            level.position = position;
            level.name = levels[i].name;
            if (level.name.empty()) {
                level.name = nameFrom(stemOf(file.name));
                if (levels.size() > 1) level.name += " " + std::to_string(i + 1);
            }
            level.grid = gridOfLevel(levels[i]);
            if (!level.grid.rows.empty()) {
                level.map = number;
                std::string section;
                std::string taken = goalsTaken(level.grid);
                if (!taken.empty())
                    section += "; " + taken + ": the game counts no such goal as a target\n";
                section += "Map: " + std::to_string(number) +
                           (level.name.empty() ? "" : " " + level.name) + "\n";
                mapLines.emplace_back(lines + 1, result.levels.size());
                for (const std::string& row : level.grid.rows) section += row + "\n";
                section += "\n";
                lines += int(std::count(section.begin(), section.end(), '\n'));
                body += section;
            }
            result.levels.push_back(std::move(level));
        }
    }
    if (mapLines.empty()) {
        if (position == 0)
            result.errors.push_back("no level in the files (a level is rows of # @ + $ * . "
                                    "and blanks)");
        else if (result.levels.empty())
            result.errors.push_back("no level chosen: the files hold " + std::to_string(position) +
                                    (position == 1 ? " level" : " levels"));
        else
            result.errors.push_back("none of the levels chosen can be a map");
        return result;
    }

    std::string head = "; Box-pushing levels made into maps by tarvo-pack import: each goal is a\n"
                       "; target, and the closed exit in the outer wall opens once every target\n"
                       "; holds a box.\n";
    if (!options.title.empty()) head += "Title: " + nameFrom(options.title) + "\n";
    if (!options.author.empty()) head += "Author: " + nameFrom(options.author) + "\n";
    head += "\n";
    int headLines = int(std::count(head.begin(), head.end(), '\n'));
    std::string text = head + body;

    // The pack as the compiler makes it: a fault left (the pack too large for the game)
    // is named at its level.
    Compiled compiled = compile(text);
    for (const Diagnostic& d : compiled.errors) {
        std::string where;
        for (const auto& [line, index] : mapLines) {
            if (line + headLines > d.place.line) break;
            const ImportedLevel& level = result.levels[index];
            where = "level " + std::to_string(level.position) + " (" + level.file + ", map " +
                    std::to_string(level.map) + "): ";
        }
        result.errors.push_back(where + d.message);
    }
    if (result.errors.empty()) result.text = std::move(text);
    return result;
}

} // namespace textpack
