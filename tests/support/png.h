// Reading back the screenshots that the host writes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// An 8-bit indexed PNG as it is stored: the indices, not the colours.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // row by row from the top
    std::vector<std::array<std::uint8_t, 3>> palette;
    std::vector<std::uint8_t> alpha; // tRNS entries, by index
};

// Reads an 8-bit palette PNG; false, with a message in error, for anything else. Without
// libpng, only PNGs whose image data are stored uncompressed, as such a build writes them.
bool readIndexedPng(const std::string& path, IndexedImage& image, std::string& error);

// Reads an 8-bit palette PNG from its bytes whose image data are in zlib's stored
// (uncompressed) blocks; false, with a message in error, for anything else.
bool readStoredPng(const std::vector<std::uint8_t>& bytes, IndexedImage& image, std::string& error);
