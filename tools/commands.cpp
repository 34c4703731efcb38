#include "commands.h"

#include <cstdarg>
#include <cstdio>

const std::vector<Command>& commands() {
    static const std::vector<Command> all = {
        {"info", kInfoHelp, runInfo},
        {"export", kExportHelp, runExport},
        {"sim", kSimHelp, runSim},
        {"render", kRenderHelp, runRender},
    };
    return all;
}

int fail(const char* format, ...) {
    std::fputs("tarvo-pack: ", stderr);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
    return 1;
}
