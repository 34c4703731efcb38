// The active player's region: the cells it can walk to while nothing else on the board
// changes, and the turns from them that do more. The search takes a whole region as one
// state, and the turns that leave it as its successors.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "board/cells.h"
#include "board/mapstate.h"
#include "rules/update.h"
#include "solver/mapfacts.h"
#include "solver/moves.h"
#include "solver/statekey.h"

// The cells the active player can walk to from where it stands while nothing else on the
// board changes (a quiet walk: each step one turn of the game), found breadth-first.
struct Region {
    std::vector<int> cells; // cells[0] is where the player stands
    std::vector<int> from;  // the index of the cell each was reached from; -1 for the first
    std::vector<char> move; // the move that reached it
    // Every cell leads back to the first by quiet walks too: all the region's states are
    // one state for the search, told by the region's smallest cell.
    bool connected = false;
    int smallest = 0;
    bool narrowed = false; // the colour keys were left out on some of its cells
};

// The moves of the quiet walk from the region's first cell to its cell index.
std::string walkTo(const Region& region, std::size_t index);

// The working records of one region walk, reused from one walk to the next; they carry
// nothing that a walk reads before it writes it.
struct RegionWalk {
    MapState here, next, undo; // the board before and after the turn of an event
    std::vector<std::uint8_t> hereKey, nextKey;
    Region region;
    bool fault = false; // a key could not be made
    // Steps between two cells of quiet ground are taken without playing the turn; off, every
    // move is played (the tests compare the two).
    bool quietShortcut = true;
    std::vector<int> indexOf;               // by cell: its index in the region, -1 outside
    std::vector<std::pair<int, int>> steps; // quiet steps, to and from index
    std::vector<char> leadsBack;            // by index: reaches the first cell

    RegionWalk(const MapState& start, std::size_t keyBytes)
        : here(start), next(start), undo(start), hereKey(keyBytes), nextKey(keyBytes) {}
};

