// PNG files without a compression library: the image data go into zlib's stored
// (uncompressed) blocks, which every PNG reader reads. The screenshots of a build
// without libpng (the receiver's build) are written so.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace host::detail {

// An 8-bit indexed PNG of width x height pixels, taken row by row from pixels (rows stride
// bytes apart), with the 256 colours of palette, index 0 marked transparent. Every number
// in the file is big-endian, whatever the machine.
std::vector<std::uint8_t>
encodeStoredPng(const std::uint8_t* pixels, int width, int height, int stride,
                const std::array<std::array<std::uint8_t, 3>, 256>& palette);

// The CRC-32 of PNG chunks (and zlib's Adler-32 of the image data), carried on from crc.
std::uint32_t pngCrc(const std::uint8_t* bytes, std::size_t size, std::uint32_t crc = 0);
std::uint32_t adler32(const std::uint8_t* bytes, std::size_t size, std::uint32_t adler = 1);

} // namespace host::detail
