#include "rules/turn.h"

#include "board/loader.h"
#include "board/mapstate.h"
#include "frame/host.h"
#include "frame/keyfilter.h"
#include "rules/direction.h"
#include "rules/laser.h"
#include "rules/movecheck.h"
#include "rules/update.h"

namespace {

// activePlayer once the last player has left the board.
constexpr std::uint8_t kNoPlayer = kMaxPlayers;

// The cell of player, or -1 when that player is not on the board.
int playerCell(int player) {
    if (player < 0 || player >= kMaxPlayers) return -1;
    int cell = map.playerPos[player];
    return cell >= 0 && cell < boardCells() ? cell : -1;
}

// Collecting an item lowers its counter, never below 0: an item that the loader did not
// count (under a box or a start marker in the pack) must not wrap the counter round.
void countDown(std::uint8_t& counter) {
    if (counter > 0) --counter;
}

void moveBox(int from, int to) {
    map.cells[from] &= ~kBox;
    map.cells[to] |= kBox;
}

// The active player has walked out through an exit; the lowest-numbered player left on
// the board takes over, and when none is left the map ends.
void leaveThroughExit() {
    map.playerPos[map.activePlayer] = -1;
    for (int player = 0; player < kMaxPlayers; ++player) {
        if (playerCell(player) >= 0) {
            map.activePlayer = std::uint8_t(player);
            return;
        }
    }
    map.activePlayer = kNoPlayer;
    doexit = map.diamondsLeft == 0 ? kMapSolved : kMapLost;
}

// True when the plain conveyors from cell on lead round in a ring: a ride that never
// ends (conveyors reversed under a rider can close one).
bool rideNeverEnds(int cell) {
    int cellCount = boardCells();
    for (int stage = 0; stage <= cellCount; ++stage) {
        Dir dir{};
        if (!conveyorDirection(map.cells[cell], dir)) return false; // flags end the ride too
        cell = neighbour(cell, dir);
        if (cell < 0) return false;
    }
    return true;
}

// The conveyor under the active player at cell carries it one cell by dir, pushing a box
// there one cell further, without a move check. A carry that would take the player or
// the box off the board, or that runs round a ring for ever, is not made (false).
bool carry(int cell, Dir dir) {
    int to = neighbour(cell, dir);
    if (to < 0 || rideNeverEnds(cell)) return false;
    if (map.cells[to] & kBox) {
        int beyond = neighbour(to, dir);
        if (beyond < 0) return false;
        moveBox(to, beyond);
    }
    map.playerPos[map.activePlayer] = std::int16_t(to);
    return true;
}

// The effect of the tile under the active player at cell, whose whole byte is b; only
// bytes 0 to 14 (no flag) have one. True when the turn ends with it.
bool tileEffect(int cell, std::uint8_t b) {
    Dir dir{};
    switch (b) {
    case Hole: doexit = kMapLost; return true;
    case OpenExit: leaveThroughExit(); return true;
    case Diamond:
        map.cells[cell] = Floor;
        countDown(map.diamondsLeft);
        return false;
    case RedKey:
    case GreenKey:
    case YellowKey:
    case BlueKey:
        map.cells[cell] = Floor;
        countDown(map.keysLeft[b - RedKey]);
        return false;
    default: return conveyorDirection(b, dir) && carry(cell, dir);
    }
}

// A step by the active player from cell (whole byte b) by step, if the move check allows
// it: the undo copy, the crumbling floor left behind, the player one cell on, a box in
// front one cell further and the beams recast after a push.
void takeStep(int cell, std::uint8_t b, int step) {
    if (check_mazetile(cell, step, 0) == kStepBlocked) return;
    shadow = map;
    ++map.moveCount;
    if (b == CrackedFloor) map.cells[cell] = Hole;
    if (b == CrumblingFloor) map.cells[cell] = CrackedFloor;
    // The move check answers free only when the next cell, and the one beyond a box
    // there, lie on the board.
    int to = cell + step;
    map.playerPos[map.activePlayer] = std::int16_t(to);
    if (map.cells[to] & kBox) {
        moveBox(to, to + step);
        Laserbeam(kBeamsRecompute);
    }
}

// A colour key makes its player the active one, if that player is on the board.
void choosePlayer(int player) {
    if (player < map.playerCount && playerCell(player) >= 0) {
        map.activePlayer = std::uint8_t(player);
    }
}

} // namespace

void Play() {
    processTiles();
    int cell = playerCell(map.activePlayer);
    std::uint8_t b = 0;
    if (cell >= 0) {
        b = map.cells[cell];
        if (tileEffect(cell, b)) return;
        if (b & kBeams) {
            doexit = kMapLost;
            return;
        }
    }
    int width = map.width;
    switch (rccode) {
    case KeyRight:
    case KeyLeft:
    case KeyUp:
    case KeyDown: {
        if (cell < 0) return; // no one on the board to step
        int step = rccode == KeyRight  ? 1
                   : rccode == KeyLeft ? -1
                   : rccode == KeyUp   ? -width
                                       : width;
        takeStep(cell, b, step);
        return;
    }
    case KeyOk: loadMap(map.mapNumber); return;
    case KeyRed: choosePlayer(Red); return;
    case KeyGreen: choosePlayer(Green); return;
    case KeyYellow: choosePlayer(Yellow); return;
    case KeyBlue: choosePlayer(Blue); return;
    case KeyHelp:
        map = shadow;
        ++map.undoCount;
        return;
    case KeyHome: doexit = kMapLost; return;
    default: return;
    }
}
