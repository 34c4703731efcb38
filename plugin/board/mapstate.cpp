#include "board/mapstate.h"

MapState map;
MapState shadow;
