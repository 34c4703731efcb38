// The level pack built into the plug-in, made at compile time from readable grids.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "board/gridchars.h"
#include "board/pack.h"

struct BuiltinMap {
    std::uint8_t number;
    const char* name; // Latin-1
    std::uint8_t width;
    std::uint8_t height;
    std::array<const char*, 15> rows; // one character per cell, see gridchars.h
};

inline constexpr const char* kBuiltinPackName = "Internal Maps";
inline constexpr const char* kBuiltinPackAuthor = "Karmul";

// clang-format off
inline constexpr BuiltinMap kBuiltinMaps[] = {
    {1, "The Begining", 13, 11,
     {
         ".............",
         ".----f.f---E.",
         ".-----#-----.",
         ".---o-#-o---.",
         ".k---D#D---k.",
         "..#########..",
         ".k---D#D---k.",
         ".---o-#-o---.",
         ".-----#-----.",
         ".-P--f.f----.",
         ".............",
     }},
    {2, "Easy up", 19, 12,
     {
         "...................",
         ".-P-=..----kk----fD",
         ".---=..-D--kk----..",
         ".---=..----..----..",
         ".#o-#..#--#.#-g--#.",
         ".#-o#..#22#.#----#.",
         ".#--#..#22#.##GG##.",
         ".#--#..#22#.#----#.",
         ".#--#..#--#.#----#.",
         ".-=---.----..-DE-..",
         ".D-=--.--S-..----..",
         "...................",
     }},
    {3, "Two Men", 10, 9,
     {
         "..........",
         ".------PP.",
         ".o-------.",
         ".--D--8--.",
         ".--D-4E6-.",
         ".--D--2--.",
         ".o-------.",
         ".-------S.",
         "..........",
     }},
    {4, "Giv\xB4" "me Access", 18, 14,
     {
         "##################",
         "#E-------S-----DD#",
         "#######B###B######",
         "....#---------#...",
         "....#-#######-#...",
         "....#-#g-#-r#-#...",
         "....#-R--#--H-#...",
         "....#-R-P#P-H-#...",
         "....#-R--#--H-#...",
         "....#-#g-#-r#-#...",
         "....#-###-###-#...",
         "....#-o--8--o-#...",
         "....#obo8D8obo#...",
         "....###########...",
     }},
    {5, "Hot barrier", 20, 12,
     {
         "#####..........#####",
         "#----.------...----#",
         "#-Poo.-DooD-...ooP-#",
         "#-oD-..ffff....-Do-#",
         "#----..66662...----#",
         "Z..........2.......#",
         "#..........2.......#",
         "#----......2...----#",
         "#--D-...2444...-D--#",
         "#-Po-...2......-oP-#",
         "#----...2......----#",
         "#####...666E...#####",
     }},
    {6, "Plattform 1", 18, 12,
     {
         "..............b.b.",
         "...............o..",
         ".............#-=-#",
         "#---#.---S--.#-P-#",
         "#---#--------#-=-#",
         "#-o-H----8---V-o-#",
         "#-o-H---4E6--V-o-#",
         "#-=-#----8---#---#",
         "#-P-#.--=-=-.#---#",
         "#-=-#.............",
         "..o.....-D-.......",
         ".g.g..............",
     }},
    {7, "Jump", 22, 14,
     {
         "........#####.........",
         "........#-D-#.........",
         "........#-o-#.........",
         "........#2-2#.........",
         "#######.......########",
         "#----4-..=o-..-4-----#",
         "#-PS-6-ff---..-4-o-E-#",
         "#-P--6-ff---..-4-D---#",
         "#----4-..-o=..-4-----#",
         "#######.......########",
         "........#8-8#.........",
         "........#-o-#.........",
         "........#-D-#.........",
         "........#####.........",
     }},
    {8, "-", 16, 12,
     {
         "................",
         "................",
         ".---..--o--.-D-.",
         ".-E-..--D--.=o-.",
         ".---........ooo.",
         "................",
         ".....#-PoP-#....",
         ".....#--o--#....",
         ".....#D-o-D#....",
         ".....###o###....",
         ".......#-#......",
         ".......###......",
     }},
    {9, "Laser Floor", 22, 14,
     {
         "######################",
         "#----#########-------#",
         "#-oDo#-------#-###-E-#",
         "#----fo-----o-.#D#---#",
         "######-#####-#-#D#####",
         "#P---o----------=---Z#",
         "########---#---##--###",
         "#Z-------------------#",
         "##########-######--###",
         "#Z-------------------#",
         "##-#-##=###-o-####-###",
         "##-#D##o#D##-#-oD#-#D#",
         "#Z-------------------#",
         "######################",
     }},
    {10, "Back and Forth", 22, 14,
     {
         "......................",
         "..D....--.D..--..D.#E.",
         ".--------.-..------R2.",
         ".--..-.--.----..---#-.",
         "..-..-.-----.------#S.",
         "..----..-..-.-..---##.",
         ".D-.------.----.----..",
         "..----.-.---.----.--..",
         ".--..-.-.-.-..-.-.-...",
         ".-L----------.---.---.",
         ".-##.--..-------..-...",
         ".-Z#..-.--.--.-----o-.",
         ".r##-----...D..D..--P.",
         "......................",
     }},
    {11, "Walk", 19, 15,
     {
         "..........####.....",
         ".....######--######",
         "...###-P###o-##---#",
         "..##------o-----x-#",
         ".##--o-oo##-###---#",
         ".#--#o##-----######",
         ".#-#-o-oo-#-###....",
         ".#---o-#--#-o-#####",
         ".###----#--oo-#---#",
         "####-##-o---------#",
         "#T----###--########",
         "#TT-TT#.####.......",
         "#TTT#T#............",
         "#TTTTT#............",
         "#######............",
     }},
};
// clang-format on

