/*
 * Builds a whole indexed PNG in memory with no compression. encodeStoredPng puts each row behind a
 * filter byte, wraps the rows in a zlib stream of stored blocks closed by their adler32, then
 * writes the signature and the IHDR, PLTE, tRNS, IDAT and IEND chunks through chunk, which appends
 * each chunk's CRC from pngCrc.
 */
#include "storedpng.h"

#include <algorithm>
#include <cstring>

namespace host::detail {
namespace {

// Built at compile time: each entry is its index put through eight shift steps, so pngCrc handles
// one byte per lookup.
constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

constexpr std::size_t kStoredBlock = 65535; // the most a stored block holds

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(value >> shift));
}

// A chunk: length, type, data and the CRC of type and data.
void chunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::uint8_t* data,
           std::size_t size) {
    put32(out, std::uint32_t(size));
    std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    // start marks the type bytes, so the CRC covers type and data but not the length.
    put32(out, pngCrc(out.data() + start, out.size() - start));
}

} // namespace

std::uint32_t pngCrc(const std::uint8_t* bytes, std::size_t size, std::uint32_t crc) {
    // Inverting before and after lets a previous result passed as crc carry the CRC on over more
    // bytes.
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) crc = kCrcTable[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::uint32_t adler32(const std::uint8_t* bytes, std::size_t size, std::uint32_t adler) {
    std::uint32_t a = adler & 0xFFFF, b = adler >> 16;
    for (std::size_t i = 0; i < size; ++i) {
        // Reducing at every byte keeps a and b below 65521, so neither overflows 32 bits and each
        // fits its 16-bit half of the result.
        a = (a + bytes[i]) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

std::vector<std::uint8_t>
encodeStoredPng(const std::uint8_t* pixels, int width, int height, int stride,
                const std::array<std::array<std::uint8_t, 3>, 256>& palette) {
    // The image data: each row after its filter byte 0 (none).
    std::vector<std::uint8_t> raw;
    raw.reserve(std::size_t(height) * (std::size_t(width) + 1));
    for (int row = 0; row < height; ++row) {
        raw.push_back(0);
        // Offsets are computed in size_t so that row times stride cannot overflow an int.
        const std::uint8_t* from = pixels + std::size_t(row) * std::size_t(stride);
        raw.insert(raw.end(), from, from + width);
    }
    // ... as a zlib stream of stored blocks: header, blocks, Adler-32 of the data.
    std::vector<std::uint8_t> zlib = {0x78, 0x01};
    std::size_t done = 0;
    // A do-while, so that an empty image (height 0) still gets one final block of length 0. For
    // the full 720 x 576 screen, raw holds 576 x 721 = 415296 bytes: six full blocks, then a last
    // one of 22086.
    do {
        std::size_t length = std::min(kStoredBlock, raw.size() - done);
        bool last = done + length == raw.size();
        zlib.push_back(last ? 1 : 0);
        // A stored block's length and its complement are the one little-endian field.
        zlib.push_back(std::uint8_t(length));
        zlib.push_back(std::uint8_t(length >> 8));
        zlib.push_back(std::uint8_t(~length));
        zlib.push_back(std::uint8_t(~length >> 8));
        zlib.insert(zlib.end(), raw.begin() + long(done), raw.begin() + long(done + length));
        done += length;
    } while (done < raw.size());
    put32(zlib, adler32(raw.data(), raw.size()));

    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    put32(header, std::uint32_t(width));
    put32(header, std::uint32_t(height));
    header.insert(header.end(),
                  {8, 3, 0, 0, 0}); // 8 bits, palette, deflate, no filter, no interlace
    chunk(out, "IHDR", header.data(), header.size());
    std::uint8_t colours[256 * 3];
    for (int i = 0; i < 256; ++i) std::memcpy(colours + 3 * i, palette[i].data(), 3);
    chunk(out, "PLTE", colours, sizeof colours);
    const std::uint8_t transparent[1] = {0};
    chunk(out, "tRNS", transparent, 1);
    chunk(out, "IDAT", zlib.data(), zlib.size());
    chunk(out, "IEND", nullptr, 0);
    return out;
}

} // namespace host::detail
