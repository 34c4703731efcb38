// The state key: everything of a running map that the rules read and that can change,
// packed into a few bytes, and back.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "board/mapstate.h"
#include "rules/update.h"
#include "solver/mapfacts.h"

// The layout of the keys of one map, bit fields one after another:
//   activePlayer                 enough bits for the players of the map (none for one)
//   playerPos, each player       cell + 1 (0: gone through an exit)
//   diamondsLeft, keysLeft x 4   enough bits for the count at the start (counters only fall)
//   lastLaserCount               8 bits, only on a map with laser switches
//   lastConveyorCount            8 bits, only on a map with conveyor switches
//   exitsOpen                    1 bit
//   each cell that can change    the index of its byte among the bytes it can hold
// The fields that never change (size, switches, targets, names) and the cells that can
// hold one byte only stay in the start record; moveCount and undoCount are left out, the
// turn never reads them but to count.
class KeyLayout {
  public:
    KeyLayout(const MapState& start, const MapFacts& facts);

    std::size_t bytes() const { return bytes_; }
    // The cells whose byte can change, and how many bits each takes.
    std::size_t changingCells() const { return cells_.size(); }

    // Packs board and rules into key (bytes() bytes). False when a value lies outside
    // the layout (a cell that never changes did): the facts it was made from were wrong.
    bool encode(const MapState& board, const RuleState& rules, std::uint8_t* key) const;
    // The same key as encode gives for board and rules, made from the key of before, a
    // board that differs from board in a few cells: only what changed is packed anew.
    bool encodeChange(const MapState& before, const std::uint8_t* beforeKey, const MapState& board,
                      const RuleState& rules, std::uint8_t* key) const;
    // Unpacks key into board and rules; board must be a copy of the start record, or a
    // record decoded earlier with this layout.
    void decode(const std::uint8_t* key, MapState& board, RuleState& rules) const;
    // Writes cell (-1: gone through an exit) as player's position into key.
    void placePlayer(std::uint8_t* key, int player, int cell) const;

  private:
    struct Cell {
        int index;
        int bits;
        std::size_t offset;                   // the first bit of its field
        std::vector<std::uint8_t> bytes;      // by code
        std::array<std::uint8_t, 256> code{}; // by byte; kNoCode when not in bytes
    };
    static constexpr std::uint8_t kNoCode = 255;

    int players_;
    int activeBits_;
    int positionBits_;
    int diamondBits_;
    std::array<int, 4> keyBits_{};
    int laserBits_;
    int conveyorBits_;
    std::vector<Cell> cells_;
    std::vector<int> fieldOf_; // by cell: its field in cells_, -1 for a cell that never changes
    std::vector<std::uint8_t> start_; // the cells at the start
    std::size_t prefixBits_;          // the fields before the cells
    std::size_t bytes_;

    class BitWriter;
    bool putPrefix(BitWriter& out, const MapState& board, const RuleState& rules) const;
};

// Everything of a state that a turn without undo reads, as bytes: two states with the same
// bytes play alike. For plain searches that need no packing.
std::string turnStateKey(const MapState& board, const RuleState& rules);
