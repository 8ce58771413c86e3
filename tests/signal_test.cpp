// Tests of the signal engine: the generator, creation draws, evaluation and stepping.
#include <gtest/gtest.h>

#include "scene/signal.h"

namespace {

// Each test starts with a fresh generator and an empty chain with room for 16 Signals of a
// chain of 40 elements.
class SignalEngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        signalEngine.randomState = 1;
        ASSERT_NE(ReserveSignals(16, 40), 0);
    }
    void TearDown() override { ReleaseSignals(); }
};

// A Signal made by hand, outside the chain, for evaluation cases.
Signal MakeConstant(int32_t value) {
    Signal s{};
    s.kind = Constant;
    s.constant.value = value;
    return s;
}

TEST_F(SignalEngineTest, GeneratorStartsWithTheKnownDraws) {
    EXPECT_EQ(NextRandom(), 41);
    EXPECT_EQ(NextRandom(), 18467);
    EXPECT_EQ(NextRandom(), 6334);
    EXPECT_EQ(NextRandom(), 26500);
}

TEST_F(SignalEngineTest, RandomInRange) {
    struct Case {
        int32_t lo, hi, expected;
        bool draws;
    } cases[] = {
        {5, 5, 5, false},     // a single value draws nothing
        {6, 5, 6, false},     // hi = lo - 1 counts as empty
        {0, 3, 41 % 4, true}, // the draw modulo the width
        {0, 36000, 41, true}, // wider than a draw: the draw itself
        {-10, 10, -10 + 41 % 21, true},
        {INT32_MIN, INT32_MAX, INT32_MIN, false}, // the width wraps to 0: taken as empty
    };
    for (const Case& c : cases) {
        signalEngine.randomState = 1;
        EXPECT_EQ(RandomInRange(c.lo, c.hi), c.expected) << c.lo << ".." << c.hi;
        EXPECT_EQ(signalEngine.randomState != 1, c.draws) << c.lo << ".." << c.hi;
    }
}

TEST_F(SignalEngineTest, RandomInRangeNeverExceedsTheLargestDraw) {
    for (int k = 0; k < 5000; ++k) {
        const int32_t v = RandomInRange(0, 36000);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 32767);
    }
}

TEST_F(SignalEngineTest, CreationDrawsStartValuesOnTheStepGrid) {
    Signal* bounce = CreateBounce(-2000, 2000, 20);
    ASSERT_NE(bounce, nullptr);
    EXPECT_EQ(bounce->kind, Bounce);
    EXPECT_EQ(EvaluateSignal(bounce, 0), -1180); // -2000 + 20 * 41
    EXPECT_EQ(bounce->moving.step, 20);

    Signal* wrap = CreateWrap(0, 36000, -8); // draw 18467 over n - 1 = 4499
    EXPECT_EQ(EvaluateSignal(wrap, 7), 8 * (18467 % 4500));
    EXPECT_EQ(wrap->moving.step, -8);

    const uint32_t before = signalEngine.randomState;
    Signal* narrow = CreateBounce(0, 15, 10); // n = 1: no draw, starts at low
    EXPECT_EQ(EvaluateSignal(narrow, 0), 0);
    EXPECT_EQ(signalEngine.randomState, before);

    Signal* driven = CreateDrivenWrap(100, 200, nullptr); // draw 6334 over 101 values
    EXPECT_EQ(EvaluateSignal(driven, 0), 100 + 6334 % 101);

    Signal* counter = CreateRandomPhaseCounter(300, 600); // period first, then phase
    EXPECT_EQ(counter->randomPhaseCounter.period, 300 + 26500 % 301);
    EXPECT_EQ(counter->randomPhaseCounter.counter, 0);
    signalEngine.randomState = 1;
    for (int k = 0; k < 4; ++k)
        NextRandom();
    const int32_t fifthDraw = NextRandom();
    EXPECT_EQ(EvaluateSignal(counter, 0), fifthDraw % 4);
}

TEST_F(SignalEngineTest, ChainHoldsSignalsInCreationOrder) {
    Signal* a = CreateConstant(1);
    Signal* b = CreateRamp(a, nullptr);
    Signal* c = CreateSelector(a, b, nullptr, nullptr, nullptr);
    EXPECT_EQ(signalEngine.chain.first, a);
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(b->next, c);
    EXPECT_EQ(c->next, nullptr);
}

