/*
 * Measures a text's width by drawing it with the host's string drawing at a row the caller
 * chooses.
 */
#include "screen/text.h"

#include "host/host.h"

int textWidth(const char* text, int size, int y) {
    return FBDrawString(0, y, size, orEmpty(text), 0, 0);
}
