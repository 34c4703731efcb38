// Any bytes as a configuration text: the pack directory always fits its field and
// ends with "/", and the background is black or the TV picture.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "files/config.h"
#include "host/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    parseConfigText(reinterpret_cast<const char*>(bytes), size);
    std::size_t length = strnlen(settings.GamefilePath, sizeof settings.GamefilePath);
    if (length == 0 || length == sizeof settings.GamefilePath ||
        settings.GamefilePath[length - 1] != '/') {
        std::abort();
    }
    if (settings.backgroundIndex > 1) std::abort();
    return 0;
}
