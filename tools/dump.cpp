/*
 * Writes the board record and the rule state as one line of JSON. field adds "name":value followed
 * by a comma, and list writes an array of numbers. The cells hex string comes last and closes the
 * object, so no comma is left before the closing brace.
 */
#include "dump.h"

#include <cstdio>

#include "board/cells.h"

// Works for any container with size() and indexing whose elements std::to_string accepts. An empty
// one gives "[]".
template <typename Array> static std::string list(const Array& values) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += ',';
        out += std::to_string(values[i]);
    }
    return out + "]";
}

static std::string field(const char* name, long value) {
    return std::string("\"") + name + "\":" + std::to_string(value) + ",";
}

std::string stateDump(const MapState& board, const RuleState& rules, int outcome, int turn) {
    std::string out = "{";
    out += field("turn", turn);
    out += field("mapNumber", board.mapNumber);
    out += field("mapCount", board.mapCount);
    out += field("bonusCount", board.bonusCount);
    out += field("width", board.width);
    out += field("height", board.height);
    out += field("playerCount", board.playerCount);
    out += field("activePlayer", board.activePlayer);
    out += "\"playerPos\":" + list(board.playerPos) + ",";
    out += "\"laserSwitchPos\":" + list(board.laserSwitchPos) + ",";
    out += "\"conveyorSwitchPos\":" + list(board.conveyorSwitchPos) + ",";
    out += "\"targetPos\":" + list(board.targetPos) + ",";
    out += field("diamondsLeft", board.diamondsLeft);
    out += "\"keysLeft\":" + list(board.keysLeft) + ",";
    out += field("undoCount", board.undoCount);
    out += field("moveCount", board.moveCount);
    out += field("lastLaserCount", rules.lastLaserCount);
    out += field("lastConveyorCount", rules.lastConveyorCount);
    out += field("exitsOpen", rules.exitsOpen);
    // The outcome is written under the key "doexit", not "outcome".
    out += field("doexit", outcome);
    out += "\"cells\":\"";
    // Only the board's own cells are written, not the whole cell storage.
    int cellCount = boardCells(board);
    for (int j = 0; j < cellCount; ++j) {
        char hex[3];
        // Each cell becomes two lowercase hex digits; for example, 10 becomes "0a". The 3-byte
        // buffer holds two digits and the terminator.
        std::snprintf(hex, sizeof hex, "%02x", board.cells[j]);
        out += hex;
    }
    return out + "\"}";
}
