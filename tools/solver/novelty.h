// What a search has seen of the boards it stored: a cell holding a byte, a player standing
// on a cell. Where the guess leads nowhere (every state looks as far from a solution as the
// next), the states that show something not seen before are the ones worth looking at
// first: they spread the search over the board instead of deepening one corner of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "board/mapstate.h"

class Novelty {
  public:
    // For boards of cellCount cells.
    explicit Novelty(int cellCount);

    // Notes every fact of board under guess: true when one of them had not been noted
    // under the same guess before. States that share a guess are compared with each
    // other only.
    bool note(const MapState& board, int guess);
    // The bytes the notes take.
    std::size_t memoryBytes() const { return bytes_; }

  private:
    int cellCount_;
    std::size_t words_;                                        // bit words for one guess
    std::unordered_map<int, std::vector<std::uint64_t>> seen_; // by guess, a bit a fact
    std::size_t bytes_ = 0;
};
