// The signal engine: creation, evaluation and stepping of the nine signal kinds.
#include "scene/signal.h"

#include <cstring>
#include <new>

SignalEngine signalEngine = {1u, {nullptr, &signalEngine.chain.first}, nullptr, 0, 0, 0};

int32_t NextRandom() {
    signalEngine.randomState = signalEngine.randomState * 214013u + 2531011u;
    return static_cast<int32_t>((signalEngine.randomState >> 16) & 0x7FFFu);
}

int32_t RandomInRange(int32_t lo, int32_t hi) {
    const uint32_t width = static_cast<uint32_t>(hi) - static_cast<uint32_t>(lo) + 1u;
    if (width <= 1u) return lo;
    const uint32_t draw = static_cast<uint32_t>(NextRandom()) % width;
    return static_cast<int32_t>(static_cast<uint32_t>(lo) + draw);
}

void ReleaseSignals() {
    delete[] signalEngine.block;
    signalEngine.block = nullptr;
    signalEngine.blockCapacity = 0;
    signalEngine.blockUsed = 0;
    signalEngine.count = 0;
    signalEngine.chain.first = nullptr;
    signalEngine.chain.tail = &signalEngine.chain.first;
}

int ReserveSignals(int32_t capacity, int32_t count) {
    ReleaseSignals();
    if (capacity <= 0 || count < 1 || count > kMaxCount) return 0;
    signalEngine.block = new (std::nothrow) Signal[capacity];
    if (!signalEngine.block) return 0;
    signalEngine.blockCapacity = capacity;
    signalEngine.count = count;
    return 1;
}

Signal* CreateSignal(SignalKind kind) {
    if (signalEngine.blockUsed >= signalEngine.blockCapacity) return nullptr;
    Signal* s = &signalEngine.block[signalEngine.blockUsed++];
    s->kind = kind;
    s->next = nullptr;
    *signalEngine.chain.tail = s;
    signalEngine.chain.tail = &s->next;
    return s;
}

Signal* CreateConstant(int32_t value) {
    Signal* s = CreateSignal(Constant);
    if (s) s->constant.value = value;
    return s;
}

// Bounce and Wrap start on the grid low, low + |step|, ... below high, drawn at random.
static Signal* CreateMoving(SignalKind kind, int32_t low, int32_t high, int32_t step) {
    Signal* s = CreateSignal(kind);
    if (!s) return nullptr;
    s->moving.low = low;
    s->moving.high = high;
    s->moving.step = step;
    const int32_t m = step < 0 ? -step : step;
    const int32_t n = m != 0 ? (high - low) / m : 0; // a zero step stays at low
    s->moving.value = low + m * RandomInRange(0, n - 1);
    return s;
}

Signal* CreateBounce(int32_t low, int32_t high, int32_t step) {
    return CreateMoving(Bounce, low, high, step);
}

Signal* CreateWrap(int32_t low, int32_t high, int32_t step) {
    return CreateMoving(Wrap, low, high, step);
}

Signal* CreateRandomPhaseCounter(int32_t minPeriod, int32_t maxPeriod) {
    Signal* s = CreateSignal(RandomPhaseCounter);
    if (!s) return nullptr;
    RandomPhaseCounterData& d = s->randomPhaseCounter;
    d.minPeriod = minPeriod;
    d.maxPeriod = maxPeriod;
    d.counter = 0;
    d.period = RandomInRange(minPeriod, maxPeriod);
    d.phase = RandomInRange(0, 3);
    return s;
}

Signal* CreateDrivenWrap(int32_t low, int32_t high, Signal* driver) {
    Signal* s = CreateSignal(DrivenWrap);
    if (!s) return nullptr;
    s->drivenWrap.low = low;
    s->drivenWrap.high = high;
    s->drivenWrap.driver = driver;
    s->drivenWrap.value = RandomInRange(low, high);
    return s;
}

Signal* CreateRamp(Signal* base, Signal* slope) {
    Signal* s = CreateSignal(Ramp);
    if (!s) return nullptr;
    s->ramp.base = base;
    s->ramp.slope = slope;
    return s;
}

