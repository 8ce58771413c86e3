// What the benchmarks that time frames in their own process share: the cost of one step on
// two clocks, and the minimum and median of a measure over repetitions.
#pragma once

#include <time.h>

// Processor time of the whole process (Mesa rasterises on threads of its own) and wall time,
// in milliseconds.
struct Cost {
    double cpu, wall;
};

// The two clocks' readings, in seconds, at the start of a step.
struct CostStart {
    double cpu, wall;
};

CostStart StartCost();
// Adds the time since `start`, in milliseconds, divided by `share`, to *cost.
void AddCost(const CostStart& start, int share, Cost* cost);

// Prints "min M  median D" of the n values in v (which it sorts), each followed by `unit`.
void PrintSpread(const char* what, double* v, int n, const char* unit);

// The spread of value(runs[r]) over the n repetitions, printed as PrintSpread does; `scratch`
// holds n values.
template <class Run, class Value>
void PrintSpreadOf(const char* what, const char* unit, const Run* runs, int n, double* scratch,
                   Value value) {
    for (int r = 0; r < n; ++r)
        scratch[r] = value(runs[r]);
    PrintSpread(what, scratch, n, unit);
}
