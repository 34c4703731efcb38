// The PNG writer of builds without libpng: what it writes is read back by the PNG reader
// of the build (libpng where there is one), and its numbers are big-endian on every machine.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "lib/storedpng.h"
#include "support/png.h"

namespace {

using host::detail::encodeStoredPng;

// Entry i is (i, 255-i, i*7 wrapped to a byte), so the entries differ. For example, entry 200 is
// (200, 55, 1400-1280=120).
std::array<std::array<std::uint8_t, 3>, 256> rampPalette() {
    std::array<std::array<std::uint8_t, 3>, 256> palette{};
    for (int i = 0; i < 256; ++i)
        palette[i] = {std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i * 7)};
    return palette;
}

// pngCrc must give the CRC-32 check value of PNG chunks, and adler32 the zlib checksum, on
// well-known inputs.
TEST(StoredPng, ChecksumsAreTheStandardOnes) {
    const char* digits = "123456789";
    EXPECT_EQ(host::detail::pngCrc(reinterpret_cast<const std::uint8_t*>(digits), 9), 0xCBF43926u);
    const char* word = "Wikipedia";
    EXPECT_EQ(host::detail::adler32(reinterpret_cast<const std::uint8_t*>(word), 9), 0x11E60398u);
}

TEST(StoredPng, TheFilesNumbersAreBigEndian) {
    std::vector<std::uint8_t> pixels(720 * 576, 5);
    std::vector<std::uint8_t> png = encodeStoredPng(pixels.data(), 720, 576, 720, rampPalette());
    // The signature, then IHDR: length 13, width 720 = 0x02D0 and height 576 = 0x0240 as four
    // big-endian bytes, bit depth 8, colour type 3 (indexed), and compression, filter and
    // interlace 0.
    const std::uint8_t start[] = {0x89, 'P', 'N',  'G',  '\r', '\n', 0x1A, '\n', 0,    0,
                                  0,    13,  'I',  'H',  'D',  'R',  0,    0,    0x02, 0xD0,
                                  0,    0,   0x02, 0x40, 8,    3,    0,    0,    0};
    // Keeps both memcmp reads, header and IEND, inside the buffer.
    ASSERT_GT(png.size(), sizeof start + 12);
    EXPECT_EQ(std::memcmp(png.data(), start, sizeof start), 0);
    // IEND has no data, so its length is zero and its CRC is fixed.
    const std::uint8_t end[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    EXPECT_EQ(std::memcmp(png.data() + png.size() - 12, end, 12), 0);
}

TEST(StoredPng, TheReaderOfTheBuildReadsItBack) {
    // Odd sizes, every index, and more data than one stored block holds.
    struct Case {
        // A stride wider than the width, as in 37 wide with stride 40, means the bytes past the
        // width in each row must not reach the file. 720x576 and 300x300 give more data than the
        // 65535 bytes of one stored block.
        int width, height, stride;
    } cases[] = {{720, 576, 720}, {1, 1, 1}, {37, 5, 40}, {300, 300, 301}};
    std::string path = (std::filesystem::temp_directory_path() /
                        ("tarvo-stored-" + std::to_string(::getpid()) + ".png"))
                           .string();
    for (const Case& c : cases) {
        std::vector<std::uint8_t> pixels(std::size_t(c.stride) * c.height);
        // Neighbouring indices differ, so a row or column shifted by one shows up.
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = std::uint8_t(i * 31 + i / 7);
        std::vector<std::uint8_t> png =
            encodeStoredPng(pixels.data(), c.width, c.height, c.stride, rampPalette());
        // The temporary stream is flushed and closed at the end of the statement, before the
        // reader opens the file.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        IndexedImage image;
        std::string error;
        ASSERT_TRUE(readIndexedPng(path, image, error)) << error;
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        ASSERT_EQ(image.pixels.size(), std::size_t(c.width) * c.height);
        // Only the first width bytes of each stride-long source row are compared.
        for (int row = 0; row < c.height; ++row)
            for (int column = 0; column < c.width; ++column)
                ASSERT_EQ(image.pixels[std::size_t(row) * c.width + column],
                          pixels[std::size_t(row) * c.stride + column])
                    << c.width << "x" << c.height << " at " << column << "," << row;
        ASSERT_EQ(image.palette.size(), 256u);
        EXPECT_EQ(image.palette[200], (std::array<std::uint8_t, 3>{200, 55, 200 * 7 % 256}));
        // Only index 0 is listed in the transparency data, so every other index reads as opaque.
        EXPECT_EQ(image.alpha, std::vector<std::uint8_t>{0});
    }
    std::filesystem::remove(path);
}

// readStoredPng works on bytes in memory. The intact file must read back exactly before the
// damaged copies are tried.
TEST(StoredPng, TheStoredReaderRefusesDamagedFiles) {
    std::vector<std::uint8_t> pixels(64 * 8, 3);
    const std::vector<std::uint8_t> good = encodeStoredPng(pixels.data(), 64, 8, 64, rampPalette());
    IndexedImage image;
    std::string error;
    ASSERT_TRUE(readStoredPng(good, image, error)) << error;
    EXPECT_EQ(image.pixels, pixels);
    struct Case {
        const char* what;
        std::size_t at; // byte changed, or the size cut to
        bool cut;
        const char* error; // part of the message
    } cases[] = {
        {"signature", 1, false, "signature"},
        {"a pixel", good.size() - 40, false, "CRC"},
        {"the end", good.size() - 20, true, "past the end"},
    };
    // Each case damages its own copy. It either flips bit 0x10 of one byte or cuts the file short.
    // A byte 40 from the end falls in the image data before the 12-byte IEND, so a chunk CRC
    // catches it. Cutting 20 bytes leaves a chunk that claims more bytes than remain.
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bad = good;
        if (c.cut)
            bad.resize(c.at);
        else
            bad[c.at] ^= 0x10;
        EXPECT_FALSE(readStoredPng(bad, image, error)) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    }
}

} // namespace
