/*
 * Keeps every state a search has reached as a fixed-size record (key, then parent, turns and move)
 * in blocks of kBlockStates records, and finds a key again through an open-addressing table of
 * 64-bit slots. Each slot holds the upper half of the hash and the record's id. add looks a key up
 * with find, then calls grow before taking the next id, so ids count up from 0 and records never
 * move. The hash passed to find and add must be hashKey(key, keyBytes()), because grow recomputes
 * it from stored keys when it rehashes.
 */
#include "solver/store.h"

#include <algorithm>
#include <cstring>

namespace {

// Spreads every input bit over the output with xor-shifts and odd multiplications, so both the low
// bits (the slot) and the high bits (the tag) vary.
std::uint64_t mix(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

constexpr std::size_t kFirstTableSize = 1u << 12;

} // namespace

std::uint64_t hashKey(const std::uint8_t* key, std::size_t size) {
    std::uint64_t h = 0x9e3779b97f4a7c15ULL ^ size;
    std::size_t at = 0;
    // Reads the key 8 bytes at a time in the machine's byte order. The 0 to 7 bytes left over are
    // packed low byte first into one more word, so a 13-byte key mixes one full word and a 5-byte
    // tail.
    for (; at + 8 <= size; at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, key + at, 8);
        h = mix(h ^ word);
    }
    std::uint64_t tail = 0;
    for (std::size_t i = 0; at + i < size; ++i) tail |= std::uint64_t(key[at + i]) << (8 * i);
    return mix(h ^ tail);
}

StateStore::StateStore(std::size_t keyBytes)
    : keyBytes_(keyBytes), recordBytes_(keyBytes + 9), table_(kFirstTableSize, kEmpty),
      mask_(kFirstTableSize - 1) {}

StateId StateStore::parent(StateId id) const {
    StateId parent = 0;
    std::memcpy(&parent, record(id) + keyBytes_, 4);
    return parent;
}

std::uint32_t StateStore::turns(StateId id) const {
    std::uint32_t turns = 0;
    std::memcpy(&turns, record(id) + keyBytes_ + 4, 4);
    return turns;
}

// Overwrites the record in place; the key and its table slot stay, so find still returns the same
// id.
void StateStore::reroute(StateId id, StateId parent, char move, std::uint32_t turns) {
    std::uint8_t* rec = record(id);
    std::memcpy(rec + keyBytes_, &parent, 4);
    std::memcpy(rec + keyBytes_ + 4, &turns, 4);
    rec[keyBytes_ + 8] = std::uint8_t(move);
}

StateId StateStore::find(const std::uint8_t* key, std::uint64_t hash) const {
    std::uint64_t tag = slotOf(hash, 0);
    // Linear probing from the hash's low bits. A slot matches only when its upper 32 bits equal
    // the hash's and the stored key is equal byte for byte. The loop ends because grow keeps a
    // quarter of the slots empty.
    for (std::size_t slot = std::size_t(hash) & mask_;; slot = (slot + 1) & mask_) {
        std::uint64_t entry = table_[slot];
        if (entry == kEmpty) return kNoState;
        auto id = StateId(entry);
        if ((entry & ~0xFFFFFFFFULL) == tag && std::memcmp(record(id), key, keyBytes_) == 0)
            return id;
    }
}

std::size_t StateStore::memoryBytes() const {
    return blocks_.size() * kBlockStates * recordBytes_ + table_.size() * sizeof(std::uint64_t);
}

bool StateStore::grow(std::size_t limitBytes) {
    bool needBlock = count_ == blocks_.size() * kBlockStates;
    // With 4096 slots and count_ at 3072, adding gives 3073 * 4 = 12292 > 12288, so the table
    // doubles; 3072 states still fit.
    bool needTable = (count_ + 1) * 4 > table_.size() * 3; // at most three quarters full
    std::size_t more = (needBlock ? kBlockStates * recordBytes_ : 0) +
                       (needTable ? table_.size() * 2 * sizeof(std::uint64_t) : 0);
    if (more == 0) return true;
    // Nothing is allocated when this fails, and ids stay below kNoState.
    if (memoryBytes() + more > limitBytes || count_ + 1 >= kNoState) return false;
    if (needBlock) blocks_.emplace_back(new std::uint8_t[kBlockStates * recordBytes_]);
    if (needTable) {
        std::vector<std::uint64_t> bigger(table_.size() * 2, kEmpty);
        std::size_t mask = bigger.size() - 1;
        for (std::uint64_t entry : table_) {
            if (entry == kEmpty) continue;
            // Slots keep only half the hash, so the full hash is taken again from the stored key.
            std::uint64_t hash = hashKey(record(StateId(entry)), keyBytes_);
            std::size_t slot = std::size_t(hash) & mask;
            while (bigger[slot] != kEmpty) slot = (slot + 1) & mask;
            bigger[slot] = entry;
        }
        table_.swap(bigger);
        mask_ = mask;
    }
    return true;
}

StateId StateStore::add(const std::uint8_t* key, std::uint64_t hash, StateId parent, char move,
                        std::uint32_t turns, bool& added, std::size_t limitBytes) {
    added = false;
    StateId found = find(key, hash);
    if (found != kNoState) return found;
    if (!grow(limitBytes)) return kNoState;
    std::size_t slot = std::size_t(hash) & mask_;
    while (table_[slot] != kEmpty) slot = (slot + 1) & mask_;
    auto id = StateId(count_++);
    std::memcpy(record(id), key, keyBytes_);
    reroute(id, parent, move, turns);
    table_[slot] = slotOf(hash, id);
    added = true;
    return id;
}

std::vector<char> StateStore::pathTo(StateId id) const {
    std::vector<char> moves;
    // Walks parents back to id 0, the first state added, whose own move is left out.
    for (; id != 0 && id != kNoState; id = parent(id)) moves.push_back(move(id));
    std::reverse(moves.begin(), moves.end());
    return moves;
}
