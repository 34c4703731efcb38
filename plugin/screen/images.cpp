/*
 * Turns character drawings of the cell pictures into palette-index Images at compile time and
 * gathers the tile pictures into the table tile, which composeCell reads. image() reads each of
 * the 24 rows through pixelValue and turns any malformed drawing into a build error, so nothing is
 * checked on the receiver. tileTable points each drawn tile code at its picture and leaves every
 * other code null. The box, player and beam pictures stay outside the table because composeCell
 * lays them over a tile. static_asserts pin pixel counts of a few pictures, so a drawing edited
 * out of shape stops the build.
 */
#include "screen/images.h"

#include "screen/palette.h"

// The pictures are written as 24 rows of 24 characters, one character per palette index:
//
//   .  see-through (0)     k  black (1)          W  white, recolourable (2)
//   l  light grey (3)      -  grey (4)           d  dark grey (5)
//   R  bright red (9)      r  red (10)           m  dark red (11)
//   G  bright green (12)   g  green (13)         f  dark green (14)
//   Y  bright yellow (15)  y  yellow (16)        o  dark yellow (17)
//   B  bright blue (6)     b  blue (7)           n  dark blue (8)
//   a  orange (18)
//
// and turned into bytes while compiling; a row of another length or with another
// character stops the compiler.

namespace {

// Maps one drawing character to its palette colour as the key above lists them. Letters are
// case-sensitive, so 'B', 'b' and 'n' give three different blues. Any other character returns -1,
// which image() turns into a build error.
constexpr int pixelValue(char c) {
    switch (c) {
    // The dot gives ColourTv, the see-through value of the key: the drawings use it where a
    // picture laid over another lets the lower one show, as round the player disc.
    case '.': return ColourTv;
    case 'k': return ColourBlack;
    // W is both white and the recolourable value. composeCell merges keys, doors and the player
    // with a shade, and merges other tiles with kNoRecolour, which by the drawings' notes leaves
    // their W pixels white, as on the wall.
    case 'W': return ColourWhite;
    case 'l': return ColourLightGrey;
    case '-': return ColourGrey;
    case 'd': return ColourDarkGrey;
    case 'B': return ColourBrightBlue;
    case 'b': return ColourBlue;
    case 'n': return ColourDarkBlue;
    case 'R': return ColourBrightRed;
    case 'r': return ColourRed;
    case 'm': return ColourDarkRed;
    case 'G': return ColourBrightGreen;
    case 'g': return ColourGreen;
    case 'f': return ColourDarkGreen;
    case 'Y': return ColourBrightYellow;
    case 'y': return ColourYellow;
    case 'o': return ColourDarkYellow;
    case 'a': return ColourOrange;
    // The terminator of a row shorter than 24 characters also lands here, so a short row fails at
    // its end instead of being read past it.
    default: return -1;
    }
}

} // namespace

// Not defined: an image whose rows are malformed calls it while compiling, which is an error.
void imageRowIsMalformed();

