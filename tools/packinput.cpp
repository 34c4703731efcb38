#include "packinput.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

#include "board/pack.h"
#include "packfile.h"

bool isTextPack(const std::string& name) {
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0;
}

bool readTextFile(const std::string& path, std::string& text) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        std::fprintf(stderr, "tarvo-pack: %s: no such file\n", path.c_str());
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        std::fprintf(stderr, "tarvo-pack: %s: not a regular file\n", path.c_str());
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (in) text.assign(std::istreambuf_iterator<char>(in), {});
    if (!in || in.bad()) {
        std::fprintf(stderr, "tarvo-pack: %s: cannot be read\n", path.c_str());
        return false;
    }
    return true;
}

bool readPackInput(const std::string& name, PackInput& input) {
    input = PackInput{};
    input.name = name;
    if (isTextPack(name)) {
        input.text = true;
        std::string text;
        if (!readTextFile(name, text)) return false;
        textpack::Compiled compiled = textpack::compile(text);
        for (const textpack::Diagnostic& d : compiled.errors)
            std::fprintf(stderr, "%s\n", textpack::diagnosticLine(name, d, "error").c_str());
        if (!compiled.errors.empty()) return false;
        input.bytes = std::move(compiled.bytes);
        input.maps = std::move(compiled.maps);
        return true;
    }
    // The game reports the pack it reads on standard output; here that is for results.
    std::fflush(stdout);
    int saved = dup(1);
    if (saved >= 0) dup2(2, 1);
    bool used = usePack(name);
    std::fflush(stdout);
    if (saved >= 0) {
        dup2(saved, 1);
        close(saved);
    }
    if (!used) return false;
    input.bytes.assign(data, data + dataSize);
    return true;
}

void useInput(const PackInput& input) {
    data = input.bytes.data();
    dataSize = input.bytes.size();
    getGamefile_Info();
}

std::vector<textpack::MapSource> mapsOf(const PackInput& input) {
    if (input.text) return input.maps;
    std::vector<textpack::MapSource> maps;
    Chunk chunk{};
    for (std::size_t at = 0;
         chunkAt(input.bytes.data(), input.bytes.size(), at, chunk) && chunk.type != kChunkEnd;
         at = chunk.next) {
        if (chunk.type != kChunkMap) continue;
        textpack::MapSource map;
        map.number = chunk.length >= 1 ? chunk.payload[0] : -1;
        maps.push_back(map);
    }
    return maps;
}
