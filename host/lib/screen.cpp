// The screen: a 720 x 576 framebuffer of palette indices and its palette. Every drawing
// is clipped to the screen.
#include <algorithm>
#include <array>
#include <cstring>

#include "host.h"
#include "hostlib.h"
#include "internal.h"

namespace host {
namespace {

std::array<std::uint8_t, kScreenWidth * kScreenHeight> pixels{};
std::array<Rgb, 256> pending{};   // entries set by FBSetColor
std::array<Rgb, 256> effective{}; // entries put into effect by FBSetupColors
bool screenOpen = false;

std::uint8_t component(int value) {
    return std::uint8_t(std::clamp(value, 0, 255));
}

// The part of a rectangle that lies on the screen; false when nothing does. Computed
// in 64 bits so that no width or position can overflow.
struct Span {
    int x0, y0, x1, y1; // clipped corners, x1 and y1 exclusive
};
bool clip(int x, int y, int width, int height, Span& span) {
    if (width <= 0 || height <= 0) return false;
    long long x1 = std::min<long long>((long long)x + width, kScreenWidth);
    long long y1 = std::min<long long>((long long)y + height, kScreenHeight);
    span = {std::max(x, 0), std::max(y, 0), int(x1), int(y1)};
    return span.x0 < span.x1 && span.y0 < span.y1;
}

// Copies rows of length bytes, each stride bytes after the previous one in from, to
// successive screen rows. A row of 16 to 32 bytes, a tile's, is copied as two blocks of
// 16 that may overlap, without a call.
[[gnu::always_inline]] inline void copyRows(std::uint8_t* to, const std::uint8_t* from, int length,
                                            int rows, int stride) {
    if (length >= 16 && length <= 32) {
        int tail = length - 16;
        for (; rows > 0; --rows, to += kScreenWidth, from += stride) {
            std::memcpy(to, from, 16);
            std::memcpy(to + tail, from + tail, 16);
        }
        return;
    }
    for (; rows > 0; --rows, to += kScreenWidth, from += stride) std::memcpy(to, from, length);
}

// Copies the part of an image that lies on the screen.
[[gnu::noinline]] void copyClipped(int x, int y, int width, int height, const std::uint8_t* image) {
    Span s;
    if (!clip(x, y, width, height, s)) return;
    const std::uint8_t* from = image + (long long)(s.y0 - y) * width + (s.x0 - x);
    copyRows(pixels.data() + s.y0 * kScreenWidth + s.x0, from, s.x1 - s.x0, s.y1 - s.y0, width);
}

// FBCopyImage without the record. An image wholly on the screen, as every cell of a
// board, goes straight to the copy.
[[gnu::noinline]] void copyImage(int x, int y, int width, int height, const std::uint8_t* image) {
    if (image == nullptr) return;
    // Wholly on the screen: x and width are not negative and x + width <= 720 (computed
    // in 64 bits, where a negative value becomes too large), and so for y and height.
    auto fits = [](int at, int size, int limit) {
        return std::uint64_t(std::uint32_t(at)) + std::uint32_t(size) <= std::uint64_t(limit);
    };
    if (fits(x, width, kScreenWidth) && fits(y, height, kScreenHeight))
        return copyRows(pixels.data() + y * kScreenWidth + x, image, width, height, width);
    copyClipped(x, y, width, height, image);
}

[[gnu::noinline]] void recordAndCopyImage(int x, int y, int width, int height,
                                          const std::uint8_t* image) {
    detail::record("FBCopyImage", {x, y, width, height});
    copyImage(x, y, width, height, image);
}

} // namespace

std::uint8_t* framebuffer() {
    return pixels.data();
}

const std::array<Rgb, 256>& palette() {
    return effective;
}

bool screenIsOpen() {
    return screenOpen;
}

void detail::resetScreen() {
    pixels.fill(0);
    pending.fill(Rgb{});
    effective.fill(Rgb{});
    screenOpen = false;
}

void detail::fillRect(int x, int y, int width, int height, std::uint8_t colour) {
    Span s;
    if (!clip(x, y, width, height, s)) return;
    for (int row = s.y0; row < s.y1; ++row)
        std::fill_n(pixels.data() + row * kScreenWidth + s.x0, s.x1 - s.x0, colour);
}

void detail::paintPixel(int x, int y, std::uint8_t colour) {
    if (x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight)
        pixels[y * kScreenWidth + x] = colour;
}

} // namespace host

using namespace host;

extern "C" {

int FBInitialize(int xRes, int yRes, int bpp, int fd) {
    detail::record("FBInitialize", {xRes, yRes, bpp, fd});
    // Only the receiver's own mode exists: 720 x 576 with an 8-bit palette.
    if (fd < 0 || xRes != kScreenWidth || yRes != kScreenHeight || bpp != 8) return -1;
    screenOpen = true;
    return 0;
}

void FBSetColor(int index, int red, int green, int blue) {
    detail::record("FBSetColor", {index, red, green, blue});
    if (index < 0 || index > 255) return;
    pending[index] = Rgb{component(red), component(green), component(blue)};
}

void FBSetupColors(void) {
    detail::record("FBSetupColors", {});
    effective = pending;
}

void FBFillRect(int x, int y, int width, int height, int colour) {
    detail::record("FBFillRect", {x, y, width, height, colour});
    detail::fillRect(x, y, width, height, std::uint8_t(colour));
}

void FBDrawVLine(int x, int y, int length, int colour) {
    detail::record("FBDrawVLine", {x, y, length, colour});
    detail::fillRect(x, y, 1, length, std::uint8_t(colour));
}

void FBPaintPixel(int x, int y, int colour) {
    detail::record("FBPaintPixel", {x, y, colour});
    detail::paintPixel(x, y, std::uint8_t(colour));
}

void FBCopyImage(int x, int y, int width, int height, const std::uint8_t* image) {
    // Every cell that a redraw changes comes through here: without recording, straight
    // to the copy.
    if (detail::recording) return recordAndCopyImage(x, y, width, height, image);
    copyImage(x, y, width, height, image);
}

void FBClose(void) {
    detail::record("FBClose", {});
    screenOpen = false;
}

} // extern "C"
