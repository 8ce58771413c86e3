// The scene model: the 39 signals of the four graphs and the per-frame fill of the table.
#include "scene/scene.h"

#include <cmath>
#include <new>

Scene scene = {};

// The graphs of one build: every Signal that BuildScene creates.
static constexpr int32_t kSignalsPerBuild = 39;

// Hundredths of a degree to radians, with pi taken as 3.14159265.
static constexpr double kAngleScale = 3.14159265 / 18000;
// One unit of the 0..3600 colour circle per 1200 is a full colour component.
static constexpr double kHueScale = 1.0 / 1200;

void ReleaseScene() {
    ReleaseSignals();
    delete[] scene.elements;
    delete[] scene.angleValues;
    scene = Scene{};
}

// Rows 1..18: the angle graph; returns angleRoot.
static Signal* CreateAngleGraph() {
    Signal* bounce = CreateBounce(-2000, 2000, 20);
    Signal* slope3 = CreateDelayLine(bounce);
    Signal* slope2 = CreateWrap(0, 36000, 4);
    Signal* falling = CreateWrap(0, 36000, -8);
    Signal* slope1 = CreateDelayLine(falling);
    Signal* rising = CreateWrap(0, 36000, 10);
    Signal* slope0 = CreateDelayLine(rising);
    Signal* slopePhase = CreateRandomPhaseCounter(300, 600);
    Signal* slopeSelector = CreateDelayLine(slopePhase);
    Signal* slope = CreateSelector(slopeSelector, slope0, slope1, slope2, slope3);
    Signal* speed3 = CreateConstant(100);
    Signal* speed2 = CreateConstant(50);
    Signal* speed1 = CreateConstant(75);
    Signal* speed0 = CreateConstant(25);
    Signal* speedSelector = CreateRandomPhaseCounter(300, 600);
    Signal* speed = CreateSelector(speedSelector, speed0, speed1, speed2, speed3);
    Signal* base = CreateDrivenWrap(0, 36000, speed);
    return CreateRamp(base, slope);
}

// Rows 19..25: the radius graph; returns radiusRoot.
static Signal* CreateRadiusGraph() {
    Signal* choice3 = CreateBounce(-1000, 1000, -20);
    Signal* choice2 = CreateBounce(400, 1000, 10);
    Signal* choice1 = CreateBounce(200, 1000, -15);
    Signal* choice0 = CreateBounce(-1000, 1000, 10);
    Signal* selector = CreateRandomPhaseCounter(250, 500);
    Signal* radius = CreateSelector(selector, choice0, choice1, choice2, choice3);
    return CreateDelayLine(radius);
}

// Rows 26..28: the height column; returns heightRoot.
static Signal* CreateHeightGraph(int32_t count) {
    Signal* slope = CreateConstant(2000 / count);
    Signal* base = CreateConstant(-1000);
    return CreateRamp(base, slope);
}

// Rows 29..39: the hue graph; returns hueRoot.
static Signal* CreateHueGraph() {
    Signal* wrap3 = CreateWrap(0, 3600, 7);
    Signal* choice3 = CreateDelayLine(wrap3);
    Signal* wrap2 = CreateWrap(0, 3600, 17);
    Signal* choice2 = CreateDelayLine(wrap2);
    Signal* wrap1 = CreateWrap(0, 3600, 32);
    Signal* choice1 = CreateDelayLine(wrap1);
    Signal* wrap0 = CreateWrap(0, 3600, 13);
    Signal* choice0 = CreateDelayLine(wrap0);
    Signal* phase = CreateRandomPhaseCounter(150, 300);
    Signal* selector = CreateDelayLine(phase);
    return CreateSelector(selector, choice0, choice1, choice2, choice3);
}

void BuildScene() {
    ReleaseScene();
    const int32_t count = settings.count;
    if (count < 1 || count > kMaxCount) return;
    scene.elements = new (std::nothrow) Element[count];
    int32_t* rows = new (std::nothrow) int32_t[(4 + kSceneScratchRows) * count];
    scene.angleValues = rows;
    if (!scene.elements || !rows) {
        ReleaseScene();
        return;
    }
    scene.radiusValues = rows + count;
    scene.heightValues = rows + 2 * count;
    scene.hueValues = rows + 3 * count;
    scene.scratch = rows + 4 * count;
    scene.count = count;
    // A failed reservation leaves every root null: the chain then sits still at zero.
    ReserveSignals(kSignalsPerBuild, count);
    scene.angleRoot = CreateAngleGraph();
    scene.radiusRoot = CreateRadiusGraph();
    scene.heightRoot = CreateHeightGraph(count);
    scene.hueRoot = CreateHueGraph();
    AdvanceScene();
}

// The colour circle runs blue (0), red (1200), green (2400) and back to blue (3600); each
// component is a ramp of 1200 steps. Selects instead of branches: hues change from element
// to element, so branches would mostly be guessed wrong.
static void FillColour(Element& e, int32_t u) {
    const double h = u;
    const bool low = u < 1200, middle = !low && u < 2400;
    const double red = low ? h : middle ? 2400 - h : 0;
    const double green = low ? 0 : middle ? h - 1200 : 3600 - h;
    const double blue = low ? 1200 - h : middle ? 0 : h - 2400;
    e.red = static_cast<float>(red * kHueScale);
    e.green = static_cast<float>(green * kHueScale);
    e.blue = static_cast<float>(blue * kHueScale);
    e.alpha = 1.0f;
}

void AdvanceScene() {
    if (!scene.elements) return;
    const int32_t n = scene.count;
    EvaluateSignalRow(scene.angleRoot, 0, n, scene.angleValues, scene.scratch, kSceneScratchRows);
    EvaluateSignalRow(scene.radiusRoot, 0, n, scene.radiusValues, scene.scratch, kSceneScratchRows);
    EvaluateSignalRow(scene.heightRoot, 0, n, scene.heightValues, scene.scratch, kSceneScratchRows);
    EvaluateSignalRow(scene.hueRoot, 0, n, scene.hueValues, scene.scratch, kSceneScratchRows);
    // Local copies: the trigonometry is a call the compiler cannot see into, after which it
    // would otherwise load every pointer of the scene again.
    Element* elements = scene.elements;
    const int32_t* angles = scene.angleValues;
    const int32_t* radii = scene.radiusValues;
    const int32_t* heights = scene.heightValues;
    const int32_t* hues = scene.hueValues;
    for (int32_t i = 0; i < n; ++i) {
        Element& e = elements[i];
        const float angle = static_cast<float>(angles[i] * kAngleScale);
        const float radius = static_cast<float>(radii[i] * 0.001);
        e.x = static_cast<float>(std::cos(static_cast<double>(angle)) * radius);
        e.y = static_cast<float>(std::sin(static_cast<double>(angle)) * radius);
        e.z = static_cast<float>(heights[i] * 0.001);
        e.halfSize = 0.11f;
        e.twist = 0.0f;
        FillColour(e, hues[i]);
    }
    StepSignalChain();
}
