// Cells of a board: its size, the four directions, and the neighbouring cell.
#pragma once

#include <cstdint>

#include "board/mapstate.h"

enum class Dir : std::uint8_t { Up, Down, Left, Right };

// The direction a conveyor tile carries to; false for any other tile code.
constexpr bool conveyorDirection(int tile, Dir& dir) {
    switch (tile) {
    case ConveyorUp: dir = Dir::Up; return true;
    case ConveyorDown: dir = Dir::Down; return true;
    case ConveyorLeft: dir = Dir::Left; return true;
    case ConveyorRight: dir = Dir::Right; return true;
    default: return false;
    }
}

// The conveyor a conveyor switch turns tile into: up and down, left and right swap.
constexpr int reversedConveyor(int tile) {
    switch (tile) {
    case ConveyorUp: return ConveyorDown;
    case ConveyorDown: return ConveyorUp;
    case ConveyorLeft: return ConveyorRight;
    default: return ConveyorLeft; // ConveyorRight
    }
}

// The number of cells of board, 0 when its size is not one the record can hold.
constexpr int boardCells(const MapState& board) {
    int cellCount = board.width * board.height;
    return cellCount <= kMaxCells ? cellCount : 0;
}

// The cell next to cell in direction dir on board, or -1 when that would leave the board.
// Column and row are tested separately: no step wraps into another row.
constexpr int neighbour(const MapState& board, int cell, Dir dir) {
    int width = board.width;
    if (cell < 0 || cell >= boardCells(board)) return -1;
    int column = cell % width;
    int row = cell / width;
    switch (dir) {
    case Dir::Up: --row; break;
    case Dir::Down: ++row; break;
    case Dir::Left: --column; break;
    case Dir::Right: ++column; break;
    }
    if (column < 0 || column >= width || row < 0 || row >= board.height) return -1;
    return row * width + column;
}

// The direction that points back the way dir points.
constexpr Dir opposite(Dir dir) {
    switch (dir) {
    case Dir::Up: return Dir::Down;
    case Dir::Down: return Dir::Up;
    case Dir::Left: return Dir::Right;
    default: return Dir::Left;
    }
}

// Where the conveyors carry whatever rides from cell on, following the conveyor of each
// cell's whole byte (a flag on a cell ends the ride there).
enum class Ride : std::uint8_t {
    Ends,        // on a cell that is no plain conveyor
    LeavesBoard, // a conveyor points off the board
    Ring,        // round a ring of conveyors for ever
};
constexpr Ride rideFrom(const MapState& board, int cell) {
    int cellCount = boardCells(board);
    if (cell < 0 || cell >= cellCount) return Ride::Ends;
    for (int stage = 0; stage <= cellCount; ++stage) {
        Dir dir{};
        if (!conveyorDirection(board.cells[cell], dir)) return Ride::Ends;
        cell = neighbour(board, cell, dir);
        if (cell < 0) return Ride::LeavesBoard;
    }
    return Ride::Ring;
}
