// Tests of the scene model: the graphs of a build, the fill of the element table, rebuilds,
// failed allocations and the absence of allocations per frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "scene/scene.h"
#include "tests/allocation_hook.h"

namespace {

class SceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ReleaseScene();
        signalEngine.randomState = 1;
        settings = kDefaultSettings;
    }
    void TearDown() override {
        failAllocationsAfter = -1;
        ReleaseScene();
        settings = kDefaultSettings;
    }
};

// The Signal created row-th (from 1) by the build, found through the chain's creation order.
const Signal* Row(int row) {
    const Signal* s = signalEngine.chain.first;
    for (int k = 1; k < row && s; ++k)
        s = s->next;
    return s;
}

// Constant signals that tests put in the scene's root slots in place of the built graphs.
// They are not locals, since the scene outlives every test; TearDown's ReleaseScene forgets
// them with the rest of the scene.
Signal hueStandIn, angleStandIn, radiusStandIn;

Signal* ConstantSignal(Signal& s, int32_t value) {
    s = Signal{};
    s.kind = Constant;
    s.constant.value = value;
    return &s;
}

int ChainLength() {
    int n = 0;
    for (const Signal* s = signalEngine.chain.first; s; s = s->next)
        ++n;
    return n;
}

TEST_F(SceneTest, FirstBuildForty) {
    BuildScene();
    ASSERT_EQ(scene.count, 40);
    ASSERT_EQ(ChainLength(), 39);

    // The start values of every random row, seen after the one step that ends the build.
    const struct {
        int row;
        int32_t value;
    } moving[] = {
        {1, -1180 + 20}, {3, 1868 + 4},   {4, 14672 - 8},  {6, 13000 + 10}, {17, 26962 + 50},
        {19, 280 - 20},  {20, 450 + 10},  {21, 230 - 15},  {22, -190 + 10}, {29, 3437 + 7},
        {31, 697 + 17},  {33, 2240 + 32}, {35, 1755 + 13},
    };
    for (const auto& m : moving)
        EXPECT_EQ(EvaluateSignal(Row(m.row), 0), m.value) << m.row;
    const struct {
        int row;
        int32_t period, phase;
    } counters[] = {{8, 506, 0}, {15, 340, 2}, {23, 260, 1}, {37, 150, 3}};
    for (const auto& c : counters) {
        ASSERT_EQ(Row(c.row)->kind, RandomPhaseCounter) << c.row;
        EXPECT_EQ(Row(c.row)->randomPhaseCounter.period, c.period) << c.row;
        EXPECT_EQ(Row(c.row)->randomPhaseCounter.phase, c.phase) << c.row;
        EXPECT_EQ(Row(c.row)->randomPhaseCounter.counter, 1) << c.row;
    }
    EXPECT_EQ(scene.angleRoot, Row(18));
    EXPECT_EQ(scene.radiusRoot, Row(25));
    EXPECT_EQ(scene.heightRoot, Row(28));
    EXPECT_EQ(scene.hueRoot, Row(39));

    // A build draws 21 numbers, and its one step draws none.
    uint32_t state = 1;
    for (int k = 0; k < 21; ++k)
        state = state * 214013u + 2531011u;
    EXPECT_EQ(signalEngine.randomState, state);

    EXPECT_EQ(scene.angleValues[0], 26962);
    EXPECT_EQ(scene.radiusValues[0], 230);
    EXPECT_EQ(scene.heightValues[0], -1000);
    EXPECT_EQ(scene.hueValues[0], 3437);
    const Element& e0 = scene.elements[0];
    EXPECT_NEAR(e0.x, -0.0015254, 5e-8);
    EXPECT_NEAR(e0.y, -0.2299950, 5e-8);
    EXPECT_EQ(e0.z, -1.0f);
    EXPECT_EQ(e0.red, 0.0f);
    EXPECT_NEAR(e0.green, 0.1358333, 5e-8);
    EXPECT_NEAR(e0.blue, 0.8641667, 5e-8);
    EXPECT_EQ(e0.alpha, 1.0f);
    EXPECT_EQ(scene.angleValues[1], 39962);
    const Element& e1 = scene.elements[1];
    EXPECT_NEAR(e1.x, 0.1771669, 5e-8);
    EXPECT_NEAR(e1.y, 0.1466694, 5e-8);
    EXPECT_EQ(e1.z, -0.95f);
    EXPECT_EQ(e1.green, e0.green);
    EXPECT_EQ(e1.blue, e0.blue);
    for (int32_t i = 0; i < 40; ++i) {
        EXPECT_EQ(scene.elements[i].halfSize, 0.11f);
        EXPECT_EQ(scene.elements[i].twist, 0.0f);
    }
}

