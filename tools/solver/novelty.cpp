#include "solver/novelty.h"

#include "board/tiles.h"

namespace {

// Facts of a board of cells cells: a byte for each cell, then a cell or none (gone
// through an exit) for each player.
std::size_t factCount(int cells) {
    return std::size_t(cells) * 256 + std::size_t(kMaxPlayers) * std::size_t(cells + 1);
}

} // namespace

Novelty::Novelty(int cellCount) : cellCount_(cellCount), words_((factCount(cellCount) + 63) / 64) {}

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
        int where = pos >= 0 && pos < cellCount_ ? pos + 1 : 0;
        mark(std::size_t(cellCount_) * 256 + std::size_t(player) * std::size_t(cellCount_ + 1) +
             std::size_t(where));
    }
    return fresh;
}
