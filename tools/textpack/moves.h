// Move strings: one character a turn (the characters of host/keys.h), spaces ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Appends the key of every turn of moves to keys. Returns the index of the first
// character that is no move (keys then holds the turns before it), or npos.
std::size_t keysOfMoves(std::string_view moves, std::vector<std::uint16_t>& keys);
