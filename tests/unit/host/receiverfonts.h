// The fonts that the host tests run with: -1 for the built-in font, 0 and up for each
// receiver font.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "hostlib.h"

// Makes font the font of FBDrawString; "" when done, else why it cannot be (a receiver
// font that is not installed).
inline std::string useTestFont(int font) {
    if (font < 0) {
        host::useBuiltinFont();
        return "";
    }
    const host::ReceiverFont& wanted = host::receiverFonts()[std::size_t(font)];
    std::string file = host::fontFile(wanted), error;
    if (file.empty()) return std::string(wanted.family) + " is not installed";
    if (!host::useFontFile(file, error)) return error;
    return "";
}

// The test name of a font: "Builtin" or the family without blanks.
inline std::string testFontName(const ::testing::TestParamInfo<int>& font) {
    if (font.param < 0) return "Builtin";
    std::string name = host::receiverFonts()[std::size_t(font.param)].family;
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    return name;
}

// The receiver fonts as test parameters.
inline auto receiverFontParams() {
    return ::testing::Range(0, int(host::receiverFonts().size()));
}
