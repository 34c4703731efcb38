/*
 * Loads the map and, only when it loads, resets rule memory and casts beams before copying the
 * board for undo.
 */
#include "rules/start.h"

#include "board/loader.h"
#include "rules/laser.h"

int startMap(MapState& board, MapState& undo, RuleState& rules, PackView pack, int number) {
    int result = loadMap(board, pack, number);
    if (result != kLoadOk) return result;
    rules = RuleState{};
    Laserbeam(board, kBeamsCast);
    undo = board;
    return kLoadOk;
}
