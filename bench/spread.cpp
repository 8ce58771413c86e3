// The benchmarks' clocks and spreads.
#include "bench/spread.h"

#include <algorithm>
#include <cstdio>

static double Seconds(clockid_t clock) {
    timespec t = {};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

CostStart StartCost() {
    return CostStart{Seconds(CLOCK_PROCESS_CPUTIME_ID), Seconds(CLOCK_MONOTONIC)};
}

void AddCost(const CostStart& start, int share, Cost* cost) {
    cost->cpu += (Seconds(CLOCK_PROCESS_CPUTIME_ID) - start.cpu) * 1e3 / share;
    cost->wall += (Seconds(CLOCK_MONOTONIC) - start.wall) * 1e3 / share;
}

void PrintSpread(const char* what, double* v, int n, const char* unit) {
    std::sort(v, v + n);
    const double median = n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
    std::printf("  %-34s min %7.3f%s  median %7.3f%s\n", what, v[0], unit, median, unit);
}
