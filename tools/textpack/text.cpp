/*
 * Converts Latin-1 to UTF-8 and reads UTF-8 one code point at a time, accepting a sequence only
 * when it is well formed.
 */
#include "text.h"

#include <cstring>

std::string utf8FromLatin1(const char* text) {
    const char* p = text ? text : "";
    return utf8FromLatin1(reinterpret_cast<const unsigned char*>(p), std::strlen(p));
}

std::string utf8FromLatin1(const unsigned char* text, std::size_t length) {
    std::string out;
    for (std::size_t i = 0; i < length; ++i) {
        unsigned char c = text[i];
        if (c < 0x80) {
            out += char(c);
        } else {
            // Each byte of 0x80 or more becomes two bytes: 0xE9 gives 0xC3 (0xC0 | 3) and 0xA9
            // (0x80 | 0x29).
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool nextCodePoint(std::string_view text, std::size_t& at, char32_t& code) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // The caller must keep at below text.size(); nothing here checks it.
    unsigned char lead = byte(at);
    int extra = lead < 0x80             ? 0
                : (lead & 0xE0) == 0xC0 ? 1
                : (lead & 0xF0) == 0xE0 ? 2
                : (lead & 0xF8) == 0xF0 ? 3
                                        : -1;
    // Too few bytes are left for the continuation bytes that the lead byte announces.
    if (extra < 0 || text.size() - at <= std::size_t(extra)) {
        ++at;
        return false;
    }
    // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for one, two or three
    // continuation bytes.
    char32_t value = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char next = byte(at + std::size_t(k));
        if ((next & 0xC0) != 0x80) {
            ++at;
            return false;
        }
        value = value << 6 | (next & 0x3F);
    }
    // Rejects overlong forms: C0 80 decodes to 0, which is below 0x80, the smallest value for two
    // bytes.
    static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (value < kSmallest[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++at;
        return false;
    }
    at += std::size_t(extra) + 1;
    code = value;
    return true;
}
