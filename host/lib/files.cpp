// The receiver's file system as the game sees it: every path the game opens or lists is
// taken under the receiver root, a relative one from the root itself.
#include <dlfcn.h>
#include <fcntl.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string_view>

#include "hostlib.h"
#include "internal.h"
#include "interpose.h"

namespace host {
namespace {

// The load address of the plug-in's object; fromGame compares each caller's object against it, and
// while it is null every caller counts as the game's.
std::atomic<const void*> gameBase{nullptr}; // load address of the plug-in, null for none
std::atomic<bool> faultsSet{false};
FileFaults faults;
// Calls counted since setFileFaults; fileFault increments it before comparing, so the first
// counted call is 1 and a failCall of 0 never matches.
std::uint64_t counted = 0;
std::uint64_t written = 0;

// _Exit skips atexit handlers and stdio flushing, so the process ends as if killed.
[[noreturn]] void stopProcess() { std::_Exit(kStoppedByFault); }

std::mutex rootLock;
std::string root;
// Two slots per thread so that a call taking two paths, such as rename, can map both without the
// second overwriting the first.
thread_local std::array<std::string, 2> mapped;

} // namespace

bool setGameCode(const void* address) {
    if (address == nullptr) {
        gameBase = nullptr;
        return true;
    }
    Dl_info info{};
    // When dladdr finds no object, gameBase keeps its previous value.
    if (dladdr(address, &info) == 0 || info.dli_fbase == nullptr) return false;
    gameBase = info.dli_fbase;
    return true;
}

void setRoot(const std::string& dir) {
    std::lock_guard<std::mutex> guard(rootLock);
    root = dir;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
}

void detail::resetFiles() {
    gameBase = nullptr;
    setRoot("");
    // setFileFaults sets faultsSet, so it must be cleared afterwards for counting to stop.
    setFileFaults(FileFaults{});
    faultsSet = false;
}

void setFileFaults(const FileFaults& planned) {
    faults = planned;
    counted = 0;
    written = 0;
    faultsSet = true;
}

std::uint64_t fileCalls() { return counted; }
std::uint64_t bytesWritten() { return written; }

bool detail::countingFiles() { return faultsSet; }

// Whether a call of this name counts towards the faults' failCall.
static bool counts(const char* name) {
    if (faults.call == nullptr) return true;
    while (*name == '_') ++name;
    // Leading underscores are stripped first: with call "open", "__open_2" becomes "open_2" and
    // matches, "open64" matches, but "openat" does not.
    std::string_view family = name, wanted = faults.call;
    return family.substr(0, wanted.size()) == wanted &&
           (family.size() == wanted.size() || family.substr(wanted.size()) == "64" ||
            family.substr(wanted.size()) == "_2");
}

int detail::fileFault(const char* name) {
    if (!faultsSet || !counts(name)) return 0;
    if (++counted != faults.failCall) return 0;
    if (faults.stop) stopProcess();
    return faults.error;
}

int detail::plannedWrite(unsigned long count, unsigned long& allowed, bool& stopAfter) {
    allowed = count;
    stopAfter = false;
    if (int error = fileFault("write")) return error;
    // Example: writeBytes 10, written 6, count 8 gives allowed 4 and stopAfter taken from
    // faults.stop; the default UINT64_MAX never limits.
    if (count <= faults.writeBytes - written) return 0;
    allowed = static_cast<unsigned long>(faults.writeBytes - written);
    if (allowed > 0) {
        stopAfter = faults.stop;
        return 0;
    }
    if (faults.stop) stopProcess();
    return faults.error;
}

void detail::wrote(long bytes, bool stop) {
    // A failed write returns a negative count, which adds nothing.
    if (bytes > 0) written += static_cast<std::uint64_t>(bytes);
    if (stop) stopProcess();
}

bool detail::fromGame(const void* caller) {
    const void* base = gameBase;
    if (base == nullptr) return true;
    Dl_info info{};
    return dladdr(caller, &info) != 0 && info.dli_fbase == base;
}

const char* detail::mapPath(const char* path, int slot) {
    std::lock_guard<std::mutex> guard(rootLock);
    // An empty root or an empty path is returned unchanged.
    if (root.empty() || path[0] == '\0') return path;
    std::string& out = mapped[slot & 1];
    out = root;
    // The path's parts, with "." dropped and ".." going up no further than the root.
    std::size_t kept = out.size();
    const char* p = path;
    while (*p != '\0') {
        while (*p == '/') ++p;
        const char* end = p;
        while (*end != '\0' && *end != '/') ++end;
        std::string_view part(p, std::size_t(end - p));
        if (part == "..") {
            std::size_t slash = out.rfind('/');
            // ".." removes the last part only while out is longer than the root itself, so root
            // "/r" and path "../a" give "/r/a".
            if (out.size() > kept && slash != std::string::npos && slash >= kept) out.resize(slash);
        } else if (!part.empty() && part != ".") {
            if (out.empty() || out.back() != '/') out += '/';
            out.append(part);
        }
        p = end;
    }
    // A path that ends in "/" names a directory: keep the slash.
    std::size_t length = std::char_traits<char>::length(path);
    if (length > 0 && path[length - 1] == '/' && out.back() != '/') out += '/';
    return out.c_str();
}

bool detail::openTakesMode(int flags) {
    // O_TMPFILE includes the O_DIRECTORY bit, so all of its bits are required; in these cases open
    // takes a mode argument.
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

} // namespace host
