#include "text.h"

std::string utf8FromLatin1(const char* text) {
    std::string out;
    for (const char* p = text ? text : ""; *p != 0; ++p) {
        auto c = static_cast<unsigned char>(*p);
        if (c < 0x80) {
            out += char(c);
        } else {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}
