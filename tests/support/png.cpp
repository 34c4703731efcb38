/*
 * Reads 8-bit palette PNGs into an IndexedImage. Builds with libpng use libpng; other builds use a
 * small reader that takes only PNGs whose image data sit in uncompressed zlib blocks. Without
 * libpng, readIndexedPng loads the file and passes the bytes to readStoredPng. readStoredPng walks
 * the chunks and checks each CRC, takes size, palette and alpha from IHDR, PLTE and tRNS, joins
 * the IDAT data, unpacks them with inflateStored and drops each row's filter byte. Every failure
 * returns false with a reason in error.
 */
#include "support/png.h"

#include <fstream>
#include <iterator>

#include "lib/storedpng.h"

#ifdef TARVO_WITH_PNG
#include <png.h>

#include <csetjmp>
#include <cstdio>
#endif

namespace {

// Big-endian, the order of PNG chunk lengths and CRCs and of the zlib Adler-32 trailer: 00 00 01
// 02 gives 258.
std::uint32_t big32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// The image data of a zlib stream of stored blocks; false for anything else.
bool inflateStored(const std::vector<std::uint8_t>& zlib, std::vector<std::uint8_t>& out,
                   std::string& error) {
    // Needs compression method 8 in the low nibble, the two header bytes read as a 16-bit number
    // divisible by 31, and the preset-dictionary bit 0x20 clear.
    if (zlib.size() < 6 || (zlib[0] & 0x0F) != 8 || (zlib[0] << 8 | zlib[1]) % 31 != 0 ||
        (zlib[1] & 0x20) != 0) {
        error = "no zlib stream";
        return false;
    }
    std::size_t at = 2;
    for (bool last = false; !last;) {
        if (at + 5 > zlib.size()) {
            error = "the image data end early";
            return false;
        }
        // Bit 0 marks the last block and bits 1 and 2 give the type, which must be 0. A stored
        // block pads to the next byte, so its header fills a whole byte. The length and its
        // complement follow, little-endian.
        last = (zlib[at] & 1) != 0;
        if ((zlib[at] & 6) != 0) {
            error = "compressed image data (only stored blocks are read without libpng)";
            return false;
        }
        std::size_t length = zlib[at + 1] | zlib[at + 2] << 8;
        std::size_t check = zlib[at + 3] | zlib[at + 4] << 8;
        at += 5;
        // A length of 0x0102 needs the complement 0xFEFD.
        if ((length ^ 0xFFFF) != check || at + length > zlib.size()) {
            error = "a broken stored block";
            return false;
        }
        out.insert(out.end(), zlib.begin() + long(at), zlib.begin() + long(at + length));
        at += length;
    }
    // Exactly the four-byte Adler-32 of the output must follow the last block.
    if (at + 4 != zlib.size() ||
        big32(zlib.data() + at) != host::detail::adler32(out.data(), out.size())) {
        error = "the image data's checksum is wrong";
        return false;
    }
    return true;
}

} // namespace

bool readStoredPng(const std::vector<std::uint8_t>& bytes, IndexedImage& image,
                   std::string& error) {
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Cleared first, so after a failure the image holds only what was parsed before it.
    image = {};
    if (bytes.size() < 8 || !std::equal(kSignature, kSignature + 8, bytes.begin())) {
        error = "no PNG signature";
        return false;
    }
    std::vector<std::uint8_t> zlib;
    bool header = false, end = false;
    for (std::size_t at = 8; !end;) {
        // Testing at + 12 first keeps the subtraction from wrapping. Each chunk takes 12 bytes
        // beyond its length: length, type and CRC.
        if (at + 12 > bytes.size() || big32(&bytes[at]) > bytes.size() - at - 12) {
            error = "a chunk runs past the end of the file";
            return false;
        }
        std::size_t length = big32(&bytes[at]);
        const std::uint8_t* type = &bytes[at + 4];
        const std::uint8_t* data = type + 4;
        // The CRC covers type and data, not the length field. Unknown chunks are checked too, then
        // skipped.
        if (big32(data + length) != host::detail::pngCrc(type, length + 4)) {
            error = "a chunk's CRC is wrong";
            return false;
        }
        std::string name(type, type + 4);
        if (name == "IHDR") {
            // Requires bit depth 8, colour type 3, and method 0 for compression, filter and
            // interlace; width and height must be 1 to 65535.
            if (length != 13 || data[8] != 8 || data[9] != 3 || data[10] != 0 || data[11] != 0 ||
                data[12] != 0 || big32(data) == 0 || big32(data) > 65535 || big32(data + 4) == 0 ||
                big32(data + 4) > 65535) {
                error = "no 8-bit indexed PNG";
                return false;
            }
            image.width = int(big32(data));
            image.height = int(big32(data + 4));
            header = true;
        } else if (name == "PLTE") {
            // A trailing partial entry is ignored.
            for (std::size_t i = 0; i + 3 <= length; i += 3)
                image.palette.push_back({data[i], data[i + 1], data[i + 2]});
        } else if (name == "tRNS") {
            image.alpha.assign(data, data + length);
        } else if (name == "IDAT") {
            // One zlib stream may span several IDAT chunks.
            zlib.insert(zlib.end(), data, data + length);
        }
        end = name == "IEND";
        at += length + 12;
    }
    std::vector<std::uint8_t> raw;
    if (!header) {
        error = "no image header";
        return false;
    }
    if (!inflateStored(zlib, raw, error)) return false;
    // Each row is one filter byte plus one index per pixel, so a 4×2 image needs 2 × 5 = 10 bytes.
    std::size_t rowBytes = std::size_t(image.width) + 1;
    if (raw.size() != rowBytes * std::size_t(image.height)) {
        error = "the image data do not fit the image's size";
        return false;
    }
    for (int row = 0; row < image.height; ++row) {
        const std::uint8_t* line = raw.data() + rowBytes * std::size_t(row);
        if (line[0] != 0) {
            error = "a filtered row (only unfiltered rows are read without libpng)";
            return false;
        }
        image.pixels.insert(image.pixels.end(), line + 1, line + rowBytes);
    }
    return true;
}

bool readIndexedPng(const std::string& path, IndexedImage& image, std::string& error) {
#ifdef TARVO_WITH_PNG
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = "cannot open " + path;
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng jumps back here on any error.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        error = path + " is no readable PNG";
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    // Any other image leaves image untouched and fails after cleanup.
    bool indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE &&
                   png_get_bit_depth(png, info) == 8;
    if (indexed) {
        image.width = int(png_get_image_width(png, info));
        image.height = int(png_get_image_height(png, info));
        image.pixels.assign(std::size_t(image.width) * image.height, 0);
        for (int row = 0; row < image.height; ++row)
            png_read_row(png, image.pixels.data() + std::size_t(row) * image.width, nullptr);
        png_colorp colours = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &colours, &count);
        image.palette.clear();
        for (int i = 0; i < count; ++i)
            image.palette.push_back({colours[i].red, colours[i].green, colours[i].blue});
        png_bytep alpha = nullptr;
        int alphas = 0;
        image.alpha.clear();
        // alpha stays empty when the file has no tRNS.
        if (png_get_tRNS(png, info, &alpha, &alphas, nullptr) != 0)
            image.alpha.assign(alpha, alpha + alphas);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    if (!indexed) error = path + " is no 8-bit indexed PNG";
    return indexed;
#else
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    if (readStoredPng(bytes, image, error)) return true;
    error = path + ": " + error;
    return false;
#endif
}
