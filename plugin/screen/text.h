// Texts on the screen: measuring them, and pack texts that may be missing.
#pragma once

// text, or "" for a missing one (a pack without a name or author chunk).
constexpr const char* orEmpty(const char* text) {
    return text != nullptr ? text : "";
}

// The width of text at size, measured by drawing it below the screen at y, where
// nothing shows (576 + size unless the screen says otherwise).
int textWidth(const char* text, int size, int y);
