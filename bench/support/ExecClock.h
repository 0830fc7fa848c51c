#pragma once
// The time from the exec of a measured program to a moment in it: rexbench_measure puts the
// steady clock's reading at the fork in REXBENCH_EXEC_NS, and the program says when it got
// there ("first_present_seconds 0.123" on standard error), so that teardown is not counted.
#include <time.h>

#include <cstdio>
#include <cstdlib>

inline void ReportSinceExec(const char* what) {
    const char* start = std::getenv("REXBENCH_EXEC_NS");
    if (start == nullptr) return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const double nanoseconds = static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
    std::fprintf(stderr, "%s %.6f\n", what, (nanoseconds - std::strtod(start, nullptr)) / 1e9);
}