namespace {

// Being consteval, this runs only while compiling. A malformed drawing makes the constant
// evaluation reach imageRowIsMalformed, which has no definition and is not constexpr, so the build
// stops with that name in the error. rows is a reference to exactly 24 strings: a brace list with
// more is rejected outright, and one with fewer leaves the missing entries null.
consteval Image image(const char* const (&rows)[kImageSide]) {
    Image pixels{};
    for (int r = 0; r < kImageSide; ++r) {
        const char* row = rows[r];
        // A null row can only be a missing one from a short brace list; it is caught here before
        // row[c] is read.
        if (row == nullptr) imageRowIsMalformed(); // fewer than 24 rows
        for (int c = 0; c < kImageSide; ++c) {
            int value = pixelValue(row[c]); // the terminator counts as malformed
            if (value < 0) imageRowIsMalformed();
            // Rows are stored one after another, so pixel (r, c) lands at r * 24 + c. For example,
            // row 11 column 0, where the diamond's girdle starts, is index 264.
            pixels[r * kImageSide + c] = static_cast<std::uint8_t>(value);
        }
        // This is reached only after 24 accepted characters, so index 24 lies within the string.
        // Anything but its terminator there means the row is longer than 24 characters.
        if (row[kImageSide] != '\0') imageRowIsMalformed();
    }
    return pixels;
}

// Counts the pixels equal to value. Only this file's static_asserts call it, so it runs while
// compiling and never on the receiver.
constexpr int countOf(const Image& pixels, std::uint8_t value) {
    int n = 0;
    // The comparison yields a bool, which adds as 0 or 1.
    for (std::uint8_t p : pixels) n += p == value;
    return n;
}

// clang-format off
// Floor: grey with a one-pixel bevel, light above and left, dark below and right.
constexpr Image plainFloor = image({
    "lllllllllllllllllllllll-",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "-ddddddddddddddddddddddd",
});

// Filled hole: a sunk crate, dark grey with a yellow cross, in a see-through margin.
constexpr Image filledHole = image({
    "........................",
    "........................",
    "..llllllllllllllllllll..",
    "..lyyddddddddddddddyyk..",
    "..lyyyddddddddddddyyyk..",
    "..ldyyyddddddddddyyydk..",
    "..lddyyyddddddddyyyddk..",
    "..ldddyyyddddddyyydddk..",
    "..lddddyyyddddyyyddddk..",
    "..ldddddyyyddyyydddddk..",
    "..lddddddyyyyyyddddddk..",
    "..ldddddddyyyydddddddk..",
    "..ldddddddyyyydddddddk..",
    "..lddddddyyyyyyddddddk..",
    "..ldddddyyyddyyydddddk..",
    "..lddddyyyddddyyyddddk..",
    "..ldddyyyddddddyyydddk..",
    "..lddyyyddddddddyyyddk..",
    "..ldyyyddddddddddyyydk..",
    "..lyyyddddddddddddyyyk..",
    "..lyyddddddddddddddyyk..",
    "..lkkkkkkkkkkkkkkkkkkk..",
    "........................",
    "........................",
});

// Open exit: floor with a black band and EXIT in yellow.
constexpr Image openExit = image({
    "lllllllllllllllllllllll-",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "lkkkkkkkkkkkkkkkkkkkkkkd",
    "lkyyyykykkkykyyykyyyyykd",
    "lkykkkkykkkykkykkkkykkkd",
    "lkykkkkkykykkkykkkkykkkd",
    "lkykkkkkykykkkykkkkykkkd",
    "lkyyykkkkykkkkykkkkykkkd",
    "lkykkkkkykykkkykkkkykkkd",
    "lkykkkkkykykkkykkkkykkkd",
    "lkykkkkykkkykkykkkkykkkd",
    "lkyyyykykkkykyyykkkykkkd",
    "lkkkkkkkkkkkkkkkkkkkkkkd",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "-ddddddddddddddddddddddd",
});

// Diamond: a white-outlined gem touching the edges, girdle across row 11; its white
// stays white, it is drawn without recolouring.
constexpr Image diamond = image({
    "lllllllllllWWllllllllll-",
    "l---------WllW---------d",
    "l--------WllllW--------d",
    "l-------WllllllW-------d",
    "l------WWWWWWWWWW------d",
    "l-----W--WllllW--W-----d",
    "l----W--WllllllW--W----d",
    "l---W---WllllllW---W---d",
    "l--W---WllllllllW---W--d",
    "l-W----WllllllllW----W-d",
    "lW----WllllllllllW----Wd",
    "WWWWWWWWWWWWWWWWWWWWWWWW",
    "WlllllW----------WlllllW",
    "lWllllW----------WllllWd",
    "l-WllllW--------WllllW-d",
    "l--WlllW--------WlllW--d",
    "l---WlllW------WlllW---d",
    "l----WllW------WllW----d",
    "l-----WllW----WllW-----d",
    "l------WlW----WlW------d",
    "l-------WlW--WlW-------d",
    "l--------WW--WW--------d",
    "l---------WWWW---------d",
    "-ddddddddddWWddddddddddd",
});

// Key: a plate of the recolourable value framed in dark grey, a keyhole near the top;
// drawn in the dark shade of its colour.
constexpr Image key = image({
    "lllllllllllllllllllllll-",
    "l----------------------d",
    "l-----dddddddddddd-----d",
    "l-----dWWWWWWWWWWd-----d",
    "l-----dWWWdkkdWWWd-----d",
    "l-----dWWdkkkkdWWd-----d",
    "l-----dWWdkkkkdWWd-----d",
    "l-----dWWWdkkdWWWd-----d",
    "l-----dWWWWdkWWWWd-----d",
    "l-----dWWWWWWWWWWd-----d",
    "l-----dWWWWWWWWWWd-----d",
    "l-----dWWWWWWWWWWd-----d",
    "l-----dWWWWWWWWWWd-----d",
    "l-----dWWWWWWWWWWd-----d",
    "l-----dWWWWWWWWWWd-----d",
    "l-----dWWWWWWWWWWd-----d",
    "l-----dWWWWWWWWWWd-----d",
    "l-----dWWWWWWWWWWd-----d",
    "l-----dWWWWWWWWWWd-----d",
    "l-----dWWWWWWWWWWd-----d",
    "l-----dWWWWWWWWWWd-----d",
    "l-----dddddddddddd-----d",
    "l----------------------d",
    "-ddddddddddddddddddddddd",
});

// Crumbling floor: a yellow slab with four see-through diamond holes round the centre.
constexpr Image crumblingFloor = image({
    "yyyyyydyyyyyyyyyydyyyyyy",
    "yyyyyydyyyyyyyyyydyyyyyy",
    "yyyyyydyyyyddyyyydyyyyyy",
    "yyyyydyyyyd..dyyyydyyyyy",
    "yyyyddyyyd....dyyyddyyyy",
    "yyyddyyyd......dyyyddyyy",
    "dddyyyyyyd....dyyyyyyddd",
    "yyyyyyyyyyd..dyyyyyyyyyy",
    "yyyyydyyyyyddyyyyydyyyyy",
    "yyyyd.dyyyyyyyyyyd.dyyyy",
    "yyyd...dyyyyyyyyd...dyyy",
    "yyd.....dyyyyyyd.....dyy",
    "yyd.....dyyyyyyd.....dyy",
    "yyyd...dyyyyyyyyd...dyyy",
    "yyyyd.dyyyyyyyyyyd.dyyyy",
    "yyyyydyyyyyddyyyyydyyyyy",
    "yyyyyyyyyyd..dyyyyyyyyyy",
    "dddyyyyyyd....dyyyyyyddd",
    "yyyddyyyd......dyyyddyyy",
    "yyyyddyyyd....dyyyddyyyy",
    "yyyyydyyyyd..dyyyydyyyyy",
    "yyyyyydyyyyddyyyydyyyyyy",
    "yyyyyydyyyyyyyyyydyyyyyy",
    "yyyyyydyyyyyyyyyydyyyyyy",
});

// Cracked floor: an orange lattice of ribs outlined in grey round see-through openings.
constexpr Image crackedFloor = image({
    "yaaaaaaaaaaaaaaaaaaaaaaa",
    "a-----------aa---------a",
    "a---.....---aa---...---a",
    "a--.......--aa--.....--a",
    "a-.........-aa-.......-a",
    "a-.........-aa-.......-a",
    "a-.........-aa-.......-a",
    "a--.......--aa--.....--a",
    "a---.....---aa---...---a",
    "a-----------aa---------a",
    "aaaaaaaaaaaaaaaaaaaaaaaa",
    "aaaaaaaaaaaaaaaaaaaaaaaa",
    "a-----------aa---------a",
    "a---.....---aa---...---a",
    "a--.......--aa--.....--a",
    "a-.........-aa-.......-a",
    "a-.........-aa-.......-a",
    "a-.........-aa-.......-a",
    "a-.........-aa-.......-a",
    "a-.........-aa-.......-a",
    "a--.......--aa--.....--a",
    "a---.....---aa---...---a",
    "a-----------aa---------a",
    "aaaaaaaaaaaaaaaaaaaaaaaa",
});

// Conveyors: dark green with a black arrow outlined in greys.
constexpr Image conveyorUp = image({
    "lllllllllllllllllllllll-",
    "lffffffffffffffffffffffd",
    "lffffffffffllffffffffffd",
    "lffffffffflkklfffffffffd",
    "lfffffffflkkkklffffffffd",
    "lffffffflkkkkkklfffffffd",
    "lfffffflkkkkkkkklffffffd",
    "lffffflkkkkkkkkkklfffffd",
    "lfffflkkkkkkkkkkkklffffd",
    "lffflkkkkkkkkkkkkkklfffd",
    "lfflkkkkkkkkkkkkkkkklffd",
    "lflkkkkkkkkkkkkkkkkkkdfd",
    "lffdddddlkkkkkkddddddffd",
    "lffffffflkkkkkkdfffffffd",
    "lffffffflkkkkkkdfffffffd",
    "lffffffflkkkkkkdfffffffd",
    "lffffffflkkkkkkdfffffffd",
    "lffffffflkkkkkkdfffffffd",
    "lffffffflkkkkkkdfffffffd",
    "lffffffflkkkkkkdfffffffd",
    "lffffffflkkkkkkdfffffffd",
    "lffffffffddddddffffffffd",
    "lffffffffffffffffffffffd",
    "-ddddddddddddddddddddddd",
});

// This is not conveyorUp turned upside down: the arrow is flipped but the bevel colours are not,
// so light edges stay above and left and dark edges below and right. Row 11 here draws light the
// line that conveyorUp's row 12 draws dark. The shaft fills rows 3 to 10 and the head rows 11 to
// 21.
constexpr Image conveyorDown = image({
    "lllllllllllllllllllllll-",
    "lffffffffffffffffffffffd",
    "lffffffffllllllffffffffd",
    "lffffffflkkkkkkdfffffffd",
    "lffffffflkkkkkkdfffffffd",
    "lffffffflkkkkkkdfffffffd",
    "lffffffflkkkkkkdfffffffd",
    "lffffffflkkkkkkdfffffffd",
    "lffffffflkkkkkkdfffffffd",
    "lffffffflkkkkkkdfffffffd",
    "lffffffflkkkkkkdfffffffd",
    "lffllllllkkkkkkllllllffd",
    "lflkkkkkkkkkkkkkkkkkkdfd",
    "lfflkkkkkkkkkkkkkkkkdffd",
    "lffflkkkkkkkkkkkkkkdfffd",
    "lfffflkkkkkkkkkkkkdffffd",
    "lffffflkkkkkkkkkkdfffffd",
    "lfffffflkkkkkkkkdffffffd",
    "lffffffflkkkkkkdfffffffd",
    "lfffffffflkkkkdffffffffd",
    "lffffffffflkkdfffffffffd",
    "lffffffffffddffffffffffd",
    "lffffffffffffffffffffffd",
    "-ddddddddddddddddddddddd",
});

// The arrow points left: its head spans rows 2 to 21 with the tip in column 2, and its shaft fills
// rows 9 to 14 out to column 20. The shaft is lined light above (row 8) and dark below (row 15),
// and the head's back edge, facing right, is dark.
constexpr Image conveyorLeft = image({
    "lllllllllllllllllllllll-",
    "lffffffffffffffffffffffd",
    "lfffffffffflfffffffffffd",
    "lffffffffflkdffffffffffd",
    "lfffffffflkkdffffffffffd",
    "lffffffflkkkdffffffffffd",
    "lfffffflkkkkdffffffffffd",
    "lffffflkkkkkdffffffffffd",
    "lfffflkkkkkklllllllllffd",
    "lffflkkkkkkkkkkkkkkkkdfd",
    "lfflkkkkkkkkkkkkkkkkkdfd",
    "lflkkkkkkkkkkkkkkkkkkdfd",
    "lflkkkkkkkkkkkkkkkkkkdfd",
    "lfflkkkkkkkkkkkkkkkkkdfd",
    "lffflkkkkkkkkkkkkkkkkdfd",
    "lfffflkkkkkkdddddddddffd",
    "lffffflkkkkkdffffffffffd",
    "lfffffflkkkkdffffffffffd",
    "lffffffflkkkdffffffffffd",
    "lfffffffflkkdffffffffffd",
    "lffffffffflkdffffffffffd",
    "lffffffffffdfffffffffffd",
    "lffffffffffffffffffffffd",
    "-ddddddddddddddddddddddd",
});

// The same arrow pointing right, redrawn rather than mirrored so the lighting stays from the top
// left. The shaft keeps its light top line (row 8) and dark bottom line (row 15), and the head's
// back edge, which faces left here, is light where conveyorLeft's is dark.
constexpr Image conveyorRight = image({
    "lllllllllllllllllllllll-",
    "lffffffffffffffffffffffd",
    "lffffffffffflffffffffffd",
    "lfffffffffflklfffffffffd",
    "lfffffffffflkklffffffffd",
    "lfffffffffflkkklfffffffd",
    "lfffffffffflkkkklffffffd",
    "lfffffffffflkkkkklfffffd",
    "lfflllllllllkkkkkklffffd",
    "lflkkkkkkkkkkkkkkkklfffd",
    "lflkkkkkkkkkkkkkkkkklffd",
    "lflkkkkkkkkkkkkkkkkkkdfd",
    "lflkkkkkkkkkkkkkkkkkkdfd",
    "lflkkkkkkkkkkkkkkkkkdffd",
    "lflkkkkkkkkkkkkkkkkdfffd",
    "lffddddddddlkkkkkkdffffd",
    "lfffffffffflkkkkkdfffffd",
    "lfffffffffflkkkkdffffffd",
    "lfffffffffflkkkdfffffffd",
    "lfffffffffflkkdffffffffd",
    "lfffffffffflkdfffffffffd",
    "lfffffffffffdffffffffffd",
    "lffffffffffffffffffffffd",
    "-ddddddddddddddddddddddd",
});

// Laser switch: floor with a round red button.
constexpr Image laserSwitch = image({
    "lllllllllllllllllllllll-",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "l---------llll---------d",
    "l--------lrrrrd--------d",
    "l-------lrrrrrrd-------d",
    "l-------lrrrrrrd-------d",
    "l-------lrrrrrrd-------d",
    "l-------lrrrrrrd-------d",
    "l--------drrrrd--------d",
    "l---------dddd---------d",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "-ddddddddddddddddddddddd",
});

// Conveyor switch: floor with four dark green arrows out of the centre.
constexpr Image conveyorSwitch = image({
    "lllllllllllllllllllllll-",
    "l----------------------d",
    "l----------ff----------d",
    "l---------ffff---------d",
    "l--------ffffff--------d",
    "l-------ffffffff-------d",
    "l----------ff----------d",
    "l----------ff----------d",
    "l----f-----ff-----f----d",
    "l---ff-----ff-----ff---d",
    "l--fff-----ff-----fff--d",
    "l-ffffffffffffffffffff-d",
    "l-ffffffffffffffffffff-d",
    "l--fff-----ff-----fff--d",
    "l---ff-----ff-----ff---d",
    "l----f-----ff-----f----d",
    "l----------ff----------d",
    "l----------ff----------d",
    "l-------ffffffff-------d",
    "l--------ffffff--------d",
    "l---------ffff---------d",
    "l----------ff----------d",
    "l----------------------d",
    "-ddddddddddddddddddddddd",
});

// Target: floor with every odd column dark green.
constexpr Image target = image({
    "lflflflflflflflflflflflf",
    "lf-f-f-f-f-f-f-f-f-f-f-f",
    "lf-f-f-f-f-f-f-f-f-f-f-f",
    "lf-f-f-f-f-f-f-f-f-f-f-f",
    "lf-f-f-f-f-f-f-f-f-f-f-f",
    "lf-f-f-f-f-f-f-f-f-f-f-f",
    "lf-f-f-f-f-f-f-f-f-f-f-f",
    "lf-f-f-f-f-f-f-f-f-f-f-f",
    "lf-f-f-f-f-f-f-f-f-f-f-f",
    "lf-f-f-f-f-f-f-f-f-f-f-f",
    "lf-f-f-f-f-f-f-f-f-f-f-f",
    "lf-f-f-f-f-f-f-f-f-f-f-f",
    "lf-f-f-f-f-f-f-f-f-f-f-f",
    "lf-f-f-f-f-f-f-f-f-f-f-f",
    "lf-f-f-f-f-f-f-f-f-f-f-f",
    "lf-f-f-f-f-f-f-f-f-f-f-f",
    "lf-f-f-f-f-f-f-f-f-f-f-f",
    "lf-f-f-f-f-f-f-f-f-f-f-f",
    "lf-f-f-f-f-f-f-f-f-f-f-f",
    "lf-f-f-f-f-f-f-f-f-f-f-f",
    "lf-f-f-f-f-f-f-f-f-f-f-f",
    "lf-f-f-f-f-f-f-f-f-f-f-f",
    "lf-f-f-f-f-f-f-f-f-f-f-f",
    "-fdfdfdfdfdfdfdfdfdfdfdf",
});

// Ledge: a raised grey block with two-pixel bevels.
constexpr Image ledge = image({
    "lllllllllllllllllllllll-",
    "llllllllllllllllllllll-d",
    "ll--------------------dd",
    "ll--------------------dd",
    "ll--------------------dd",
    "ll--------------------dd",
    "ll--------------------dd",
    "ll--------------------dd",
    "ll--------------------dd",
    "ll--------------------dd",
    "ll--------------------dd",
    "ll--------------------dd",
    "ll--------------------dd",
    "ll--------------------dd",
    "ll--------------------dd",
    "ll--------------------dd",
    "ll--------------------dd",
    "ll--------------------dd",
    "ll--------------------dd",
    "ll--------------------dd",
    "ll--------------------dd",
    "ll--------------------dd",
    "l-dddddddddddddddddddddd",
    "-ddddddddddddddddddddddd",
});

// Laser emitter: diagonally shaded grey crossed by white bars, a red centre; drawn
// without recolouring.
constexpr Image laserEmitter = image({
    "lllllllllllllllllllllll-",
    "lllllllllllWWlllllllll-d",
    "lllllllllllWWllllllll--d",
    "lllllllllllWWlllllll---d",
    "lllllllllllWWllllll----d",
    "lllllllllllWWlllll-----d",
    "lllllllllllWWllll------d",
    "lllllllllllWWlll-------d",
    "lllllllllllWWll--------d",
    "lllllllllllWWl---------d",
    "lllllllllllrr----------d",
    "lWWWWWWWWWrrrrWWWWWWWWWd",
    "lWWWWWWWWWrrrrWWWWWWWWWd",
    "llllllllll-rr----------d",
    "lllllllll--WW----------d",
    "llllllll---WW----------d",
    "lllllll----WW----------d",
    "llllll-----WW----------d",
    "lllll------WW----------d",
    "llll-------WW----------d",
    "lll--------WW----------d",
    "ll---------WW----------d",
    "l----------WW----------d",
    "-ddddddddddddddddddddddd",
});

// Wall: a white face with two-pixel bevels; drawn without recolouring.
constexpr Image wall = image({
    "lllllllllllllllllllllll-",
    "llllllllllllllllllllll-d",
    "llWWWWWWWWWWWWWWWWWWWW-d",
    "llWWWWWWWWWWWWWWWWWWWW-d",
    "llWWWWWWWWWWWWWWWWWWWW-d",
    "llWWWWWWWWWWWWWWWWWWWW-d",
    "llWWWWWWWWWWWWWWWWWWWW-d",
    "llWWWWWWWWWWWWWWWWWWWW-d",
    "llWWWWWWWWWWWWWWWWWWWW-d",
    "llWWWWWWWWWWWWWWWWWWWW-d",
    "llWWWWWWWWWWWWWWWWWWWW-d",
    "llWWWWWWWWWWWWWWWWWWWW-d",
    "llWWWWWWWWWWWWWWWWWWWW-d",
    "llWWWWWWWWWWWWWWWWWWWW-d",
    "llWWWWWWWWWWWWWWWWWWWW-d",
    "llWWWWWWWWWWWWWWWWWWWW-d",
    "llWWWWWWWWWWWWWWWWWWWW-d",
    "llWWWWWWWWWWWWWWWWWWWW-d",
    "llWWWWWWWWWWWWWWWWWWWW-d",
    "llWWWWWWWWWWWWWWWWWWWW-d",
    "llWWWWWWWWWWWWWWWWWWWW-d",
    "llWWWWWWWWWWWWWWWWWWWW-d",
    "l----------------------d",
    "-ddddddddddddddddddddddd",
});

// Doors: floor crossed by two bands of the recolourable value, horizontal (A) or
// vertical (B); drawn in the middle shade of their colour.
constexpr Image doorA = image({
    "lllllllllllllllllllllll-",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "WWWWWWWWWWWWWWWWWWWWWWWW",
    "WWWWWWWWWWWWWWWWWWWWWWWW",
    "WWWWWWWWWWWWWWWWWWWWWWWW",
    "WWWWWWWWWWWWWWWWWWWWWWWW",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "WWWWWWWWWWWWWWWWWWWWWWWW",
    "WWWWWWWWWWWWWWWWWWWWWWWW",
    "WWWWWWWWWWWWWWWWWWWWWWWW",
    "WWWWWWWWWWWWWWWWWWWWWWWW",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "-ddddddddddddddddddddddd",
});

// The bars fill columns 5 to 8 and 15 to 18 and run through the top and bottom bevel rows, just as
// doorA's bars at rows 5 to 8 and 15 to 18 run through the side columns. composeCell takes this
// picture when hasHorizontalBars(code) is false and tints its W pixels with kMiddleShade of the
// door's colour.
constexpr Image doorB = image({
    "lllllWWWWllllllWWWWllll-",
    "l----WWWW------WWWW----d",
    "l----WWWW------WWWW----d",
    "l----WWWW------WWWW----d",
    "l----WWWW------WWWW----d",
    "l----WWWW------WWWW----d",
    "l----WWWW------WWWW----d",
    "l----WWWW------WWWW----d",
    "l----WWWW------WWWW----d",
    "l----WWWW------WWWW----d",
    "l----WWWW------WWWW----d",
    "l----WWWW------WWWW----d",
    "l----WWWW------WWWW----d",
    "l----WWWW------WWWW----d",
    "l----WWWW------WWWW----d",
    "l----WWWW------WWWW----d",
    "l----WWWW------WWWW----d",
    "l----WWWW------WWWW----d",
    "l----WWWW------WWWW----d",
    "l----WWWW------WWWW----d",
    "l----WWWW------WWWW----d",
    "l----WWWW------WWWW----d",
    "l----WWWW------WWWW----d",
    "-ddddWWWWddddddWWWWddddd",
});

// Closed exit: as the open exit with EXIT in dark grey.
constexpr Image closedExit = image({
    "lllllllllllllllllllllll-",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "lkkkkkkkkkkkkkkkkkkkkkkd",
    "lkddddkdkkkdkdddkdddddkd",
    "lkdkkkkdkkkdkkdkkkkdkkkd",
    "lkdkkkkkdkdkkkdkkkkdkkkd",
    "lkdkkkkkdkdkkkdkkkkdkkkd",
    "lkdddkkkkdkkkkdkkkkdkkkd",
    "lkdkkkkkdkdkkkdkkkkdkkkd",
    "lkdkkkkkdkdkkkdkkkkdkkkd",
    "lkdkkkkdkkkdkkdkkkkdkkkd",
    "lkddddkdkkkdkdddkkkdkkkd",
    "lkkkkkkkkkkkkkkkkkkkkkkd",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "l----------------------d",
    "-ddddddddddddddddddddddd",
});

// clang-format on

static_assert(crackedFloor[0] == ColourYellow && countOf(crackedFloor, kSeeThrough) == 208);
// The floor has no see-through and no recolourable pixel, so when merged it covers the whole cell
// in its own colours and neither background nor shade shows through. The assert before it pins
// crackedFloor: its top left corner stays yellow and its openings keep 208 see-through pixels.
static_assert(countOf(plainFloor, kSeeThrough) == 0 && countOf(plainFloor, kRecolourable) == 0);

// Built by a constexpr function so the table can be filled while compiling. One picture serves all
// keys and one pair serves all doors: for keys and doors composeCell reads only tile[RedKey],
// tile[DoorRedA] or tile[DoorRedB] and recolours the picture with that key's or door's shade, so
// no other key or door code gets an entry here.
constexpr std::array<const Image*, kTileCount> tileTable() {
    // Value-initialised, so every code not set below stays nullptr. composeCell's last branch
    // checks for null and leaves only the background for such a code.
    std::array<const Image*, kTileCount> t{};
    t[Floor] = &plainFloor;
    t[FilledHole] = &filledHole;
    t[OpenExit] = &openExit;
    t[Diamond] = &diamond;
    // The key is stored under RedKey alone; its W plate takes kDarkShade of whichever key colour
    // composeCell is drawing.
    t[RedKey] = &key;
    // Both of these floors have see-through openings, so the background index shows through them.
    // That is one reason a cached cell picture belongs to one background.
    t[CrumblingFloor] = &crumblingFloor;
    t[CrackedFloor] = &crackedFloor;
    t[ConveyorUp] = &conveyorUp;
    t[ConveyorDown] = &conveyorDown;
    t[ConveyorLeft] = &conveyorLeft;
    t[ConveyorRight] = &conveyorRight;
    t[LaserSwitch] = &laserSwitch;
    t[ConveyorSwitch] = &conveyorSwitch;
    // Used only for a target without a box. With a box on it, composeCell copies boxOnTargetImage
    // over the whole cell instead of merging this picture and boxImage.
    t[Target] = &target;
    t[Ledge] = &ledge;
    t[LaserEmitter] = &laserEmitter;
    // Its W face stays white because composeCell merges plain tiles with kNoRecolour.
    t[Wall] = &wall;
    // Like the key, the door pair is stored under the red codes only. composeCell picks A for
    // horizontal bars and B otherwise, and tints either one with kMiddleShade.
    t[DoorRedA] = &doorA;
    t[DoorRedB] = &doorB;
    // Differs from openExit only in the EXIT letters, which are dark grey here and yellow there,
    // drawn on the same pixels, so switching between the two changes only the letters' colour.
    t[ClosedExit] = &closedExit;
    return t;
}

} // namespace

