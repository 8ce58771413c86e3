// The signal engine: a small graph of integer signals that drive the animation, with its
// own deterministic random generator.
#pragma once

#include <cstdint>

#include "settings/settings.h"

enum SignalKind : int32_t {
    Constant = 1,
    Bounce = 2,
    Wrap = 3,
    PhaseCounter = 4,
    RandomPhaseCounter = 5,
    Ramp = 6,
    DrivenWrap = 7,
    DelayLine = 8,
    Selector = 9,
};

struct Signal;

// Payloads by kind. Every Signal has the size of the largest, the delay line's ring.
struct ConstantData {
    int32_t value;
};
struct MovingData { // Bounce and Wrap
    int32_t low, high, step, value;
};
struct PhaseCounterData {
    int32_t period, counter, phase;
};
struct RandomPhaseCounterData {
    int32_t minPeriod, maxPeriod, counter, period, phase;
};
struct RampData {
    Signal* base;
    Signal* slope;
};
struct DrivenWrapData {
    int32_t low, high;
    Signal* driver;
    int32_t value;
};
struct DelayLineData {
    Signal* input;
    int32_t offset;
    int32_t slots[kMaxCount];
};
struct SelectorData {
    Signal* selector;
    Signal* choices[4];
};

struct Signal {
    SignalKind kind;
    Signal* next;
    union {
        ConstantData constant;
        MovingData moving;
        PhaseCounterData phaseCounter;
        RandomPhaseCounterData randomPhaseCounter;
        RampData ramp;
        DrivenWrapData drivenWrap;
        DelayLineData delayLine;
        SelectorData selector;
    };
};

// Every Signal in creation order; `tail` is the link the next one is attached to.
struct SignalChain {
    Signal* first;
    Signal** tail;
};

// The engine's module state. Records come from one block per graph, so a frame never
// allocates and releasing a graph is one free.
struct SignalEngine {
    uint32_t randomState; // 1 at start, never reseeded
    SignalChain chain;
    Signal* block;
    int32_t blockCapacity;
    int32_t blockUsed;
    // The element count of the current graph, fixed when its room is reserved: the delay
    // lines' rings hold that many slots, whatever the settings say later.
    int32_t count;
};

extern SignalEngine signalEngine;

int32_t NextRandom();
int32_t RandomInRange(int32_t lo, int32_t hi);

// Releases the current graph and obtains room for `capacity` new Signals of a chain of
// `count` elements (1..kMaxCount). Returns non-zero on success; on failure the chain is empty
// and every creation yields null.
int ReserveSignals(int32_t capacity, int32_t count);
// Releases every Signal and empties the chain.
void ReleaseSignals();

Signal* CreateSignal(SignalKind kind);
Signal* CreateConstant(int32_t value);
Signal* CreateBounce(int32_t low, int32_t high, int32_t step);
Signal* CreateWrap(int32_t low, int32_t high, int32_t step);
Signal* CreateRandomPhaseCounter(int32_t minPeriod, int32_t maxPeriod);
Signal* CreateDrivenWrap(int32_t low, int32_t high, Signal* driver);
Signal* CreateRamp(Signal* base, Signal* slope);
Signal* CreateDelayLine(Signal* input);
Signal* CreateSelector(Signal* selector, Signal* choice0, Signal* choice1, Signal* choice2,
                       Signal* choice3);

// The value of `signal` (null counts as 0) for element i; changes nothing.
int32_t EvaluateSignal(const Signal* signal, int32_t i);
// The values of `signal` for the elements first..first+n-1, as EvaluateSignal gives them one
// by one, written to out[0..n-1]. A frame evaluates whole rows like this because walking the
// graph once per element costs more than the trigonometry. Ramps and selectors keep partial
// rows in `scratch`, which has room for `scratchRows` rows of n values; where that runs
// out, the rest of the graph is evaluated element by element.
void EvaluateSignalRow(const Signal* signal, int32_t first, int32_t n, int32_t* out,
                       int32_t* scratch, int32_t scratchRows);
// Advances every Signal of the chain by one frame, oldest first.
void StepSignalChain();
