// The C library calls of the game that the host takes over: the sleep (select on no
// descriptors), which the virtual clock or the window's event loop serves, every call
// that takes a path, which is taken under the receiver root, and the file calls that
// tests make fail (setFileFaults). The definitions here come before the C library's in
// the process, so the plug-in binds them by name; each passes the call on unchanged
// unless it comes from the game.
#include <dlfcn.h>
#include <sys/select.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdarg>

#include "interpose.h"

using namespace host::detail;

namespace {

// The next definition of a call after ours: the C library's, or a sanitizer's.
template <class Function> Function next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

#define TARVO_NEXT(name, type)                                                                     \
    static const auto real = next<type>(name);                                                     \
    const bool game = fromGame(__builtin_return_address(0))

// The same for a call on a descriptor, which is looked at only while file calls count.
#define TARVO_NEXT_FD(name, type)                                                                  \
    static const auto real = next<type>(name);                                                     \
    const bool game = countingFiles() && fromGame(__builtin_return_address(0))

// A game's call that a planned fault fails returns failed with errno set.
#define TARVO_FAULT(name, failed)                                                                  \
    if (game) {                                                                                    \
        if (int error = fileFault(name)) {                                                         \
            errno = error;                                                                         \
            return failed;                                                                         \
        }                                                                                          \
    }

const char* path(bool game, const char* p, int slot = 0) {
    return game && p != nullptr ? mapPath(p, slot) : p;
}

} // namespace

extern "C" {

int select(int nfds, fd_set* readfds, fd_set* writefds, fd_set* exceptfds,
           struct timeval* timeout) {
    TARVO_NEXT("select", int (*)(int, fd_set*, fd_set*, fd_set*, struct timeval*));
    bool sleepOnly = nfds == 0 && readfds == nullptr && writefds == nullptr &&
                     exceptfds == nullptr && timeout != nullptr;
    if (game && sleepOnly) {
        long long micros = (long long)timeout->tv_sec * 1000000 + timeout->tv_usec;
        if (takeSleep(micros < 0 ? 0 : micros)) return 0;
    }
    return real(nfds, readfds, writefds, exceptfds, timeout);
}

#define TARVO_OPEN(name)                                                                           \
    int name(const char* p, int flags, ...) {                                                      \
        TARVO_NEXT(#name, int (*)(const char*, int, ...));                                         \
        TARVO_FAULT(#name, -1)                                                                     \
        unsigned mode = 0;                                                                         \
        if (openTakesMode(flags)) {                                                                \
            va_list args;                                                                          \
            va_start(args, flags);                                                                 \
            mode = va_arg(args, unsigned);                                                         \
            va_end(args);                                                                          \
        }                                                                                          \
        return real(path(game, p), flags, mode);                                                   \
    }
TARVO_OPEN(open)
TARVO_OPEN(open64)

#define TARVO_PATH_CALL(result, name, second)                                                      \
    result name(const char* p, second arg) {                                                       \
        TARVO_NEXT(#name, result (*)(const char*, second));                                        \
        TARVO_FAULT(#name, (result)(-1))                                                           \
        return real(path(game, p), arg);                                                           \
    }
TARVO_PATH_CALL(int, __open_2, int)
TARVO_PATH_CALL(int, __open64_2, int)
TARVO_PATH_CALL(int, creat, unsigned)
TARVO_PATH_CALL(int, creat64, unsigned)
TARVO_PATH_CALL(void*, fopen, const char*)
TARVO_PATH_CALL(void*, fopen64, const char*)
TARVO_PATH_CALL(int, stat, void*)
TARVO_PATH_CALL(int, stat64, void*)
TARVO_PATH_CALL(int, lstat, void*)
TARVO_PATH_CALL(int, lstat64, void*)
TARVO_PATH_CALL(int, access, int)
TARVO_PATH_CALL(int, mkdir, unsigned)
TARVO_PATH_CALL(int, truncate, long)

#define TARVO_PATH_ONLY(result, name)                                                              \
    result name(const char* p) {                                                                   \
        TARVO_NEXT(#name, result (*)(const char*));                                                \
        TARVO_FAULT(#name, (result)(-1))                                                           \
        return real(path(game, p));                                                                \
    }
TARVO_PATH_ONLY(void*, opendir)
TARVO_PATH_ONLY(int, unlink)
TARVO_PATH_ONLY(int, remove)
TARVO_PATH_ONLY(int, rmdir)

int rename(const char* from, const char* to) {
    TARVO_NEXT("rename", int (*)(const char*, const char*));
    TARVO_FAULT("rename", -1)
    return real(path(game, from, 0), path(game, to, 1));
}

ssize_t write(int fd, const void* buffer, size_t count) {
    TARVO_NEXT_FD("write", ssize_t (*)(int, const void*, size_t));
    if (!game) return real(fd, buffer, count);
    unsigned long allowed = 0;
    bool stopAfter = false;
    if (int error = plannedWrite(count, allowed, stopAfter)) {
        errno = error;
        return -1;
    }
    ssize_t done = real(fd, buffer, allowed);
    wrote(done, stopAfter);
    return done;
}

#define TARVO_FD_CALL(name, ...)                                                                   \
    int name(int fd __VA_OPT__(, ) __VA_ARGS__ __VA_OPT__(arg)) {                                  \
        TARVO_NEXT_FD(#name, int (*)(int __VA_OPT__(, ) __VA_ARGS__));                             \
        TARVO_FAULT(#name, -1)                                                                     \
        return real(fd __VA_OPT__(, arg));                                                         \
    }
TARVO_FD_CALL(close)
TARVO_FD_CALL(fsync)
TARVO_FD_CALL(fdatasync)
TARVO_FD_CALL(fchmod, mode_t)

} // extern "C"
