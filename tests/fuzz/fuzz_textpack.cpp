// Any bytes as a text pack and as pack bytes: the compiler and the decompiler stay inside
// them, and the round trip holds: a text that compiles decompiles to a text that compiles
// to the same bytes, and every pack the game reads decompiles and compiles back exactly.
// The check of a pack, which the level editor runs on every text, stays inside them too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "board/chunk.h"
#include "board/readfile.h"
#include "check.h"
#include "textpack.h"

// Compiles the decompiled text of bytes; it must give bytes back, and its text again.
static void roundTrip(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    if (!textpack::decompile(bytes.data(), bytes.size(), text)) std::abort();
    textpack::Compiled again = textpack::compile(text);
    if (!again.errors.empty() || again.bytes != bytes) std::abort();
    std::string textAgain;
    if (!textpack::decompile(again.bytes.data(), again.bytes.size(), textAgain) ||
        textAgain != text)
        std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    textpack::Compiled pack =
        textpack::compile(std::string_view(reinterpret_cast<const char*>(bytes), size));
    if (pack.errors.empty()) roundTrip(pack.bytes);
    check::Report report =
        check::checkText(std::string_view(reinterpret_cast<const char*>(bytes), size));
    if (report.compiled != pack.errors.empty()) std::abort();
    if (size <= kMaxFileSize && packIsWellFormed(bytes, size))
        roundTrip(std::vector<std::uint8_t>(bytes, bytes + size));
    return 0;
}
