// The round trip, as a property over generated and mutated packs: every pack the game's
// reader accepts decompiles to a text that compiles back to the same bytes, and that
// text decompiles to itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "board/builtin_pack.h"
#include "board/pack.h"
#include "board/readfile.h"
#include "support/packs.h"
#include "textpack.h"

namespace {

using Random = std::mt19937;

int below(Random& random, int n) {
    return int(random() % unsigned(n));
}

// A name's bytes: printable Latin-1, or (dirty) any bytes at all.
Bytes text(Random& random, bool dirty) {
    Bytes out(std::size_t(below(random, 12)));
    for (std::uint8_t& c : out) {
        c = dirty ? std::uint8_t(random()) : std::uint8_t(0x20 + below(random, 0x5F));
        if (!dirty && below(random, 8) == 0) c = std::uint8_t(0xA0 + below(random, 0x60));
    }
    return out;
}

Bytes nameChunk(Random& random, std::uint8_t type, bool dirty) {
    Bytes payload = text(random, dirty);
    if (!dirty || below(random, 2) == 0) payload.push_back(0);
    return PackBuilder().chunk(type, payload).bytes;
}

// A grid payload: mostly cells of the grid characters with a player or more, sometimes
// any byte, sometimes beyond what the game loads.
Bytes grid(Random& random) {
    int width = 1 + below(random, 9), height = 1 + below(random, 6);
    Bytes payload = {std::uint8_t(width), std::uint8_t(height)};
    static const std::uint8_t kCells[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x0B, 0x0E,
                                          0x0F, 0x10, 0x11, 0x14, 0x16, 0x1D, 0x21, 0x31};
    for (int j = 0; j < width * height; ++j) {
        int pick = below(random, 20);
        payload.push_back(pick == 0   ? std::uint8_t(random())
                          : pick == 1 ? std::uint8_t(0xE1)
                                      : kCells[below(random, int(std::size(kCells)))]);
    }
    if (below(random, 3) != 0) payload[2 + std::size_t(below(random, width * height))] = 0xE1;
    if (below(random, 10) == 0) payload.push_back(std::uint8_t(random())); // a byte too many
    return payload;
}

Bytes mapChunk(Random& random) {
    int number = below(random, 10) == 0 ? 0 : 1 + below(random, 255);
    PackBuilder sub;
    switch (below(random, 8)) {
    case 0: // the grid first
        sub.chunk(kChunkGrid, grid(random)).bytes.insert(sub.bytes.end(), {0x11, 0, 1, 0});
        break;
    case 1: // two names
        sub.name("a").name("b").chunk(kChunkGrid, grid(random));
        break;
    case 2: // no grid
        sub.name("x");
        break;
    case 3: // something after the grid
        sub.name("y").chunk(kChunkGrid, grid(random)).chunk(0x42, {1});
        break;
    default: {
        Bytes name = nameChunk(random, kChunkName, below(random, 6) == 0);
        sub.bytes = name;
        sub.chunk(kChunkGrid, grid(random));
    }
    }
    return PackBuilder().mapChunk(number, sub.bytes).bytes;
}

// A pack of random chunks, closed by an end chunk with the usual or another tail.
Bytes pack(Random& random) {
    Bytes out;
    int chunks = below(random, 8);
    for (int i = 0; i < chunks; ++i) {
        Bytes chunk;
        switch (below(random, 6)) {
        case 0: chunk = nameChunk(random, kChunkName, below(random, 4) == 0); break;
        case 1: chunk = nameChunk(random, kChunkAuthor, below(random, 4) == 0); break;
        case 2:
            chunk = PackBuilder().chunk(std::uint8_t(random() % 255), text(random, true)).bytes;
            break;
        default: chunk = mapChunk(random);
        }
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    out.push_back(kChunkEnd);
    int tail = below(random, 4) == 0 ? below(random, 4) : 2;
    for (int i = 0; i < tail; ++i)
        out.push_back(tail == 2 && below(random, 4) != 0 ? 0 : std::uint8_t(random()));
    return out;
}

// What the game's reader takes: chunks within the bytes, an end chunk, at most
// kMaxFileSize bytes.
bool gameReads(const Bytes& bytes) {
    return bytes.size() <= kMaxFileSize && packIsWellFormed(bytes.data(), bytes.size());
}

// The round trip of one pack; false (with test failures) when it does not hold.
bool roundTrip(const Bytes& bytes) {
    std::string text;
    EXPECT_TRUE(textpack::decompile(bytes.data(), bytes.size(), text));
    textpack::Compiled again = textpack::compile(text);
    EXPECT_TRUE(again.errors.empty()) << again.errors[0].message << "\n" << text;
    EXPECT_EQ(again.bytes, bytes) << text;
    std::string textAgain;
    EXPECT_TRUE(textpack::decompile(again.bytes.data(), again.bytes.size(), textAgain));
    EXPECT_EQ(textAgain, text);
    return !::testing::Test::HasFailure();
}

// The same text written another way: CRLF line ends, comments between the lines, hex in
// lower case. It compiles to the same bytes.
std::string rewritten(const std::string& text) {
    auto lower = [](char c) { return c >= 'A' && c <= 'F' ? char(c - 'A' + 'a') : c; };
    std::string out;
    bool hex = false; // in a Chunk: or End: section
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        std::string line = text.substr(at, end - at);
        std::size_t from = line.rfind("Chunk: ", 0) == 0 ? 7 : line.rfind("End:", 0) == 0 ? 4 : 0;
        if (from > 0) hex = true;
        if (line.empty() || line.find(':') != std::string::npos) hex = from > 0;
        bool grid = !hex && line.find(':') == std::string::npos;
        bool inBraces = false;
        for (std::size_t i = from; i < line.size() && (hex || grid); ++i) {
            inBraces = line[i] == '{' || (inBraces && line[i] != '}');
            if (hex || inBraces) line[i] = lower(line[i]);
        }
        out += line + "\r\n";
        if (!line.empty()) out += "; between\r\n";
        at = end + 1;
    }
    return out;
}

TEST(RoundTrip, BuiltinPack) {
    Bytes builtin(inGamefile.begin(), inGamefile.end());
    ASSERT_TRUE(roundTrip(builtin));
    std::string text;
    ASSERT_TRUE(textpack::decompile(builtin.data(), builtin.size(), text));
    // Latin-1 names come out in UTF-8, and the maps as grids.
    EXPECT_NE(text.find("Map: 4 Giv\xC2\xB4me Access\n##################\n"), std::string::npos);
    EXPECT_EQ(text.find("Chunk:"), std::string::npos);
}

TEST(RoundTrip, GeneratedPacks) {
    Random random(11);
    int raw = 0, tails = 0;
    for (int i = 0; i < 3000; ++i) {
        Bytes bytes = pack(random);
        ASSERT_TRUE(gameReads(bytes));
        ASSERT_TRUE(roundTrip(bytes)) << "pack " << i;
        std::string text;
        textpack::decompile(bytes.data(), bytes.size(), text);
        raw += text.find("Chunk: 55") != std::string::npos;
        tails += text.find("End:") != std::string::npos;
        if (i % 10 == 0) {
            ASSERT_EQ(textpack::compile(rewritten(text)).bytes, bytes) << rewritten(text);
        }
    }
    // The generator reaches the raw forms, not only the readable one.
    EXPECT_GT(raw, 300);
    EXPECT_GT(tails, 300);
}

TEST(RoundTrip, MutatedPacks) {
    Random random(12);
    Bytes builtin(inGamefile.begin(), inGamefile.end());
    int read = 0;
    for (int i = 0; i < 4000; ++i) {
        Bytes bytes = i % 2 == 0 ? builtin : pack(random);
        for (int k = 1 + below(random, 3); k > 0 && !bytes.empty(); --k) {
            std::size_t at = std::size_t(below(random, int(bytes.size())));
            switch (below(random, 4)) {
            case 0: bytes[at] = std::uint8_t(random()); break;
            case 1: bytes[at] ^= std::uint8_t(1 << below(random, 8)); break;
            case 2: bytes.insert(bytes.begin() + long(at), std::uint8_t(random())); break;
            default: bytes.erase(bytes.begin() + long(at)); break;
            }
        }
        if (!gameReads(bytes)) continue;
        ++read;
        ASSERT_TRUE(roundTrip(bytes)) << "mutation " << i;
    }
    EXPECT_GT(read, 1000); // enough mutations stay packs the game reads
}

TEST(RoundTrip, RefusesWhatTheGameDoesNotRead) {
    std::string text = "unchanged";
    Bytes noEnd = PackBuilder().name("x").bytes;
    EXPECT_FALSE(textpack::decompile(noEnd.data(), noEnd.size(), text));
    EXPECT_EQ(text, "");
    Bytes cut = {0x11, 0, 5, 'a'};
    EXPECT_FALSE(textpack::decompile(cut.data(), cut.size(), text));
}

} // namespace