TEST_F(SceneTest, HeightsStandInAColumnFromMinusOne) {
    const struct {
        int32_t count;
        float top;
    } cases[] = {{40, 0.95f}, {300, 0.794f}, {7, 0.71f}, {5, 0.6f}, {1, -1.0f}};
    for (const auto& c : cases) {
        settings.count = c.count;
        BuildScene();
        ASSERT_EQ(scene.count, c.count);
        const int32_t step = 2000 / c.count;
        for (int32_t i = 0; i < c.count; ++i) {
            ASSERT_EQ(scene.heightValues[i], -1000 + i * step);
            ASSERT_EQ(scene.elements[i].z, static_cast<float>((-1000 + i * step) * 0.001));
        }
        EXPECT_EQ(scene.elements[c.count - 1].z, c.top) << "count " << c.count;
    }
}

TEST_F(SceneTest, HueBecomesColour) {
    BuildScene();
    scene.hueRoot = ConstantSignal(hueStandIn, 0);
    const struct {
        int32_t hue;
        float red, green, blue;
    } cases[] = {
        {0, 0, 0, 1},
        {600, 0.5f, 0, 0.5f},
        {1200, 1, 0, 0},
        {1800, 0.5f, 0.5f, 0},
        {2400, 0, 1, 0},
        {3000, 0, 0.5f, 0.5f},
        {3600, 0, 0, 1},
        {1199, 1199 / 1200.0f, 0, 1 / 1200.0f},
        {2399, 1 / 1200.0f, 1199 / 1200.0f, 0},
        // The hue graph never leaves the circle; a hue off it is shown as the nearer end.
        {-1, 0, 0, 1},
        {3601, 0, 0, 1},
        {INT32_MIN, 0, 0, 1},
        {INT32_MAX, 0, 0, 1},
    };
    for (const auto& c : cases) {
        hueStandIn.constant.value = c.hue;
        AdvanceScene();
        const Element& e = scene.elements[3];
        EXPECT_FLOAT_EQ(e.red, c.red) << c.hue;
        EXPECT_FLOAT_EQ(e.green, c.green) << c.hue;
        EXPECT_FLOAT_EQ(e.blue, c.blue) << c.hue;
        EXPECT_EQ(e.alpha, 1.0f);
    }
}

TEST_F(SceneTest, AngleIsRoundedToSinglePrecisionBeforeTheCosine) {
    BuildScene();
    scene.angleRoot = ConstantSignal(angleStandIn, 9000);
    scene.radiusRoot = ConstantSignal(radiusStandIn, 1000);
    AdvanceScene();
    EXPECT_EQ(scene.elements[0].y, 1.0f);
    EXPECT_NEAR(scene.elements[0].x, -4.37e-8, 0.01e-8);

    // The scale from hundredths of a degree is 3.14159265 / 18000 in double precision.
    angleStandIn.constant.value = 1;
    AdvanceScene();
    EXPECT_EQ(scene.elements[0].x, static_cast<float>(std::cos(static_cast<double>(
                                       static_cast<float>(0.00017453292500000002)))));
}

// The new graphs start from the generator's state at the rebuild: they are the graphs that a
// first build from that state makes, not those of the first build again.
TEST_F(SceneTest, RebuildReplacesTheGraphsAndTheTable) {
    BuildScene();
    int32_t firstAngles[40];
    std::memcpy(firstAngles, scene.angleValues, sizeof firstAngles);
    for (int f = 0; f < 10; ++f)
        AdvanceScene();
    const uint32_t stateAtRebuild = signalEngine.randomState;
    BuildScene();
    EXPECT_EQ(ChainLength(), 39);
    ASSERT_EQ(scene.count, 40);
    EXPECT_EQ(scene.heightValues[0], -1000);
    int32_t rebuiltAngles[40];
    std::memcpy(rebuiltAngles, scene.angleValues, sizeof rebuiltAngles);
    Element rebuilt[40];
    std::memcpy(rebuilt, scene.elements, sizeof rebuilt);
    EXPECT_NE(std::memcmp(rebuiltAngles, firstAngles, sizeof firstAngles), 0);

    ReleaseScene();
    signalEngine.randomState = stateAtRebuild;
    BuildScene();
    ASSERT_EQ(scene.count, 40);
    EXPECT_EQ(std::memcmp(scene.angleValues, rebuiltAngles, sizeof rebuiltAngles), 0);
    EXPECT_EQ(std::memcmp(scene.elements, rebuilt, sizeof rebuilt), 0);
}

