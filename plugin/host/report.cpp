/*
 * Forwards each report to vfprintf, picking the stream at every call, so reportStream may change
 * between reports.
 */
#include "host/report.h"

#include <cstdarg>

std::FILE* reportStream = nullptr;

void report(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(reportStream != nullptr ? reportStream : stdout, format, args);
    va_end(args);
}
