#include "rules/turn.h"

#include "board/cells.h"
#include "host/keys.h"
#include "rules/laser.h"
#include "rules/movecheck.h"
#include "rules/start.h"

namespace {

// activePlayer once the last player has left the board.
constexpr std::uint8_t kNoPlayer = kMaxPlayers;

// The cell of player on board, or -1 when that player is not on the board.
int playerCell(const MapState& board, int player) {
    if (player < 0 || player >= kMaxPlayers) return -1;
    int cell = board.playerPos[player];
    return cell >= 0 && cell < boardCells(board) ? cell : -1;
}

// Collecting an item lowers its counter, never below 0: an item that the loader did not
// count (under a box or a start marker in the pack) must not wrap the counter round.
void countDown(std::uint8_t& counter) {
    if (counter > 0) --counter;
}

void moveBox(MapState& board, int from, int to) {
    board.cells[from] &= ~kBox;
    board.cells[to] |= kBox;
}

// The active player has walked out through an exit; the lowest-numbered player left on
// the board takes over, and when none is left the map ends.
Outcome leaveThroughExit(MapState& board) {
    board.playerPos[board.activePlayer] = -1;
    for (int player = 0; player < kMaxPlayers; ++player) {
        if (playerCell(board, player) >= 0) {
            board.activePlayer = std::uint8_t(player);
            return kRunning;
        }
    }
    board.activePlayer = kNoPlayer;
    return board.diamondsLeft == 0 ? kMapSolved : kMapLost;
}

// The conveyor under the active player at cell carries it one cell by dir, pushing a box
// there one cell further, without a move check. A carry that would take the player or
// the box off the board, or that runs round a ring for ever, is not made (false).
bool carry(MapState& board, int cell, Dir dir) {
    int to = neighbour(board, cell, dir);
    if (to < 0 || rideFrom(board, cell) == Ride::Ring) return false;
    if (board.cells[to] & kBox) {
        int beyond = neighbour(board, to, dir);
        if (beyond < 0) return false;
        moveBox(board, to, beyond);
    }
    board.playerPos[board.activePlayer] = std::int16_t(to);
    return true;
}

// What the tile under the active player did to the turn.
struct TileEffect {
    bool endsTurn;
    Outcome outcome;
};

// The effect of the tile under the active player at cell, whose whole byte is b; only
// bytes 0 to 14 (no flag) have one.
TileEffect tileEffect(MapState& board, int cell, std::uint8_t b) {
    Dir dir{};
    if (b == Hole) return {true, kMapLost};
    if (b == OpenExit) return {true, leaveThroughExit(board)};
    if (b == Diamond) {
        board.cells[cell] = Floor;
        countDown(board.diamondsLeft);
    } else if (isKey(b)) {
        board.cells[cell] = Floor;
        countDown(board.keysLeft[keyColour(b)]);
    } else if (conveyorDirection(b, dir)) {
        return {carry(board, cell, dir), kRunning};
    }
    return {false, kRunning};
}

// A step by the active player from cell (whole byte b) by step, if the move check allows
// it: the undo copy, the crumbling floor left behind, the player one cell on, a box in
// front one cell further and the beams recast after a push.
void takeStep(MapState& board, MapState& undo, int cell, std::uint8_t b, int step) {
    if (check_mazetile(board, cell, step, 0) == kStepBlocked) return;
    undo = board;
    ++board.moveCount;
    if (b == CrackedFloor) board.cells[cell] = Hole;
    if (b == CrumblingFloor) board.cells[cell] = CrackedFloor;
    // The move check answers free only when the next cell, and the one beyond a box
    // there, lie on the board.
    int to = cell + step;
    board.playerPos[board.activePlayer] = std::int16_t(to);
    if (board.cells[to] & kBox) {
        moveBox(board, to, to + step);
        Laserbeam(board, kBeamsRecompute);
    }
}

// A colour key makes its player the active one, if that player is on the board.
void choosePlayer(MapState& board, int player) {
    if (player < board.playerCount && playerCell(board, player) >= 0) {
        board.activePlayer = std::uint8_t(player);
    }
}

// The cell a step key leads to from a board's width: +1, -1, -width or +width.
int stepOf(std::uint16_t key, int width) {
    switch (key) {
    case KeyRight: return 1;
    case KeyLeft: return -1;
    case KeyUp: return -width;
    default: return width; // KeyDown
    }
}

} // namespace

Outcome playTurn(MapState& board, MapState& undo, RuleState& rules, std::uint16_t key,
                 PackView pack) {
    processTiles(board, rules);
    int cell = playerCell(board, board.activePlayer);
    std::uint8_t b = 0;
    if (cell >= 0) {
        b = board.cells[cell];
        TileEffect effect = tileEffect(board, cell, b);
        if (effect.endsTurn) return effect.outcome;
        if (b & kBeams) return kMapLost;
    }
    switch (key) {
    case KeyRight:
    case KeyLeft:
    case KeyUp:
    case KeyDown:
        if (cell >= 0) takeStep(board, undo, cell, b, stepOf(key, board.width));
        return kRunning; // with no one on the board nothing steps
    case KeyOk: startMap(board, undo, rules, pack, board.mapNumber); return kRunning;
    case KeyRed: choosePlayer(board, Red); return kRunning;
    case KeyGreen: choosePlayer(board, Green); return kRunning;
    case KeyYellow: choosePlayer(board, Yellow); return kRunning;
    case KeyBlue: choosePlayer(board, Blue); return kRunning;
    case KeyHelp:
        board = undo;
        ++board.undoCount;
        return kRunning;
    case KeyHome: return kMapLost;
    default: return kRunning;
    }
}
