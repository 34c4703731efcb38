/*
 * Writes a result file through a temporary file made by mkstemp beside the target. It gives the
 * file the permissions the umask allows, writes every byte, closes it, and renames it over the
 * target. After any failure the temporary file is removed.
 */
#include "outfile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

bool writeWholeFile(const std::string& path, const void* bytes, std::size_t size,
                    std::string& error) {
    std::string temp = path + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    // mkstemp makes the file for its owner alone; a result file is made as any other.
    mode_t mask = umask(0);
    umask(mask);
    bool ok = fchmod(fd, 0666 & ~mask) == 0;
    const auto* p = static_cast<const char*>(bytes);
    // write may take fewer bytes than asked, so the loop goes on from where it stopped. An
    // interrupted call is tried again, and a result of 0 counts as a failure.
    for (std::size_t done = 0; ok && done < size;) {
        ssize_t wrote = write(fd, p + done, size - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0)
            ok = false;
        else
            done += std::size_t(wrote);
    }
    if (!ok) error = std::strerror(errno);
    // close can report a write error that came late, so its result is checked too.
    if (close(fd) != 0 && ok) {
        error = std::strerror(errno);
        ok = false;
    }
    // The temporary file is in the same folder as path, so rename replaces path in one step.
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        error = std::strerror(errno);
        ok = false;
    }
    if (!ok) unlink(temp.c_str());
    return ok;
}
