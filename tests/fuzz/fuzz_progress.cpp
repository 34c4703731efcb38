// Any bytes as a progress text: the saved path fits packPath and is one line,
// NUL-terminated.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "files/progress.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    SavedProgress saved = parseStatText(reinterpret_cast<const char*>(bytes), size);
    std::size_t length = strnlen(saved.packPath, sizeof saved.packPath);
    if (length == sizeof saved.packPath) std::abort();
    if (std::memchr(saved.packPath, '\n', length) != nullptr) std::abort();
    if (std::memchr(saved.packPath, '\r', length) != nullptr) std::abort();
    return 0;
}
