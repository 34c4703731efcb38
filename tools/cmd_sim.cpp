// tarvo-pack sim: loads a map as the game does, plays a move string turn by turn through
// the game's own turn, and prints the state dump.
#include <cctype>
#include <cstdint>
#include <cstdio>

#include "board/loader.h"
#include "commands.h"
#include "dump.h"
#include "moves.h"
#include "options.h"
#include "packfile.h"
#include "packinput.h"
#include "replay.h"

// The usage text for sim; the move characters it lists are the ones keysOfMoves accepts.
const char* const kSimHelp =
    "usage: tarvo-pack sim PACK --map N [--moves MOVES] [--trace]\n"
    "\n"
    "Makes PACK current as the game does, loads map N (0 for the first map chunk), plays\n"
    "MOVES one turn a character and prints the final state as one line of JSON. With\n"
    "--trace, one line after loading and one after every turn. Play stops after the turn\n"
    "that ends the map (doexit 1 solved, 2 lost or abandoned). PACK is a pack file, the\n"
    "word builtin or a text pack (FILE.txt).\n"
    "\n"
    "MOVES, one character a turn (spaces are ignored):\n"
    "  R L U D    step right, left, up, down\n"
    "  r g y b    make the red, green, yellow, blue player the active one\n"
    "  .          no key: an idle turn, in which conveyors carry\n"
    "  z          HELP: undo the last step\n"
    "  o          OK: restart the map\n"
    "  h          HOME: abandon the map\n"
    "  0-9        digit keys (no effect in play)\n"
    "\n"
    "example: tarvo-pack sim builtin --map 1 --moves 'UURR' --trace\n";

// The keys of a move string, one a turn; false (with a message) at an unknown character.
static bool keysOfMoveArgument(const std::string& moves, std::vector<std::uint16_t>& keys) {
    // keysOfMoves gives npos when every character is a move, otherwise the index of the first
    // unknown one.
    std::size_t bad = keysOfMoves(moves, keys);
    if (bad == std::string::npos) return true;
    char ch = moves[bad];
    unsigned char byte = static_cast<unsigned char>(ch);
    // Printable characters are quoted as they are; any other byte is shown in hex, so the message
    // stays readable on a terminal.
    if (std::isprint(byte)) {
        fail("--moves: unknown move '%c' at position %zu (see 'tarvo-pack sim --help')", ch,
             bad + 1);
    } else {
        fail("--moves: unknown move (byte 0x%02x) at position %zu", byte, bad + 1);
    }
    return false;
}

// Checks the options and the move string, reads the pack, then replays the keys through the game's
// turn and prints state dumps.
int runSim(const Args& args) {
    ParsedArgs parsed;
    if (!parseArgs("sim", args,
                   {{"--map", "a map number"}, {"--moves", "a move string"}, {"--trace", nullptr}},
                   1, parsed)) {
        return 1;
    }
    if (parsed.positional.empty() || !parsed.has("--map"))
        return fail("sim needs PACK and --map N");
    const std::string& pack = parsed.positional[0];
    long number = -1;
    if (!parseMapNumber(parsed.value("--map"), number)) return 1;
    bool trace = parsed.has("--trace");
    std::vector<std::uint16_t> keys;
    // The move string is checked before the pack is read, so a typo fails without any loading.
    if (!keysOfMoveArgument(parsed.value("--moves"), keys)) return 1;
    PackInput input;
    if (!readPackInput(pack, input)) return 1;
    // With --trace every state is printed; without it only the last one.
    std::string last;
    // The callback gets every state the replay produces and turns each into a dump; last always
    // holds the most recent one.
    Replay played =
        replay(input.bytes, int(number), keys,
               [&](const MapState& board, const RuleState& rules, Outcome outcome, int turn) {
                   last = stateDump(board, rules, outcome, turn);
                   if (trace) std::printf("%s\n", last.c_str());
               });
    // A map that does not load is reported from the replay's load result, not from the dumps.
    if (played.load != kLoadOk) return mapFailure(pack, input.bytes, number);
    if (!trace) std::printf("%s\n", last.c_str());
    return 0;
}
