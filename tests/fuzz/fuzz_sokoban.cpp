// Any bytes as a Sokoban level file: the importer stays inside them, and a pack it makes
// compiles, one map for each level it did not skip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sokoban.h"
#include "textpack.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(bytes), size);
    textpack::Imported imported = textpack::importLevels({{"fuzz.sok", text}}, {});
    if (!imported.errors.empty()) {
        if (!imported.text.empty()) std::abort(); // no pack comes with errors
        return 0;
    }
    std::size_t maps = 0;
    for (const textpack::ImportedLevel& level : imported.levels) maps += level.map > 0;
    textpack::Compiled pack = textpack::compile(imported.text);
    if (!pack.errors.empty() || pack.maps.size() != maps) std::abort();
    return 0;
}
