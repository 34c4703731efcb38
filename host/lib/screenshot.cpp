// Screenshots: the screen as an 8-bit indexed PNG whose pixel values are the
// framebuffer's palette indices and whose palette is the game's, index 0 transparent.
#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "hostlib.h"

#ifdef TARVO_WITH_PNG
#include <png.h>
#else
#include "storedpng.h"
#endif

namespace host {
namespace {

// Cuts area down to the screen; false when nothing is left.
bool clipToScreen(Area& area) {
    int x0 = std::max(area.x, 0), y0 = std::max(area.y, 0);
    int x1 = std::min((long long)area.x + area.width, (long long)kScreenWidth);
    int y1 = std::min((long long)area.y + area.height, (long long)kScreenHeight);
    if (x1 <= x0 || y1 <= y0) return false;
    area = Area{x0, y0, x1 - x0, y1 - y0};
    return true;
}

} // namespace

bool writeScreenshot(const std::string& path, std::string& error) {
    return writeScreenshot(path, error, Area{0, 0, kScreenWidth, kScreenHeight});
}

#ifdef TARVO_WITH_PNG
namespace {

// Writes the rows with libpng; false (and a message) on any error libpng reports.
bool writePng(std::FILE* file, const std::uint8_t* pixels, Area area,
              const std::array<Rgb, 256>& colours, std::string& error) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        error = "out of memory";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = "cannot write the image";
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, area.width, area.height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color entries[256];
    for (int i = 0; i < 256; ++i) entries[i] = {colours[i][0], colours[i][1], colours[i][2]};
    png_set_PLTE(png, info, entries, 256);
    png_byte alpha[1] = {0};
    png_set_tRNS(png, info, alpha, 1, nullptr);
    png_write_info(png, info);
    for (int row = area.y; row < area.y + area.height; ++row)
        png_write_row(png, const_cast<png_bytep>(pixels + row * kScreenWidth + area.x));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace
#else
namespace {

// Without libpng: the image uncompressed, in a file that any PNG reader reads.
bool writePng(std::FILE* file, const std::uint8_t* pixels, Area area,
              const std::array<Rgb, 256>& colours, std::string& error) {
    std::vector<std::uint8_t> png = detail::encodeStoredPng(
        pixels + area.y * kScreenWidth + area.x, area.width, area.height, kScreenWidth, colours);
    if (std::fwrite(png.data(), 1, png.size(), file) == png.size()) return true;
    error = "cannot write the image: " + std::string(std::strerror(errno));
    return false;
}

} // namespace
#endif

bool writeScreenshot(const std::string& path, std::string& error, Area area) {
    if (!clipToScreen(area)) {
        error = "cannot write " + path + ": the area holds no pixel of the screen";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    bool written = writePng(file, framebuffer(), area, palette(), error);
    if (std::fclose(file) != 0 && written) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        written = false;
    }
    if (!written) std::remove(path.c_str());
    return written;
}

} // namespace host
