// The chunked byte format of level packs: chunk types and walking chunks within bounds.
// Header-only, so that the text-pack compiler reads packs as the game does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Chunk types.
inline constexpr std::uint8_t kChunkName = 0x11;   // pack name (top level) or map name
inline constexpr std::uint8_t kChunkAuthor = 0x22; // pack author
inline constexpr std::uint8_t kChunkMap = 0x55;    // map number byte, then sub-chunks
inline constexpr std::uint8_t kChunkBonus = 0x56;  // bonus map: counted, never loaded
inline constexpr std::uint8_t kChunkGrid = 0x77;   // width, height, cell bytes
inline constexpr std::uint8_t kChunkEnd = 0xFF;    // ends the pack

// The bytes of one pack: their size bounds every walk over them. Empty: no pack.
using PackView = std::span<const std::uint8_t>;

// The longest payload a chunk's 16-bit length can give.
inline constexpr std::size_t kMaxChunkPayload = 0xFFFF;

// One chunk as found in the pack bytes.
struct Chunk {
    std::uint8_t type;
    std::size_t length; // payload length
    const std::uint8_t* payload;
    std::size_t next; // offset of the chunk after it
};

// Reads the chunk at offset of a pack of size bytes. False when its header or its
// payload would run past the end. Readers stop at the end chunk's type byte, so its
// length need not be there: its payload is whatever follows the type byte.
constexpr bool chunkAt(const std::uint8_t* pack, std::size_t size, std::size_t offset,
                       Chunk& chunk) {
    if (offset >= size) return false;
    chunk.type = pack[offset];
    if (chunk.type == kChunkEnd) {
        chunk.length = 0;
        chunk.payload = pack + offset + 1;
        chunk.next = size;
        return true;
    }
    if (size - offset < 3) return false;
    chunk.length = std::size_t(pack[offset + 1]) << 8 | pack[offset + 2];
    if (chunk.length > size - offset - 3) return false;
    chunk.payload = pack + offset + 3;
    chunk.next = offset + 3 + chunk.length;
    return true;
}

// Why bytes are no pack: the first fault met on the walk over the top-level chunks.
enum class ChunkFault : std::uint8_t {
    None,    // an end chunk closes chunks that all lie inside the bytes
    Empty,   // no byte at all
    PastEnd, // a chunk's header or payload runs past the end
    NoEnd,   // the chunks fill the bytes, but none of them ends the pack
};

// The first fault of the pack of size bytes; offset is set to the chunk that runs past
// the end (PastEnd).
constexpr ChunkFault checkChunks(const std::uint8_t* pack, std::size_t size, std::size_t& offset) {
    if (size == 0) return ChunkFault::Empty;
    Chunk chunk{};
    std::size_t at = 0;
    for (; chunkAt(pack, size, at, chunk); at = chunk.next) {
        if (chunk.type == kChunkEnd) return ChunkFault::None;
    }
    if (at >= size) return ChunkFault::NoEnd;
    offset = at;
    return ChunkFault::PastEnd;
}

// True when every top-level chunk lies inside the bytes and an end chunk closes them.
constexpr bool packIsWellFormed(const std::uint8_t* pack, std::size_t size) {
    std::size_t offset = 0;
    return checkChunks(pack, size, offset) == ChunkFault::None;
}
