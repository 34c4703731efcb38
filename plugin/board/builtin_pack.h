// The level pack built into the plug-in. Its one source is packs/builtin.txt, which the
// build compiles into the bytes included here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Generated at build time from packs/builtin.txt (the build's include path, not a file
// of the source tree).
#include <builtin_pack_bytes.h>

#include "board/chunk.h"

namespace builtin_pack {

// Offset of the index-th top-level chunk of a pack.
template <std::size_t N>
constexpr std::size_t chunkOffset(const std::array<std::uint8_t, N>& pack, int index) {
    std::size_t at = 0;
    for (int i = 0; i < index; ++i) at += 3 + (std::size_t(pack[at + 1]) << 8 | pack[at + 2]);
    return at;
}

} // namespace builtin_pack

// The built-in pack: name, author, eleven maps and the end chunk.
inline constexpr std::array<std::uint8_t, sizeof kBuiltinPackBytes> inGamefile =
    std::to_array(kBuiltinPackBytes);

static_assert(inGamefile.size() == 2838);
static_assert([] {
    constexpr std::size_t expected[] = {0x000, 0x011, 0x01B, 0x0C3, 0x1BB, 0x229, 0x33F,
                                        0x447, 0x537, 0x67C, 0x74A, 0x896, 0x9E5, 0xB13};
    for (int i = 0; i < 14; ++i) {
        if (builtin_pack::chunkOffset(inGamefile, i) != expected[i]) return false;
    }
    return inGamefile[0] == kChunkName && inGamefile[0x11] == kChunkAuthor &&
           inGamefile[0xB13] == kChunkEnd;
}());
