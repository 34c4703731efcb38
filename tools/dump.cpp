#include "dump.h"

#include <cstdio>

#include "board/mapstate.h"
#include "frame/host.h"
#include "rules/update.h"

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

std::string stateDump(int turn) {
    std::string out = "{";
    out += field("turn", turn);
    out += field("mapNumber", map.mapNumber);
    out += field("mapCount", map.mapCount);
    out += field("bonusCount", map.bonusCount);
    out += field("width", map.width);
    out += field("height", map.height);
    out += field("playerCount", map.playerCount);
    out += field("activePlayer", map.activePlayer);
    out += "\"playerPos\":" + list(map.playerPos) + ",";
    out += "\"laserSwitchPos\":" + list(map.laserSwitchPos) + ",";
    out += "\"conveyorSwitchPos\":" + list(map.conveyorSwitchPos) + ",";
    out += "\"targetPos\":" + list(map.targetPos) + ",";
    out += field("diamondsLeft", map.diamondsLeft);
    out += "\"keysLeft\":" + list(map.keysLeft) + ",";
    out += field("undoCount", map.undoCount);
    out += field("moveCount", map.moveCount);
    out += field("lastLaserCount", lastLaserCount);
    out += field("lastConveyorCount", lastConveyorCount);
    out += field("exitsOpen", exitsOpen);
    out += field("doexit", doexit);
    out += "\"cells\":\"";
    int cellCount = map.width * map.height;
    for (int j = 0; j < cellCount && j < kMaxCells; ++j) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", map.cells[j]);
        out += hex;
    }
    return out + "\"}";
}