Signal* CreateDelayLine(Signal* input) {
    Signal* s = CreateSignal(DelayLine);
    if (!s) return nullptr;
    const int32_t count = signalEngine.count;
    s->delayLine.input = input;
    s->delayLine.offset = count - 1;
    const int32_t start = EvaluateSignal(input, 0);
    for (int32_t k = 0; k < count; ++k)
        s->delayLine.slots[k] = start;
    return s;
}

Signal* CreateSelector(Signal* selector, Signal* choice0, Signal* choice1, Signal* choice2,
                       Signal* choice3) {
    Signal* s = CreateSignal(Selector);
    if (!s) return nullptr;
    s->selector.selector = selector;
    s->selector.choices[0] = choice0;
    s->selector.choices[1] = choice1;
    s->selector.choices[2] = choice2;
    s->selector.choices[3] = choice3;
    return s;
}

// 32-bit wrap-around arithmetic, as the animation was defined with.
static int32_t RampValue(uint32_t slope, int32_t index, uint32_t base) {
    return static_cast<int32_t>(slope * static_cast<uint32_t>(index) + base);
}

int32_t EvaluateSignal(const Signal* s, int32_t i) {
    // A Selector hands over to its choice by looping, so chains of them never nest calls.
    while (s) {
        switch (s->kind) {
        case Constant: return s->constant.value;
        case Bounce:
        case Wrap: return s->moving.value;
        case PhaseCounter: return s->phaseCounter.phase;
        case RandomPhaseCounter: return s->randomPhaseCounter.phase;
        case DrivenWrap: return s->drivenWrap.value;
        case Ramp: {
            const uint32_t slope = static_cast<uint32_t>(EvaluateSignal(s->ramp.slope, i));
            const uint32_t base = static_cast<uint32_t>(EvaluateSignal(s->ramp.base, i));
            return RampValue(slope, i, base);
        }
        case DelayLine: {
            // offset + i stays below twice the count for the chain's elements, so one
            // subtraction saves a division on the hot path.
            const int32_t count = signalEngine.count;
            int32_t k = s->delayLine.offset + i;
            if (k >= count) k -= count;
            if (k >= count) k %= count;
            return s->delayLine.slots[k];
        }
        case Selector: {
            // & 3 is the remainder for the scene's selectors (0..3) and keeps a negative
            // value in range too.
            const int32_t v = EvaluateSignal(s->selector.selector, i);
            s = s->selector.choices[v & 3];
            break;
        }
        default: return 0;
        }
    }
    return 0;
}

// Kinds whose value is the same for every element; a missing Signal is 0 for all.
static int IsUniform(const Signal* s) {
    return !s || (s->kind != DelayLine && s->kind != Ramp && s->kind != Selector);
}

// The row loops below have no branch per element, so that the compiler can run them on
// vectors; only where a run of picks ends is a short stretch gone through one by one.

static void FillRow(int32_t* out, int32_t n, int32_t value) {
    for (int32_t i = 0; i < n; ++i)
        out[i] = value;
}

// The end of the run of picks that starts at i with choice k: whole blocks first, then the
// elements of the block in which the run ends.
static int32_t RunEnd(const int32_t* picks, int32_t i, int32_t n, int32_t k) {
    constexpr int32_t kBlock = 8;
    int32_t end = i + 1;
    while (end + kBlock <= n) {
        int32_t other = 0;
        for (int32_t j = 0; j < kBlock; ++j)
            other |= (picks[end + j] ^ k) & 3;
        if (other) break;
        end += kBlock;
    }
    while (end < n && (picks[end] & 3) == k)
        ++end;
    return end;
}