TEST_F(SignalEngineTest, FailedCreationAppendsAndDrawsNothing) {
    ReleaseSignals();
    ASSERT_NE(ReserveSignals(1, 40), 0);
    ASSERT_NE(CreateConstant(3), nullptr);
    const uint32_t before = signalEngine.randomState;
    EXPECT_EQ(CreateBounce(0, 100, 1), nullptr);
    EXPECT_EQ(CreateWrap(0, 100, 1), nullptr);
    EXPECT_EQ(CreateRandomPhaseCounter(1, 9), nullptr);
    EXPECT_EQ(CreateDrivenWrap(0, 100, nullptr), nullptr);
    EXPECT_EQ(CreateDelayLine(nullptr), nullptr);
    EXPECT_EQ(signalEngine.randomState, before);
    EXPECT_EQ(signalEngine.chain.first->next, nullptr);
    StepSignalChain();

    ReleaseSignals();
    EXPECT_EQ(signalEngine.chain.first, nullptr);
    EXPECT_EQ(CreateConstant(1), nullptr);
}

// The delay lines' rings hold the count given at the reservation, so a count the rings cannot
// hold is refused there and leaves an empty chain in which every creation fails.
TEST_F(SignalEngineTest, ReservationTakesTheElementCountOfTheGraph) {
    const struct {
        int32_t capacity, count;
        bool reserved;
    } cases[] = {{4, 1, true},   {4, 300, true},  {4, 0, false},
                 {4, -1, false}, {4, 301, false}, {0, 40, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(ReserveSignals(c.capacity, c.count) != 0, c.reserved)
            << c.capacity << " of " << c.count;
        EXPECT_EQ(CreateConstant(1) != nullptr, c.reserved) << c.capacity << " of " << c.count;
    }

    // A ring of one slot shows every element the newest value; one of 300 the value recorded
    // i steps earlier for element i.
    for (int32_t count : {1, 300}) {
        ASSERT_NE(ReserveSignals(4, count), 0);
        Signal* input = CreateConstant(0);
        Signal* line = CreateDelayLine(input);
        for (int32_t k = 1; k <= 2 * count; ++k) {
            input->constant.value = k;
            StepSignalChain();
        }
        for (int32_t i : {0, count / 2, count - 1})
            EXPECT_EQ(EvaluateSignal(line, i), 2 * count - i) << "count " << count << " i " << i;
    }
}

TEST_F(SignalEngineTest, BounceTurnsOnlyAfterOvershooting) {
    struct Case {
        int32_t low, high, step, value, nextValue, nextStep;
    } cases[] = {
        {-2000, 2000, -20, -1980, -2000, -20}, // reaching the bound does not turn
        {-2000, 2000, -20, -2000, -1980, 20},  // overshooting reflects and turns
        {200, 1000, 15, 990, 995, -15},        {200, 1000, 15, 1000, 985, -15},
        {200, 1000, -15, 500, 485, -15},
    };
    for (const Case& c : cases) {
        signalEngine.chain.first = nullptr;
        signalEngine.chain.tail = &signalEngine.chain.first;
        signalEngine.blockUsed = 0;
        Signal* s = CreateBounce(c.low, c.high, c.step);
        s->moving.value = c.value;
        StepSignalChain();
        EXPECT_EQ(s->moving.value, c.nextValue) << "from " << c.value;
        EXPECT_EQ(s->moving.step, c.nextStep) << "from " << c.value;
    }
}

TEST_F(SignalEngineTest, WrapAndDrivenWrapStayWithinTheirBounds) {
    struct Case {
        SignalKind kind;
        int32_t high, step, value, next;
    } cases[] = {
        {Wrap, 36000, -8, 4, 35996},           {Wrap, 36000, -8, 8, 0},
        {Wrap, 36000, -8, 0, 35992},           {Wrap, 3600, 32, 3584, 16},
        {Wrap, 3600, 32, 3568, 3600},          {DrivenWrap, 36000, 25, 35990, 15},
        {DrivenWrap, 36000, 25, 35975, 36000}, {DrivenWrap, 36000, -25, 10, 35985},
        {DrivenWrap, 36000, 80000, 0, 8000}, // a driver wider than the span wraps repeatedly
    };
    for (const Case& c : cases) {
        signalEngine.chain.first = nullptr;
        signalEngine.chain.tail = &signalEngine.chain.first;
        signalEngine.blockUsed = 0;
        Signal* s = nullptr;
        if (c.kind == Wrap) {
            s = CreateWrap(0, c.high, c.step);
            s->moving.value = c.value;
        } else {
            Signal* driver = CreateConstant(c.step);
            s = CreateDrivenWrap(0, c.high, driver);
            s->drivenWrap.value = c.value;
        }
        StepSignalChain();
        EXPECT_EQ(EvaluateSignal(s, 0), c.next) << "kind " << c.kind << " from " << c.value;
        if (c.kind == Wrap) {
            EXPECT_EQ(s->moving.step, c.step);
        }
    }
}

TEST_F(SignalEngineTest, RandomPhaseCounterChangesOnItsPeriodAndDrawsAFreshOne) {
    Signal* s = CreateRandomPhaseCounter(150, 150);
    s->randomPhaseCounter.phase = 3;
    for (int k = 1; k < 150; ++k) {
        StepSignalChain();
        ASSERT_EQ(EvaluateSignal(s, 0), 3) << "step " << k;
    }
    s->randomPhaseCounter.maxPeriod = 300; // the next period is drawn from 150..300
    const uint32_t before = signalEngine.randomState;
    StepSignalChain();
    EXPECT_EQ(EvaluateSignal(s, 0), 0); // phase 3 is followed by 0
    EXPECT_EQ(s->randomPhaseCounter.counter, 0);
    signalEngine.randomState = before;
    const int32_t expectedPeriod = 150 + NextRandom() % 151;
    EXPECT_EQ(s->randomPhaseCounter.period, expectedPeriod);
}

TEST_F(SignalEngineTest, PhaseCounterCyclesWithAFixedPeriod) {
    Signal* s = CreateSignal(PhaseCounter);
    s->phaseCounter = {2, 0, 2};
    const int32_t expected[] = {2, 2, 3, 3, 0, 0, 1, 1, 2};
    const uint32_t before = signalEngine.randomState;
    for (int32_t phase : expected) {
        EXPECT_EQ(EvaluateSignal(s, 5), phase);
        StepSignalChain();
    }
    EXPECT_EQ(signalEngine.randomState, before);
}

TEST_F(SignalEngineTest, DelayLineShowsEachElementAnEarlierInput) {
    Signal* input = CreateConstant(7);
    Signal* line = CreateDelayLine(input);
    for (int32_t i = 0; i < 40; ++i)
        ASSERT_EQ(EvaluateSignal(line, i), 7);

    input->constant.value = 8;
    StepSignalChain();
    EXPECT_EQ(EvaluateSignal(line, 0), 8);
    for (int32_t i = 1; i < 40; ++i)
        ASSERT_EQ(EvaluateSignal(line, i), 7) << i;

    // After k steps element i sees the value recorded i steps earlier.
    for (int32_t k = 2; k <= 45; ++k) {
        input->constant.value = 100 + k;
        StepSignalChain();
    }
    for (int32_t i = 0; i < 40; ++i)
        EXPECT_EQ(EvaluateSignal(line, i), 145 - i);
}

TEST_F(SignalEngineTest, DelayLineRecordsItsInputAfterTheInputsOwnStep) {
    Signal* wrap = CreateWrap(0, 100, 1);
    wrap->moving.value = 10;
    Signal* line = CreateDelayLine(wrap);
    Signal* nullInput = CreateDelayLine(nullptr);
    StepSignalChain();
    EXPECT_EQ(EvaluateSignal(line, 0), 11);
    EXPECT_EQ(EvaluateSignal(line, 1), 10);
    EXPECT_EQ(EvaluateSignal(nullInput, 0), 0);
}

TEST_F(SignalEngineTest, SelectorRampAndNullReferences) {
    Signal c0 = MakeConstant(10), c1 = MakeConstant(11), c3 = MakeConstant(13);
    Signal pick = MakeConstant(5);
    Signal* sel = CreateSelector(&pick, &c0, &c1, nullptr, &c3);
    const struct {
        int32_t selector, expected;
    } cases[] = {{5, 11}, {4, 10}, {2, 0}, {3, 13}, {-1, 13}, {INT32_MIN, 10}};
    for (const auto& c : cases) {
        pick.constant.value = c.selector;
        EXPECT_EQ(EvaluateSignal(sel, 0), c.expected) << "selector " << c.selector;
    }

    // A selector whose choice is another selector hands over to it.
    Signal* outer = CreateSelector(&c0, sel, nullptr, nullptr, nullptr);
    pick.constant.value = 3;
    c0.constant.value = 0;
    EXPECT_EQ(EvaluateSignal(outer, 0), 13);

    Signal base = MakeConstant(-1000), slope = MakeConstant(50);
    Signal* ramp = CreateRamp(&base, &slope);
    EXPECT_EQ(EvaluateSignal(ramp, 3), -850);
    EXPECT_EQ(EvaluateSignal(CreateRamp(nullptr, &slope), 3), 150);
    EXPECT_EQ(EvaluateSignal(CreateRamp(&base, nullptr), 3), -1000);
    slope.constant.value = INT32_MAX; // wraps around in 32 bits instead of faulting
    EXPECT_EQ(EvaluateSignal(ramp, 2), static_cast<int32_t>(0xFFFFFFFEu - 1000u));

    for (int32_t i : {0, 1, 299})
        EXPECT_EQ(EvaluateSignal(nullptr, i), 0);
}

TEST_F(SignalEngineTest, RowEvaluationAgreesWithElementEvaluation) {
    ReleaseSignals();
    ASSERT_NE(ReserveSignals(32, 40), 0);
    // A graph with every kind, nested ramps and selectors, and delay lines whose elements
    // see different values, stepped through several frames.
    Signal* phase = CreateRandomPhaseCounter(2, 5);
    Signal* delayedPhase = CreateDelayLine(phase);
    Signal* rising = CreateWrap(0, 3600, 37);
    Signal* delayedRising = CreateDelayLine(rising);
    Signal* bounce = CreateBounce(-500, 500, 45);
    Signal* delayedBounce = CreateDelayLine(bounce);
    Signal* driven = CreateDrivenWrap(0, 36000, delayedBounce);
    Signal* counter = CreateSignal(PhaseCounter);
    counter->phaseCounter = {3, 0, 1};
    Signal* inner = CreateSelector(delayedPhase, delayedRising, nullptr, counter, driven);
    Signal* ramp = CreateRamp(inner, delayedBounce);
    Signal* outer = CreateSelector(delayedPhase, ramp, inner, CreateConstant(-7), delayedRising);
    Signal* top = CreateRamp(outer, CreateRamp(delayedPhase, CreateConstant(3)));
    // Ramps with a base the same for every element, with and without such a slope, and a
    // selector whose picks hold for longer stretches of the chain and change in either bit.
    Signal* turning = CreateRamp(driven, delayedBounce);
    Signal* column = CreateRamp(CreateConstant(-1000), CreateConstant(50));
    Signal* slowPhase = CreateRandomPhaseCounter(9, 20);
    Signal* shuffled = CreateSelector(slowPhase, CreateConstant(0), CreateConstant(2),
                                      CreateConstant(1), CreateConstant(3));
    Signal* slow =
        CreateSelector(CreateDelayLine(shuffled), delayedRising, delayedBounce, counter, nullptr);
    const Signal* roots[] = {top,     outer,  inner,   ramp,   delayedPhase,
                             nullptr, driven, turning, column, slow};

    int32_t row[40], scratch[8 * 40];
    const struct { int32_t first, n; } ranges[] = {{0, 40}, {0, 17}, {23, 17}, {39, 1}, {5, 35}};
    for (int frame = 0; frame < 60; ++frame) {
        for (const Signal* root : roots) {
            for (int32_t rows : {0, 1, 2, 3, 8}) {
                for (const auto& r : ranges) {
                    EvaluateSignalRow(root, r.first, r.n, row, scratch, rows);
                    for (int32_t i = 0; i < r.n; ++i)
                        ASSERT_EQ(row[i], EvaluateSignal(root, r.first + i))
                            << "frame " << frame << " rows " << rows << " first " << r.first
                            << " i " << i;
                }
            }
        }
        StepSignalChain();
    }
}

} // namespace
