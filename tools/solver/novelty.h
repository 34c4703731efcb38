// What a search has seen of the boards it stored: a cell holding a byte, a player standing
// on a cell, and two of these together: two boxes, or a box and a player. Where the guess
// leads nowhere (every state looks as far from a solution as the next), the states that
// show something not seen before are the ones worth looking at first: they spread the
// search over the board instead of deepening one corner of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "board/mapstate.h"

class Novelty {
  public:
    // For boards of cellCount cells; pairs are noted of boxes and players on pairCells.
    explicit Novelty(int cellCount, const std::vector<int>& pairCells = {});

    // Notes every fact of board under guess: true when one of them had not been noted
    // under the same guess before. States that share a guess are compared with each
    // other only.
    bool note(const MapState& board, int guess);
    // As note, and then the pairs of boxes and players on the pair cells: 1 when a single
    // fact is new, 2 when only a pair is, 3 when neither.
    int width(const MapState& board, int guess);
    // The bytes the notes take.
    std::size_t memoryBytes() const { return bytes_; }

  private:
    int cellCount_;
    std::size_t words_;                                        // bit words for one guess
    std::unordered_map<int, std::vector<std::uint64_t>> seen_; // by guess, a bit a fact
    std::size_t bytes_ = 0;
    std::vector<int> pairIndex_; // by cell: its index among the pair cells, -1 for none
    std::size_t pairFacts_;      // a box, or a player, on a pair cell
    std::unordered_map<int, std::vector<std::uint64_t>> pairs_; // by guess, a bit a pair
    std::vector<std::size_t> shown_; // width's room: the pair facts a board shows
};
