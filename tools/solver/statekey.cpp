/*
 * Packs the part of a running map that can change into a short bit key, unpacks it, and builds an
 * unpacked byte key for plain searches. The KeyLayout constructor fixes every field's width from
 * the start state and from the bytes the facts say each cell can hold. encode writes the prefix
 * fields and then one code per changing cell through BitWriter. encodeChange copies an earlier key
 * and rewrites only the prefix and the cells that differ. decode reads the fields back in the same
 * order with BitReader and takes the cells without a field from the board it is handed.
 */
#include "solver/statekey.h"

#include "board/cells.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Bits to hold every value from 0 to largest.
int bitsFor(unsigned largest) {
    // Counts shifts until nothing is left: largest 0 gives 0 bits, 5 (binary 101) gives 3, 8 gives
    // 4.
    int bits = 0;
    while ((largest >> bits) != 0) ++bits;
    return bits;
}

// Overwrites the field of bits bits at bit offset of key with value.
void putBits(std::uint8_t* key, std::size_t offset, unsigned value, int bits) {
    // Sets or clears one bit at a time, so the fields sharing the first and last bytes keep their
    // bits; this lets a field be overwritten inside a finished key.
    for (int bit = 0; bit < bits; ++bit) {
        std::size_t place = offset + std::size_t(bit);
        auto mask = std::uint8_t(1u << (place & 7));
        if ((value >> bit) & 1u)
            key[place >> 3] |= mask;
        else
            key[place >> 3] &= std::uint8_t(~mask);
    }
}

// A slot of -1 or less holds no switch; one slot of 0 or more gives the map an 8-bit counter
// field.
bool anySlot(const std::array<std::int16_t, kMaxSwitches>& slots) {
    for (std::int16_t pos : slots) {
        if (pos >= 0) return true;
    }
    return false;
}

} // namespace

// Writes fields of given widths, lowest bit first, into key.
class KeyLayout::BitWriter {
  public:
    explicit BitWriter(std::uint8_t* key) : out_(key) {}
    // False when value does not fit in bits (at most 24).
    bool put(unsigned value, int bits) {
        // Any bit of value at or above bits means it does not fit: 5 in 2 bits fails. At most 24
        // bits keeps pending_ below 32 used bits and the shift defined.
        if ((value >> bits) != 0) return false;
        pending_ |= std::uint64_t(value) << count_;
        count_ += bits;
        // Whole bytes leave lowest first; fewer than 8 bits stay in pending_ until the next put or
        // finish.
        while (count_ >= 8) {
            *out_++ = std::uint8_t(pending_);
            pending_ >>= 8;
            count_ -= 8;
        }
        return true;
    }
    void finish() {
        // Without this the last partial byte is never written; its unused high bits are zero.
        if (count_ > 0) *out_ = std::uint8_t(pending_);
    }

  private:
    std::uint8_t* out_;
    std::uint64_t pending_ = 0;
    int count_ = 0;
};

namespace {

class BitReader {
  public:
    explicit BitReader(const std::uint8_t* key) : in_(key) {}
    unsigned get(int bits) {
        while (count_ < bits) {
            pending_ |= std::uint64_t(*in_++) << count_;
            count_ += 8;
        }
        // With bits 0 the mask is 0 and nothing is consumed, so fields of width 0 read back as 0.
        auto value = unsigned(pending_ & ((1u << bits) - 1));
        pending_ >>= bits;
        count_ -= bits;
        return value;
    }

  private:
    const std::uint8_t* in_;
    std::uint64_t pending_ = 0;
    int count_ = 0;
};

} // namespace