// constinit makes this static initialisation from tileTable's constant result. The table is
// therefore filled before any dynamic initialiser in another file can read it, and no start-up
// code has to fill it.
constinit const std::array<const Image*, kTileCount> tile = tileTable();

// clang-format off
// A box: a blue crate with a yellow cross.
constexpr Image boxImage = image({
    "lllllllllllllllllllllll-",
    "llllllllllllllllllllll-d",
    "llyybbbbbbbbbbbbbbbbyydd",
    "llyyybbbbbbbbbbbbbbyyydd",
    "llbyyybbbbbbbbbbbbyyybdd",
    "llbbyyybbbbbbbbbbyyybbdd",
    "llbbbyyybbbbbbbbyyybbbdd",
    "llbbbbyyybbbbbbyyybbbbdd",
    "llbbbbbyyybbbbyyybbbbbdd",
    "llbbbbbbyyybbyyybbbbbbdd",
    "llbbbbbbbyyyyyybbbbbbbdd",
    "llbbbbbbbbyyyybbbbbbbbdd",
    "llbbbbbbbbyyyybbbbbbbbdd",
    "llbbbbbbbyyyyyybbbbbbbdd",
    "llbbbbbbyyybbyyybbbbbbdd",
    "llbbbbbyyybbbbyyybbbbbdd",
    "llbbbbyyybbbbbbyyybbbbdd",
    "llbbbyyybbbbbbbbyyybbbdd",
    "llbbyyybbbbbbbbbbyyybbdd",
    "llbyyybbbbbbbbbbbbyyybdd",
    "llyyybbbbbbbbbbbbbbyyydd",
    "llyybbbbbbbbbbbbbbbbyydd",
    "l-dddddddddddddddddddddd",
    "-ddddddddddddddddddddddd",
});