// Walks the active player's region from board (whose key is key) and calls
// event(index, move, outcome, rules) for every turn from a cell of it (index into
// w.region.cells; the board before the turn in w.here with its key in w.hereKey) that
// does more than move the active player within the region: the board after it in w.next,
// its rules in rules, its key in w.nextKey (unless the turn ends the map). Narrow: the
// colour keys only from the first cell, pockets and switches (w.region.narrowed tells
// whether any cell was left out). event returns true to stop the walk. False when a key
// cannot be made (a fault).
template <typename Event>
bool walkRegion(const MapFacts& facts, const KeyLayout& layout, const MapState& board,
                const RuleState& rules, const std::uint8_t* key, RegionWalk& w, bool narrow,
                Event&& event) {
    Region& region = w.region;
    int active = board.activePlayer;
    int first = active < kMaxPlayers ? board.playerPos[std::size_t(active)] : -1;
    region.cells.assign(1, first);
    region.from.assign(1, -1);
    region.move.assign(1, 0);
    region.narrowed = false;
    w.indexOf.assign(std::size_t(facts.cellCount), -1);
    w.steps.clear();
    if (first >= 0) w.indexOf[std::size_t(first)] = 0;
    char moves[kMaxMoves];
    std::size_t count = movesThatMatter(board, moves);
    std::size_t keyBytes = layout.bytes();
    bool shortcut = w.quietShortcut && first >= 0 && settledOffSwitches(board, rules);
    bool oneWay = false; // some quiet step was played, and may have no way back
    auto grow = [&](std::size_t i, int to, char move) {
        if (w.indexOf[std::size_t(to)] < 0) {
            w.indexOf[std::size_t(to)] = int(region.cells.size());
            region.cells.push_back(to);
            region.from.push_back(int(i));
            region.move.push_back(move);
        }
        w.steps.emplace_back(w.indexOf[std::size_t(to)], int(i));
    };
    // A move from quiet ground on a settled board that needs no turn: a quiet step grows
    // the region, a step into a wall or an idle turn does nothing (true); else false.
    auto quietStep = [&](std::size_t i, std::size_t m) {
        int to = -1;
        switch (quietMove(board, region.cells[i], moves[m], to)) {
        case QuietMove::Quiet: grow(i, to, moves[m]); return true;
        case QuietMove::Nothing: return true;
        default: return false;
        }
    };
    // Plays move m from the region's cell i: a quiet walk grows the region, anything else
    // is an event. True when event asks to stop.
    std::size_t hereIndex = SIZE_MAX; // the region's cell that w.here shows
    auto turn = [&](std::size_t i, std::size_t m) {
        int cell = region.cells[i];
        if (shortcut && m < 5 && quietGround(board.cells[std::size_t(cell)]) && quietStep(i, m))
            return false;
        if (i != hereIndex) {
            hereIndex = i;
            w.here = board;
            w.hereKey.assign(key, key + keyBytes);
            if (first >= 0) {
                w.here.playerPos[std::size_t(active)] = std::int16_t(cell);
                layout.placePlayer(w.hereKey.data(), active, cell);
            }
        }
        w.next = w.here;
        RuleState after = rules;
        Outcome outcome = playMove(w.next, w.undo, after, moves[m]);
        if (outcome == kMapLost) return false;
        if (outcome == kRunning) {
            if (!layout.encodeChange(w.here, w.hereKey.data(), w.next, after, w.nextKey.data())) {
                w.fault = true;
                return true;
            }
            int to = w.next.playerPos[std::size_t(active)];
            if (first >= 0 && to >= 0 && w.next.activePlayer == active) {
                // Quiet when the key differs in the active player's cell alone.
                layout.placePlayer(w.nextKey.data(), active, cell);
                bool quiet = std::memcmp(w.nextKey.data(), w.hereKey.data(), keyBytes) == 0;
                layout.placePlayer(w.nextKey.data(), active, to);
                if (quiet) {
                    if (to != cell) grow(i, to, moves[m]);
                    oneWay = oneWay || to != cell;
                    return false;
                }
            }
        }
        return event(i, moves[m], outcome, after);
    };
    w.fault = false;
    // Narrow: the colour keys wait until the region is known (below).
    std::size_t walking = narrow ? 5 : count;
    for (std::size_t i = 0; i < region.cells.size(); ++i) {
        for (std::size_t m = 0; m < walking; ++m) {
            if (turn(i, m)) return !w.fault;
        }
    }
    // Narrow: a player steps aside for another only where it stands now, in a pocket of
    // its region (a cell with one way in) or on a switch that it then holds down.
    for (std::size_t i = 0; walking < count && i < region.cells.size(); ++i) {
        int cell = region.cells[i];
        int ways = 0;
        for (Dir dir : {Dir::Up, Dir::Down, Dir::Left, Dir::Right}) {
            int next = cell >= 0 ? neighbour(board, cell, dir) : -1;
            ways += next >= 0 && w.indexOf[std::size_t(next)] >= 0;
        }
        const CellFacts* cellFacts = cell >= 0 ? &facts.cells[std::size_t(cell)] : nullptr;
        bool aside = i == 0 || ways <= 1 ||
                     (cellFacts && (cellFacts->canHaveTile(LaserSwitch) ||
                                    cellFacts->canHaveTile(ConveyorSwitch)));
        if (!aside) {
            region.narrowed = true;
            continue;
        }
        for (std::size_t m = walking; m < count; ++m) {
            if (turn(i, m)) return !w.fault;
        }
    }
    // Connected when every cell leads back to the first: marked from the first cell
    // backwards along the quiet steps until nothing changes. A step between two cells of
    // quiet ground can be taken back, so a region grown by such steps alone is connected.
    w.leadsBack.assign(region.cells.size(), 0);
    w.leadsBack[0] = 1;
    std::size_t marked = oneWay ? 1 : region.cells.size();
    for (bool more = true; more && marked < region.cells.size();) {
        more = false;
        for (const auto& [to, from] : w.steps) {
            if (w.leadsBack[std::size_t(to)] && !w.leadsBack[std::size_t(from)]) {
                w.leadsBack[std::size_t(from)] = 1;
                ++marked;
                more = true;
            }
        }
    }
    region.connected = marked == region.cells.size();
    region.smallest = *std::min_element(region.cells.begin(), region.cells.end());
    return true;
}