KeyLayout::KeyLayout(const MapState& start, const MapFacts& facts)
    : players_(start.playerCount),
      activeBits_(bitsFor(start.playerCount > 0 ? start.playerCount - 1u : 0u)),
      positionBits_(bitsFor(unsigned(facts.cellCount))), diamondBits_(bitsFor(start.diamondsLeft)),
      laserBits_(anySlot(start.laserSwitchPos) ? 8 : 0),
      conveyorBits_(anySlot(start.conveyorSwitchPos) ? 8 : 0) {
    for (int colour = 0; colour < 4; ++colour) keyBits_[colour] = bitsFor(start.keysLeft[colour]);
    // The final 1 is the exitsOpen bit.
    std::size_t bits = std::size_t(activeBits_) + std::size_t(players_ * positionBits_) +
                       std::size_t(diamondBits_) + std::size_t(laserBits_ + conveyorBits_) + 1;
    for (int b : keyBits_) bits += std::size_t(b);
    prefixBits_ = bits;
    fieldOf_.assign(std::size_t(facts.cellCount), -1);
    start_.assign(start.cells.begin(), start.cells.begin() + facts.cellCount);
    for (int index = 0; index < facts.cellCount; ++index) {
        std::vector<std::uint8_t> bytes = facts.values(start, index);
        // Fewer than two possible bytes means the cell never changes: it keeps -1 in fieldOf_ and
        // is checked against start_ instead.
        if (bytes.size() < 2) continue;
        fieldOf_[std::size_t(index)] = int(cells_.size());
        // A field holds the index into bytes: 3 bytes need bitsFor(2) = 2 bits; code maps each
        // byte back to that index.
        Cell cell{index, bitsFor(unsigned(bytes.size() - 1)), bits, bytes, {}};
        cell.code.fill(kNoCode);
        for (std::size_t code = 0; code < bytes.size(); ++code) {
            cell.code[bytes[code]] = std::uint8_t(code);
        }
        bits += std::size_t(cell.bits);
        cells_.push_back(cell);
    }
    bytes_ = (bits + 7) / 8;
}

bool KeyLayout::putPrefix(BitWriter& out, const MapState& board, const RuleState& rules) const {
    // This order must match decode and the offset placePlayer computes.
    bool fits = out.put(board.activePlayer, activeBits_);
    for (int player = 0; player < players_; ++player) {
        fits = fits && out.put(unsigned(board.playerPos[std::size_t(player)] + 1), positionBits_);
    }
    for (int player = players_; player < kMaxPlayers; ++player) {
        // Players past the count have no field, so they must still be -1 for the key to stand for
        // the state.
        fits = fits && board.playerPos[std::size_t(player)] == -1;
    }
    fits = fits && out.put(board.diamondsLeft, diamondBits_);
    for (int colour = 0; colour < 4; ++colour) {
        fits = fits && out.put(board.keysLeft[std::size_t(colour)], keyBits_[std::size_t(colour)]);
    }
    return fits && out.put(rules.lastLaserCount, laserBits_) &&
           out.put(rules.lastConveyorCount, conveyorBits_) && out.put(rules.exitsOpen, 1);
}

bool KeyLayout::encode(const MapState& board, const RuleState& rules, std::uint8_t* key) const {
    BitWriter out(key);
    bool fits = putPrefix(out, board, rules);
    for (const Cell& cell : cells_) {
        // Once fits is false the && stops any further field from being written and encode returns
        // false.
        std::uint8_t code = cell.code[board.cells[std::size_t(cell.index)]];
        fits = fits && code != kNoCode && out.put(code, cell.bits);
    }
    out.finish();
    // decode restores these cells from its board, not from the key, so a differing one would be
    // lost.
    for (std::size_t index = 0; index < start_.size(); ++index) {
        fits = fits && (fieldOf_[index] >= 0 || board.cells[index] == start_[index]);
    }
    return fits;
}