TEST_F(SceneTest, SameBuildsGiveTheSameTables) {
    settings.count = 17;
    BuildScene();
    for (int f = 0; f < 500; ++f)
        AdvanceScene();
    Element first[17];
    for (int i = 0; i < 17; ++i)
        first[i] = scene.elements[i];

    signalEngine.randomState = 1;
    BuildScene();
    for (int f = 0; f < 500; ++f)
        AdvanceScene();
    for (int i = 0; i < 17; ++i) {
        EXPECT_EQ(scene.elements[i].x, first[i].x);
        EXPECT_EQ(scene.elements[i].y, first[i].y);
        EXPECT_EQ(scene.elements[i].blue, first[i].blue);
    }
}

// The scene draws the chain it was built for: a count changed after the build (a reload of
// the settings, say) waits for the next build and changes nothing of the frames before it.
TEST_F(SceneTest, FramesKeepTheCountOfTheBuild) {
    constexpr int kFrames = 400;
    BuildScene();
    for (int f = 0; f < kFrames; ++f)
        AdvanceScene();
    Element expected[40];
    std::memcpy(expected, scene.elements, sizeof expected);
    const uint32_t expectedState = signalEngine.randomState;

    for (int32_t changed : {0, 1000, 1, 300}) {
        signalEngine.randomState = 1;
        settings.count = 40;
        BuildScene();
        settings.count = changed;
        for (int f = 0; f < kFrames; ++f)
            AdvanceScene();
        ASSERT_EQ(scene.count, 40) << "count " << changed;
        EXPECT_EQ(std::memcmp(scene.elements, expected, sizeof expected), 0) << "count " << changed;
        EXPECT_EQ(signalEngine.randomState, expectedState) << "count " << changed;
    }
}

TEST_F(SceneTest, FramesAllocateNothingAndReleaseFreesTheBuild) {
    settings.count = 300;
    CountAllocations(true);
    const long before = allocations;
    BuildScene();
    const long perBuild = allocations - before;
    EXPECT_GT(perBuild, 0);
    EXPECT_LE(perBuild, 3); // the table, the rows of root values and one block of Signals
    for (int f = 0; f < 2000; ++f)
        AdvanceScene();
    EXPECT_EQ(allocations - before, perBuild);
}

TEST_F(SceneTest, MissingTableLeavesTheSceneEmpty) {
    for (long fail : {0L, 1L}) {
        failAllocationsAfter = fail;
        const uint32_t before = signalEngine.randomState;
        BuildScene();
        failAllocationsAfter = -1;
        EXPECT_EQ(scene.elements, nullptr);
        EXPECT_EQ(scene.count, 0);
        EXPECT_EQ(signalEngine.chain.first, nullptr);
        EXPECT_EQ(signalEngine.randomState, before);
        AdvanceScene();
        EXPECT_EQ(scene.elements, nullptr);
    }
}

TEST_F(SceneTest, MissingSignalsLeaveEveryElementAtZero) {
    failAllocationsAfter = 2; // the table and root values, not the Signals
    BuildScene();
    failAllocationsAfter = -1;
    ASSERT_EQ(scene.count, 40);
    EXPECT_EQ(signalEngine.randomState, 1u);
    for (int f = 0; f < 3; ++f)
        AdvanceScene();
    for (int32_t i = 0; i < 40; ++i) {
        const Element& e = scene.elements[i];
        EXPECT_EQ(e.x, 0.0f);
        EXPECT_EQ(e.y, 0.0f);
        EXPECT_EQ(e.z, 0.0f);
        EXPECT_EQ(e.blue, 1.0f); // hue 0 is blue
    }
}

TEST_F(SceneTest, CountOutsideTheLimitsBuildsNothing) {
    for (int32_t count : {0, -5, 301}) {
        settings.count = count;
        BuildScene();
        EXPECT_EQ(scene.elements, nullptr) << count;
        AdvanceScene();
    }
}

} // namespace
