#include "packfile.h"

#include <cstdio>
#include <sys/stat.h>

#include "board/pack.h"

bool usePack(const std::string& pack) {
    if (pack == "builtin") {
        selectBuiltinPack();
        getGamefile_Info();
        return true;
    }
    struct stat st {};
    if (stat(pack.c_str(), &st) != 0) {
        std::fprintf(stderr, "tarvo-pack: %s: no such file\n", pack.c_str());
        return false;
    }
    if (readGamefile(pack.c_str()) != 0) {
        std::fprintf(stderr,
                     "tarvo-pack: %s: not a usable pack (empty, over 32767 bytes, broken "
                     "chunks, unreadable, or a path over 79 characters)\n",
                     pack.c_str());
        return false;
    }
    return true;
}
