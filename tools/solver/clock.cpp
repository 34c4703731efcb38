/*
 * Reads monotonic wall time or process CPU time, in seconds, as one double.
 */
#include "solver/clock.h"

#include <ctime>

double SolveClock::read(bool processor) {
    timespec now{};
    clock_gettime(processor ? CLOCK_PROCESS_CPUTIME_ID : CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}
