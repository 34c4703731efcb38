// The states a search has seen: packed keys in an arena of fixed-size blocks, each with
// the state it was reached from, the move that reached it and the turns it took, found
// again through an open-addressing table of state numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

using StateId = std::uint32_t;
inline constexpr StateId kNoState = 0xFFFFFFFFu;

// The hash of a key of size bytes.
std::uint64_t hashKey(const std::uint8_t* key, std::size_t size);

class StateStore {
  public:
    explicit StateStore(std::size_t keyBytes);

    std::size_t size() const { return count_; }
    std::size_t keyBytes() const { return keyBytes_; }
    const std::uint8_t* key(StateId id) const { return record(id); }
    StateId parent(StateId id) const;
    std::uint32_t turns(StateId id) const;
    char move(StateId id) const { return char(record(id)[keyBytes_ + 8]); }
    // A shorter way to a stored state: from parent by move, in turns turns.
    void reroute(StateId id, StateId parent, char move, std::uint32_t turns);

    // The state with this key, or kNoState. Safe from several threads while nothing is
    // added.
    StateId find(const std::uint8_t* key, std::uint64_t hash) const;
    // Adds the state unless it is stored already; its id either way, and whether it is new.
    // Fails (kNoState) when the store would grow past limitBytes.
    StateId add(const std::uint8_t* key, std::uint64_t hash, StateId parent, char move,
                std::uint32_t turns, bool& added, std::size_t limitBytes);

    // Bytes held by the arena and the table.
    std::size_t memoryBytes() const;
    // The moves from the first state to id, in order.
    std::vector<char> pathTo(StateId id) const;

  private:
    static constexpr std::size_t kBlockStates = 1u << 16;
    std::uint8_t* record(StateId id) const {
        return blocks_[id / kBlockStates].get() + (id % kBlockStates) * recordBytes_;
    }
    bool grow(std::size_t limitBytes);
    // A table slot: the upper half of the key's hash beside the state's id, so that most
    // keys that differ are told apart without reading the arena.
    static std::uint64_t slotOf(std::uint64_t hash, StateId id) {
        return (hash & 0xFFFFFFFF00000000ULL) | id;
    }
    static constexpr std::uint64_t kEmpty = ~std::uint64_t(0);

    std::size_t keyBytes_;
    std::size_t recordBytes_; // key, parent (4 bytes), turns (4 bytes), move (1 byte)
    std::size_t count_ = 0;
    std::vector<std::unique_ptr<std::uint8_t[]>> blocks_;
    std::vector<std::uint64_t> table_;
    std::size_t mask_;
};
