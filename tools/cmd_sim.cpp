// tarvo-pack sim: loads a map as the game does, plays a move string turn by turn through
// the game's own turn, and prints the state dump.
#include <cctype>
#include <cstdint>
#include <cstdio>

#include "board/loader.h"
#include "commands.h"
#include "dump.h"
#include "host/keys.h"
#include "packfile.h"
#include "rules/start.h"
#include "rules/turn.h"

const char* const kSimHelp =
    "usage: tarvo-pack sim PACK --map N [--moves MOVES] [--trace]\n"
    "\n"
    "Makes PACK current as the game does, loads map N (0 for the first map chunk), plays\n"
    "MOVES one turn a character and prints the final state as one line of JSON. With\n"
    "--trace, one line after loading and one after every turn. Play stops after the turn\n"
    "that ends the map (doexit 1 solved, 2 lost or abandoned). PACK is a pack file or the\n"
    "word builtin.\n"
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
static bool keysOfMoves(const std::string& moves, std::vector<std::uint16_t>& keys) {
    for (std::size_t i = 0; i < moves.size(); ++i) {
        char ch = moves[i];
        if (ch == ' ') continue;
        std::uint16_t key = KeyNone;
        if (keyFromMoveChar(ch, key)) {
            keys.push_back(key);
            continue;
        }
        unsigned char byte = static_cast<unsigned char>(ch);
        if (std::isprint(byte)) {
            fail("--moves: unknown move '%c' at position %zu (see 'tarvo-pack sim --help')", ch,
                 i + 1);
        } else {
            fail("--moves: unknown move (byte 0x%02x) at position %zu", byte, i + 1);
        }
        return false;
    }
    return true;
}

int runSim(const Args& args) {
    std::string pack;
    std::string moves;
    long number = -1;
    bool trace = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        bool hasValue = i + 1 < args.size();
        if (args[i] == "--map") {
            if (!hasValue) return fail("--map needs a map number");
            if (!parseMapNumber(args[++i], number)) return 1;
        } else if (args[i] == "--moves") {
            if (!hasValue) return fail("--moves needs a move string");
            moves = args[++i];
        } else if (args[i] == "--trace") {
            trace = true;
        } else if (pack.empty() && !args[i].empty() && args[i][0] != '-') {
            pack = args[i];
        } else {
            return fail("sim: unexpected '%s' (see 'tarvo-pack sim --help')", args[i].c_str());
        }
    }
    if (pack.empty() || number < 0) return fail("sim needs PACK and --map N");
    std::vector<std::uint16_t> keys;
    if (!keysOfMoves(moves, keys)) return 1;
    if (!usePack(pack)) return 1;
    // The pack's fields come with the current pack; the rest is made by starting the map.
    MapState board = map;
    MapState undo{};
    RuleState rules{};
    int result = startMap(board, undo, rules, int(number));
    if (result != kLoadOk) return mapFailure(pack, number);

    Outcome outcome = kRunning;
    int turn = 0;
    if (trace) std::printf("%s\n", stateDump(board, rules, outcome, turn).c_str());
    for (std::uint16_t key : keys) {
        outcome = playTurn(board, undo, rules, key);
        ++turn;
        if (trace) std::printf("%s\n", stateDump(board, rules, outcome, turn).c_str());
        if (outcome != kRunning) break;
    }
    if (!trace) std::printf("%s\n", stateDump(board, rules, outcome, turn).c_str());
    return 0;
}
