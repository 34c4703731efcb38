// Writing a result file whole or not at all.
#pragma once

#include <cstddef>
#include <string>

// Writes size bytes to path: into a new file beside it, renamed over path once complete,
// so that path holds either its old content or the whole new one. False, with the
// reason in error, when that fails; nothing is left behind then.
bool writeWholeFile(const std::string& path, const void* bytes, std::size_t size,
                    std::string& error);