// A box on a target: the crate with a dark green face.
constexpr Image boxOnTargetImage = image({
    "lllllllllllllllllllllll-",
    "llllllllllllllllllllll-d",
    "llyyffffffffffffffffyydd",
    "llyyyffffffffffffffyyydd",
    "llfyyyffffffffffffyyyfdd",
    "llffyyyffffffffffyyyffdd",
    "llfffyyyffffffffyyyfffdd",
    "llffffyyyffffffyyyffffdd",
    "llfffffyyyffffyyyfffffdd",
    "llffffffyyyffyyyffffffdd",
    "llfffffffyyyyyyfffffffdd",
    "llffffffffyyyyffffffffdd",
    "llffffffffyyyyffffffffdd",
    "llfffffffyyyyyyfffffffdd",
    "llffffffyyyffyyyffffffdd",
    "llfffffyyyffffyyyfffffdd",
    "llffffyyyffffffyyyffffdd",
    "llfffyyyffffffffyyyfffdd",
    "llffyyyffffffffffyyyffdd",
    "llfyyyffffffffffffyyyfdd",
    "llyyyffffffffffffffyyydd",
    "llyyffffffffffffffffyydd",
    "l-dddddddddddddddddddddd",
    "-ddddddddddddddddddddddd",
});

// A player: a disc of the recolourable value, drawn in the player's shade.
constexpr Image playerImage = image({
    "........................",
    "........................",
    "........................",
    "........................",
    ".........WWWWWW.........",
    ".......WWWWWWWWWW.......",
    "......WWWWWWWWWWWW......",
    ".....WWWWWWWWWWWWWW.....",
    ".....WWWWWWWWWWWWWW.....",
    "....WWWWWWWWWWWWWWWW....",
    "....WWWWWWWWWWWWWWWW....",
    "....WWWWWWWWWWWWWWWW....",
    "....WWWWWWWWWWWWWWWW....",
    "....WWWWWWWWWWWWWWWW....",
    "....WWWWWWWWWWWWWWWW....",
    ".....WWWWWWWWWWWWWW.....",
    ".....WWWWWWWWWWWWWW.....",
    "......WWWWWWWWWWWW......",
    ".......WWWWWWWWWW.......",
    ".........WWWWWW.........",
    "........................",
    "........................",
    "........................",
    "........................",
});

// A horizontal laser beam.
constexpr Image beamAcrossImage = image({
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "R.R.R.R.R.R.R.R.R.R.R.R.",
    "RRRRRRRRRRRRRRRRRRRRRRRR",
    "RRRRRRRRRRRRRRRRRRRRRRRR",
    "R.R.R.R.R.R.R.R.R.R.R.R.",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
});

// A vertical laser beam.
constexpr Image beamDownImage = image({
    "...........RR...........",
    "..........RRRR..........",
    "...........RR...........",
    "..........RRRR..........",
    "...........RR...........",
    "..........RRRR..........",
    "...........RR...........",
    "..........RRRR..........",
    "...........RR...........",
    "..........RRRR..........",
    "...........RR...........",
    "..........RRRR..........",
    "...........RR...........",
    "..........RRRR..........",
    "...........RR...........",
    "..........RRRR..........",
    "...........RR...........",
    "..........RRRR..........",
    "...........RR...........",
    "..........RRRR..........",
    "...........RR...........",
    "..........RRRR..........",
    "...........RR...........",
    "..........RRRR..........",
});

// clang-format on

static_assert(countOf(playerImage, kRecolourable) == 208 && countOf(playerImage, kSeeThrough) == 368);
