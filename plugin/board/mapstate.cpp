/*
 * The live board and its undo snapshot; resetBoards zero-initialises both records.
 */
#include "board/mapstate.h"

MapState map;
MapState shadow;

void resetBoards() {
    map = MapState{};
    shadow = MapState{};
}
