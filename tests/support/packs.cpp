/*
 * Builds pack bytes for tests as nested chunks and turns boards back into ASCII rows. PackBuilder
 * appends chunks to its bytes; map chunks are built from a second builder whose bytes become the
 * payload. usePackBytes points the game's data at a caller-owned vector.
 */
#include "support/packs.h"

#include <algorithm>
#include <gtest/gtest.h>

#include "board/gridchars.h"
#include "board/mapstate.h"
#include "board/pack.h"

// Each chunk is a type byte, a big-endian 16-bit length and the payload; a payload of 300 bytes
// gives the length bytes 0x01, 0x2C.
PackBuilder& PackBuilder::chunk(std::uint8_t type, const Bytes& payload) {
    bytes.push_back(type);
    bytes.push_back(std::uint8_t(payload.size() >> 8));
    bytes.push_back(std::uint8_t(payload.size() & 0xFF));
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return *this;
}

// Text payloads end in a NUL byte, so "Test" gives 5 bytes.
static Bytes textPayload(const std::string& text) {
    Bytes payload(text.begin(), text.end());
    payload.push_back(0);
    return payload;
}

PackBuilder& PackBuilder::name(const std::string& text) {
    return chunk(kChunkName, textPayload(text));
}

PackBuilder& PackBuilder::author(const std::string& text) {
    return chunk(kChunkAuthor, textPayload(text));
}

// The first two bytes are width, taken from the first row, and height; an empty grid gives 0, 0. A
// character with no cell fails the test but still adds cell 0.
Bytes gridPayload(const Grid& rows) {
    Bytes payload = {std::uint8_t(rows.empty() ? 0 : rows[0].size()), std::uint8_t(rows.size())};
    for (const std::string& row : rows) {
        EXPECT_EQ(row.size(), rows[0].size()) << "rows of one grid differ in length";
        for (char ch : row) {
            std::uint8_t cell = 0;
            EXPECT_TRUE(cellFromChar(ch, cell)) << "no cell for '" << ch << "'";
            payload.push_back(cell);
        }
    }
    return payload;
}

PackBuilder& PackBuilder::mapChunk(int number, const Bytes& subChunks) {
    // Every byte starts as the number; the copy then overwrites all but the first.
    Bytes payload(1 + subChunks.size(), std::uint8_t(number));
    std::copy(subChunks.begin(), subChunks.end(), payload.begin() + 1);
    return chunk(kChunkMap, payload);
}

PackBuilder& PackBuilder::map(int number, const std::string& mapName, const Grid& rows) {
    return mapChunk(number, PackBuilder().name(mapName).chunk(kChunkGrid, gridPayload(rows)).bytes);
}

Bytes packWithoutGrid() {
    return PackBuilder()
        .name("Broken")
        .author("Tests")
        .mapChunk(1, PackBuilder().name("No grid").bytes)
        .end()
        .bytes;
}

PackBuilder& PackBuilder::end() {
    // The end chunk is its type with a zero length and no payload.
    bytes.insert(bytes.end(), {kChunkEnd, 0, 0});
    return *this;
}

void usePackBytes(const Bytes& bytes) {
    // Only the pointer and size are kept, so bytes must stay alive while the pack is used.
    data = bytes.data();
    dataSize = bytes.size();
    getGamefile_Info();
}

void useGridPack(const Grid& rows) {
    // Static, so the bytes outlive this call; the next call replaces them.
    static Bytes pack;
    pack = PackBuilder().name("Test").author("Tests").map(1, "Grid", rows).end().bytes;
    usePackBytes(pack);
}

Grid boardRows(const MapState& board) {
    Grid rows;
    for (int y = 0; y < board.height; ++y) {
        std::string row;
        for (int x = 0; x < board.width; ++x) {
            char ch = charFromCell(board.cells[y * board.width + x]);
            row += ch != 0 ? ch : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

Grid tileRows(const MapState& board) {
    MapState tiles = board;
    // Clears the beam flags on a copy, so charFromCell sees tiles and boxes only.
    for (std::uint8_t& cell : tiles.cells) cell &= ~kBeams;
    return boardRows(tiles);
}

Grid beamRows(const MapState& board) {
    Grid rows;
    for (int y = 0; y < board.height; ++y) {
        std::string row;
        for (int x = 0; x < board.width; ++x) {
            std::uint8_t b = board.cells[y * board.width + x] & kBeams;
            row += b == kBeams ? '+' : b == kBeamH ? 'h' : b == kBeamV ? 'v' : '-';
        }
        rows.push_back(row);
    }
    return rows;
}
