/*
 * Turns Latin-1 C strings (null read as empty) into UTF-8 for plain output, for terminals with
 * control bytes shown as '?', and for quoted JSON. Also counts the terminal columns of UTF-8 text.
 */
#include "text.h"

#include <cstdio>

namespace {

bool isControl(unsigned char c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// A Latin-1 byte is the code point of the same value: one byte below 0x80, otherwise two, so 0xE9
// becomes 0xC3 0xA9.
void appendUtf8(std::string& out, unsigned char c) {
    if (c < 0x80) {
        out += char(c);
    } else {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    }
}

} // namespace

std::string utf8FromLatin1(const char* text) {
    std::string out;
    for (const char* p = text ? text : ""; *p != 0; ++p) appendUtf8(out, static_cast<unsigned char>(*p));
    return out;
}

std::string terminalText(const char* text) {
    std::string out;
    for (const char* p = text ? text : ""; *p != 0; ++p) {
        auto c = static_cast<unsigned char>(*p);
        appendUtf8(out, isControl(c) ? '?' : c);
    }
    return out;
}

std::size_t displayWidth(const std::string& text) {
    std::size_t width = 0;
    // Counts every byte that is not a continuation byte (10xxxxxx), one per code point.
    for (char c : text) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return width;
}

std::string jsonString(const char* text) {
    std::string out = "\"";
    for (const char* p = text ? text : ""; *p != 0; ++p) {
        auto c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (isControl(c)) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            appendUtf8(out, c);
        }
    }
    return out + "\"";
}
