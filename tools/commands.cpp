/*
 * Keeps the table of tarvo-pack commands and two helpers that the commands share. fail prints a
 * message with the tool's prefix to standard error and yields exit status 1. parseMapNumber checks
 * the value given to --map.
 */
#include "commands.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

const std::vector<Command>& commands() {
    // The table is built once, on the first call, and the returned reference stays valid for the
    // rest of the run.
    static const std::vector<Command> all = {
        {"info", kInfoHelp, runInfo},
        {"export", kExportHelp, runExport},
        {"sim", kSimHelp, runSim},
        {"render", kRenderHelp, runRender},
        {"compile", kCompileHelp, runCompile},
        {"decompile", kDecompileHelp, runDecompile},
        {"check", kCheckHelp, runCheck},
        {"verify", kVerifyHelp, runVerify},
        {"solve", kSolveHelp, runSolve},
        {"import", kImportHelp, runImport},
        {"generate", kGenerateHelp, runGenerate},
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
    // Always returning 1 lets a caller write "return fail(...)" as its exit status.
    return 1;
}

bool parseMapNumber(const std::string& text, long& number) {
    // Spaces around the number are allowed, on either side alike; nothing else is.
    std::size_t first = text.find_first_not_of(' ');
    std::size_t last = text.find_last_not_of(' ');
    // Text that is empty or all spaces gives empty digits, which are invalid. " 12 " becomes "12",
    // but "1 2" keeps its inner space and fails the digit check.
    std::string digits = first == std::string::npos ? "" : text.substr(first, last - first + 1);
    bool valid = !digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos;
    // An invalid text is set to -1 so that one range check reports every bad input. strtol
    // saturates a very long run of digits at LONG_MAX, which the check then rejects.
    number = valid ? std::strtol(digits.c_str(), nullptr, 10) : -1;
    if (number < 0 || number > 255) {
        fail("--map takes a number from 0 to 255, not '%s'", text.c_str());
        return false;
    }
    return true;
}
