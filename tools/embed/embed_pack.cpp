// tarvo-embed-pack: compiles a text pack into a C++ header that holds its bytes, so that
// the plug-in carries the built-in pack without a parser.
//   tarvo-embed-pack PACK.txt HEADER.h NAME
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "textpack.h"

int main(int argc, char** argv) {
    // A wrong argument count exits with 2, unlike read, compile or write failures, which exit with
    // 1.
    if (argc != 4) {
        std::fputs("usage: tarvo-embed-pack PACK.txt HEADER.h NAME\n", stderr);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "tarvo-embed-pack: %s: cannot be read\n", argv[1]);
        return 1;
    }
    // Binary mode reads the file byte for byte, so the compiled pack sees its line endings
    // unchanged.
    std::string text(std::istreambuf_iterator<char>(in), {});
    textpack::Compiled pack = textpack::compile(text);
    // Every error is printed before the exit, not just the first one.
    for (const textpack::Diagnostic& d : pack.errors)
        std::fprintf(stderr, "%s\n", textpack::diagnosticLine(argv[1], d, "error").c_str());
    if (!pack.errors.empty()) return 1;

    std::ostringstream header;
    header << "// Made from " << argv[1] << " by tarvo-embed-pack at build time; edit that file.\n"
           << "#pragma once\n\n#include <cstdint>\n\n"
           << "inline constexpr std::uint8_t " << argv[3] << "[] = {";
    for (std::size_t i = 0; i < pack.bytes.size(); ++i) {
        // Writes 16 bytes per line. The int() cast makes a byte print as a number rather than a
        // character. std::hex stays set, so each byte is an unpadded hex value such as 0x5.
        header << (i % 16 == 0 ? "\n   " : "") << " 0x" << std::hex << int(pack.bytes[i]) << ",";
    }
    header << "\n};\n";
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << header.str();
    // Closing before the check makes a failed flush show in the stream's state.
    out.close();
    if (!out) {
        std::fprintf(stderr, "tarvo-embed-pack: %s: cannot be written\n", argv[2]);
        return 1;
    }
    return 0;
}
