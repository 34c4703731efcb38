/*
 * Keeps, for each guess value, bit sets of the facts and fact pairs seen on boards, so a search
 * can rank a new board by how much of it is new. note sets one bit for each cell's byte and each
 * player's position. width calls note and then sets one bit for each pair of box or player facts
 * on the chosen pair cells. The bit sets for a guess are allocated on its first use and counted in
 * bytes_.
 */
#include "solver/novelty.h"

#include "board/cells.h"
#include "board/tiles.h"

namespace {

// Facts of a board of cells cells: a byte for each cell, then a cell or none (gone
// through an exit) for each player.
std::size_t factCount(int cells) {
    // Example: 10 cells give 2560 byte facts, then 11 slots for each player, slot 0 meaning off
    // the board.
    return std::size_t(cells) * 256 + std::size_t(kMaxPlayers) * std::size_t(cells + 1);
}

} // namespace

Novelty::Novelty(int cellCount, const std::vector<int>& pairCells)
    : cellCount_(cellCount), words_((factCount(cellCount) + 63) / 64),
      pairIndex_(std::size_t(cellCount), -1),
      pairFacts_(pairCells.size() * std::size_t(1 + kMaxPlayers)) {
    for (std::size_t i = 0; i < pairCells.size(); ++i) {
        // Cells outside the board get no index; a cell listed twice keeps its last index.
        if (pairCells[i] >= 0 && pairCells[i] < cellCount)
            pairIndex_[std::size_t(pairCells[i])] = int(i);
    }
}

bool Novelty::note(const MapState& board, int guess) {
    std::vector<std::uint64_t>& seen = seen_[guess];
    if (seen.empty()) {
        seen.assign(words_, 0);
        bytes_ += words_ * sizeof(std::uint64_t);
    }
    bool fresh = false;
    auto mark = [&](std::size_t fact) {
        std::uint64_t bit = std::uint64_t(1) << (fact & 63);
        std::uint64_t& word = seen[fact >> 6];
        fresh = fresh || !(word & bit);
        word |= bit;
    };
    for (int cell = 0; cell < cellCount_; ++cell) {
        mark(std::size_t(cell) * 256 + board.cells[std::size_t(cell)]);
    }
    for (int player = 0; player < kMaxPlayers; ++player) {
        int pos = board.playerPos[std::size_t(player)];
        // A player off the board, or at a position past cellCount_, is noted in slot 0.
        int where = pos >= 0 && pos < cellCount_ ? pos + 1 : 0;
        mark(std::size_t(cellCount_) * 256 + std::size_t(player) * std::size_t(cellCount_ + 1) +
             std::size_t(where));
    }
    return fresh;
}

int Novelty::width(const MapState& board, int guess) {
    bool single = note(board, guess);
    // With no pair cells there are no pairs to note, so width can only answer 1 or 3.
    if (pairFacts_ == 0) return single ? 1 : 3;
    std::vector<std::size_t>& facts = shown_;
    facts.clear();
    std::size_t cells = pairFacts_ / (1 + kMaxPlayers);
    for (int cell = 0; cell < cellCount_; ++cell) {
        int index = pairIndex_[std::size_t(cell)];
        if (index >= 0 && (board.cells[std::size_t(cell)] & kBox))
            facts.push_back(std::size_t(index));
    }
    for (int player = 0; player < kMaxPlayers; ++player) {
        int pos = board.playerPos[std::size_t(player)];
        int index = pos >= 0 && pos < cellCount_ ? pairIndex_[std::size_t(pos)] : -1;
        // Box facts take indices 0 to cells - 1; player p's facts start at cells * (1 + p).
        if (index >= 0) facts.push_back(cells * std::size_t(1 + player) + std::size_t(index));
    }
    std::vector<std::uint64_t>& seen = pairs_[guess];
    if (seen.empty()) {
        seen.assign((pairFacts_ * pairFacts_ + 63) / 64, 0);
        bytes_ += seen.size() * sizeof(std::uint64_t);
    }
    bool fresh = false;
    for (std::size_t i = 0; i < facts.size(); ++i) {
        for (std::size_t j = i + 1; j < facts.size(); ++j) {
            // facts lists boxes in cell order, then players in player order, so the same two facts
            // always come in the same order and map to one bit.
            std::size_t pair = facts[i] * pairFacts_ + facts[j];
            std::uint64_t bit = std::uint64_t(1) << (pair & 63);
            std::uint64_t& word = seen[pair >> 6];
            fresh = fresh || !(word & bit);
            word |= bit;
        }
    }
    return single ? 1 : fresh ? 2 : 3;
}