namespace builtin_pack {

constexpr std::size_t textSize(const char* s) {
    std::size_t n = 0;
    while (s[n] != 0) ++n;
    return n + 1; // with its NUL
}

constexpr std::size_t mapPayload(const BuiltinMap& m) {
    return 1 + (3 + textSize(m.name)) + (3 + 2 + std::size_t(m.width) * m.height);
}

constexpr std::size_t packSize() {
    std::size_t n = 3 + textSize(kBuiltinPackName) + 3 + textSize(kBuiltinPackAuthor) + 3;
    for (const BuiltinMap& m : kBuiltinMaps) n += 3 + mapPayload(m);
    return n;
}

// Not constexpr: reaching it stops the compilation, naming the fault.
void gridRowOfWrongLength();
void unknownGridCharacter();

template <std::size_t N> struct Writer {
    std::array<std::uint8_t, N> bytes{};
    std::size_t at = 0;

    constexpr void byte(std::uint8_t b) { bytes[at++] = b; }
    constexpr void header(std::uint8_t type, std::size_t length) {
        byte(type);
        byte(std::uint8_t(length >> 8));
        byte(std::uint8_t(length & 0xFF));
    }
    constexpr void text(std::uint8_t type, const char* s) {
        header(type, textSize(s));
        for (std::size_t i = 0; i < textSize(s); ++i) byte(std::uint8_t(s[i]));
    }
    constexpr void map(const BuiltinMap& m) {
        header(kChunkMap, mapPayload(m));
        byte(m.number);
        text(kChunkName, m.name);
        header(kChunkGrid, 2 + std::size_t(m.width) * m.height);
        byte(m.width);
        byte(m.height);
        for (std::size_t y = 0; y < m.height; ++y) {
            const char* row = m.rows[y];
            if (textSize(row) != std::size_t(m.width) + 1) gridRowOfWrongLength();
            for (std::size_t x = 0; x < m.width; ++x) {
                std::uint8_t cell = 0;
                if (!cellFromChar(row[x], cell)) unknownGridCharacter();
                byte(cell);
            }
        }
    }
};

constexpr std::array<std::uint8_t, packSize()> build() {
    Writer<packSize()> w;
    w.text(kChunkName, kBuiltinPackName);
    w.text(kChunkAuthor, kBuiltinPackAuthor);
    for (const BuiltinMap& m : kBuiltinMaps) w.map(m);
    w.header(kChunkEnd, 0);
    return w.bytes;
}

// Offset of the index-th top-level chunk of a pack.
template <std::size_t N>
constexpr std::size_t chunkOffset(const std::array<std::uint8_t, N>& pack, int index) {
    std::size_t at = 0;
    for (int i = 0; i < index; ++i) at += 3 + (std::size_t(pack[at + 1]) << 8 | pack[at + 2]);
    return at;
}

} // namespace builtin_pack

// The built-in pack: name, author, eleven maps and the end chunk.
inline constexpr std::array<std::uint8_t, builtin_pack::packSize()> inGamefile =
    builtin_pack::build();

static_assert(inGamefile.size() == 2838);
static_assert([] {
    constexpr std::size_t expected[] = {0x000, 0x011, 0x01B, 0x0C3, 0x1BB, 0x229, 0x33F,
                                        0x447, 0x537, 0x67C, 0x74A, 0x896, 0x9E5, 0xB13};
    for (int i = 0; i < 14; ++i) {
        if (builtin_pack::chunkOffset(inGamefile, i) != expected[i]) return false;
    }
    return inGamefile[0xB13] == kChunkEnd;
}());