bool KeyLayout::encodeChange(const MapState& before, const std::uint8_t* beforeKey,
                             const MapState& board, const RuleState& rules,
                             std::uint8_t* key) const {
    std::memcpy(key, beforeKey, bytes_);
    // The fields before the cells, anew: whole bytes, then the bits of a shared byte.
    std::uint8_t prefix[32] = {};
    BitWriter out(prefix);
    if (!putPrefix(out, board, rules)) return false;
    out.finish();
    // Prefix of 13 bits: byte 0 is copied whole, then mask 0x1F takes the low 5 bits of byte 1
    // from prefix and keeps its high 3 bits, which already belong to the first cell field.
    std::memcpy(key, prefix, prefixBits_ / 8);
    if (prefixBits_ % 8 != 0) {
        auto mask = std::uint8_t((1u << (prefixBits_ % 8)) - 1);
        key[prefixBits_ / 8] =
            std::uint8_t((key[prefixBits_ / 8] & ~mask) | (prefix[prefixBits_ / 8] & mask));
    }
    // The cells that changed, eight at a time (compared as one word each).
    std::size_t cells = fieldOf_.size();
    for (std::size_t at = 0; at < cells; at += 8) {
        std::size_t span = std::min<std::size_t>(8, cells - at);
        // Eight equal cells are skipped in one 64-bit compare; a short last span always goes cell
        // by cell.
        if (span == 8) {
            std::uint64_t was = 0, now = 0;
            std::memcpy(&was, before.cells.data() + at, 8);
            std::memcpy(&now, board.cells.data() + at, 8);
            if (was == now) continue;
        }
        for (std::size_t index = at; index < at + span; ++index) {
            if (before.cells[index] == board.cells[index]) continue;
            int field = fieldOf_[index];
            // A changed cell with no field, or a byte outside its list, returns false with the key
            // only partly rewritten.
            if (field < 0) return false;
            const Cell& cell = cells_[std::size_t(field)];
            std::uint8_t code = cell.code[board.cells[index]];
            if (code == kNoCode) return false;
            putBits(key, cell.offset, code, cell.bits);
        }
    }
    return true;
}

void KeyLayout::decode(const std::uint8_t* key, MapState& board, RuleState& rules) const {
    BitReader in(key);
    // Reads fields in putPrefix's order; cells without a field are left as board holds them.
    board.activePlayer = std::uint8_t(in.get(activeBits_));
    for (int player = 0; player < players_; ++player) {
        board.playerPos[std::size_t(player)] = std::int16_t(int(in.get(positionBits_)) - 1);
    }
    board.diamondsLeft = std::uint8_t(in.get(diamondBits_));
    for (int colour = 0; colour < 4; ++colour) {
        board.keysLeft[std::size_t(colour)] = std::uint8_t(in.get(keyBits_[std::size_t(colour)]));
    }
    rules.lastLaserCount = std::uint8_t(in.get(laserBits_));
    rules.lastConveyorCount = std::uint8_t(in.get(conveyorBits_));
    rules.exitsOpen = std::uint8_t(in.get(1));
    for (const Cell& cell : cells_)
        board.cells[std::size_t(cell.index)] = cell.bytes[in.get(cell.bits)];
}

void KeyLayout::placePlayer(std::uint8_t* key, int player, int cell) const {
    // Same offset as putPrefix: with 1 active bit and 7 position bits, player 2 starts at bit 15.
    putBits(key, std::size_t(activeBits_) + std::size_t(player * positionBits_), unsigned(cell + 1),
            positionBits_);
}

// Everything of a state that a turn without undo reads: the cells, the players, the item
// counters and the update pass's memory (the move and undo counters are only written).
std::string turnStateKey(const MapState& board, const RuleState& rules) {
    std::size_t cells = std::size_t(boardCells(board));
    std::uint8_t tail[2 * kMaxPlayers + 2 + 4 + 3];
    std::size_t at = 0;
    for (std::int16_t pos : board.playerPos) {
        // Low byte then high byte, so -1 becomes FF FF and is told apart from every cell.
        tail[at++] = std::uint8_t(pos & 0xFF);
        tail[at++] = std::uint8_t(std::uint16_t(pos) >> 8);
    }
    tail[at++] = board.activePlayer;
    tail[at++] = board.diamondsLeft;
    for (std::uint8_t keys : board.keysLeft) tail[at++] = keys;
    tail[at++] = rules.lastLaserCount;
    tail[at++] = rules.lastConveyorCount;
    tail[at++] = rules.exitsOpen;
    // Built by length, so zero bytes in cells or counters stay inside the string.
    std::string key(cells + at, '\0');
    std::memcpy(key.data(), board.cells.data(), cells);
    std::memcpy(key.data() + cells, tail, at);
    return key;
}
