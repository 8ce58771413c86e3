// The benchmarks' clocks and spreads.
#include "bench/spread.h"

#include <algorithm>
#include <cstdio>

#include "veltrine/clock.h"

// Times a step as the difference of two readings per clock and sums the shares, so 20 steps of 2
// ms with share 20 add up to 2 ms; the Cost must start at zero.
CostStart StartCost() {
    return CostStart{ReadClock(CLOCK_PROCESS_CPUTIME_ID), ReadClock(CLOCK_MONOTONIC)};
}

void AddCost(const CostStart& start, int share, Cost* cost) {
    cost->cpu += (ReadClock(CLOCK_PROCESS_CPUTIME_ID) - start.cpu) * 1e3 / share;
    cost->wall += (ReadClock(CLOCK_MONOTONIC) - start.wall) * 1e3 / share;
}

void PrintSpread(const char* what, double* v, int n, const char* unit) {
    std::sort(v, v + n);
    // For n = 4 this averages v[1] and v[2]; n must be at least 1.
    const double median = n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
    std::printf("  %-34s min %7.3f%s  median %7.3f%s\n", what, v[0], unit, median, unit);
}