void EvaluateSignalRow(const Signal* s, int32_t first, int32_t n, int32_t* out, int32_t* scratch,
                       int32_t scratchRows) {
    if (IsUniform(s)) {
        FillRow(out, n, EvaluateSignal(s, 0));
        return;
    }
    switch (s->kind) {
    case DelayLine: {
        // The ring read from the offset on is two contiguous runs of slots.
        const int32_t count = signalEngine.count;
        if (n > count || first < 0 || first >= count) break;
        int32_t start = s->delayLine.offset + first;
        if (start >= count) start -= count;
        if (start < 0 || start >= count) break;
        const int32_t head = n < count - start ? n : count - start;
        std::memcpy(out, s->delayLine.slots + start, sizeof(int32_t) * head);
        std::memcpy(out + head, s->delayLine.slots, sizeof(int32_t) * (n - head));
        return;
    }
    case Ramp: {
        // A slope that is the same for every element needs no row, nor does such a base; any
        // other slope goes straight into out, any other base into the first row of scratch.
        const Signal* slope = s->ramp.slope;
        const Signal* base = s->ramp.base;
        if (!IsUniform(base) && scratchRows < 1) break;
        const uint32_t sameBase = static_cast<uint32_t>(EvaluateSignal(base, 0));
        if (IsUniform(slope) && IsUniform(base)) {
            const uint32_t sameSlope = static_cast<uint32_t>(EvaluateSignal(slope, 0));
            for (int32_t i = 0; i < n; ++i)
                out[i] = RampValue(sameSlope, first + i, sameBase);
            return;
        }
        EvaluateSignalRow(slope, first, n, out, scratch, scratchRows);
        if (IsUniform(base)) {
            for (int32_t i = 0; i < n; ++i)
                out[i] = RampValue(static_cast<uint32_t>(out[i]), first + i, sameBase);
            return;
        }
        int32_t* bases = scratch;
        EvaluateSignalRow(base, first, n, bases, scratch + n, scratchRows - 1);
        for (int32_t i = 0; i < n; ++i)
            out[i] = RampValue(static_cast<uint32_t>(out[i]), first + i,
                               static_cast<uint32_t>(bases[i]));
        return;
    }
    case Selector: {
        // The picks come in runs along the chain (a phase travelling through a delay line),
        // so each run is filled straight from its choice.
        if (scratchRows < 1) break;
        int32_t* picks = scratch;
        EvaluateSignalRow(s->selector.selector, first, n, picks, scratch + n, scratchRows - 1);
        for (int32_t i = 0; i < n;) {
            // & 3 is the remainder for the scene's selectors (0..3) and keeps a negative value
            // in range too.
            const int32_t k = picks[i] & 3;
            const int32_t end = RunEnd(picks, i, n, k);
            EvaluateSignalRow(s->selector.choices[k], first + i, end - i, out + i, scratch + n,
                              scratchRows - 1);
            i = end;
        }
        return;
    }
    default: break;
    }
    for (int32_t i = 0; i < n; ++i)
        out[i] = EvaluateSignal(s, first + i);
}

static void StepBounce(MovingData& d) {
    d.value += d.step;
    if (d.value < d.low && d.step < 0) {
        d.step = -d.step;
        d.value = 2 * d.low - d.value;
    }
    if (d.value > d.high && d.step > 0) {
        d.step = -d.step;
        d.value = 2 * d.high - d.value;
    }
}

static void StepWrap(MovingData& d) {
    d.value += d.step;
    if (d.value < d.low && d.step < 0) d.value += d.high - d.low;
    if (d.value > d.high && d.step > 0) d.value -= d.high - d.low;
}

static void StepDrivenWrap(DrivenWrapData& d) {
    const int32_t span = d.high - d.low;
    d.value += EvaluateSignal(d.driver, 0);
    if (span <= 0) return; // an empty span could never bring the value back
    while (d.value < d.low)
        d.value += span;
    while (d.value > d.high)
        d.value -= span;
}

static void AdvancePhase(int32_t& phase) {
    phase = phase == 3 ? 0 : phase + 1;
}

void StepSignalChain() {
    for (Signal* s = signalEngine.chain.first; s; s = s->next) {
        switch (s->kind) {
        case Bounce: StepBounce(s->moving); break;
        case Wrap: StepWrap(s->moving); break;
        case PhaseCounter: {
            PhaseCounterData& d = s->phaseCounter;
            if (++d.counter >= d.period) {
                d.counter = 0;
                AdvancePhase(d.phase);
            }
            break;
        }
        case RandomPhaseCounter: {
            RandomPhaseCounterData& d = s->randomPhaseCounter;
            if (++d.counter >= d.period) {
                d.counter = 0;
                d.period = RandomInRange(d.minPeriod, d.maxPeriod);
                AdvancePhase(d.phase);
            }
            break;
        }
        case DrivenWrap: StepDrivenWrap(s->drivenWrap); break;
        case DelayLine: {
            DelayLineData& d = s->delayLine;
            if (--d.offset < 0) d.offset += signalEngine.count;
            d.slots[d.offset] = EvaluateSignal(d.input, 0);
            break;
        }
        default: break;
        }
    }
}
