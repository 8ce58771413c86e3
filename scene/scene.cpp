// The scene model: the 39 signals of the four graphs and the per-frame fill of the table.
#include "scene/scene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

// The hue circle runs 0..kHueCircle: blue at both ends, red at a third, green at two thirds.
static constexpr int32_t kHueCircle = 3600;
static constexpr int32_t kHueRed = kHueCircle / 3;
static constexpr int32_t kHueGreen = 2 * kHueCircle / 3;

// A colour as the table holds it, the four floats that go to OpenGL together.
struct Colour {
    float red, green, blue, alpha;
};

// Rows of scratch for the graph walk: each selector holds one row of picks while its choices
// fill the runs of the row; no graph of a build nests two selectors.
static constexpr int32_t kSceneScratchRows = 1;

// What a frame computes on its way to the table, a row of kMaxCount per quantity, so that one
// allocation per build holds it all and the frame's loops run over plain arrays.
struct SceneRows {
    // What the four roots yielded for each element at the last fill.
    int32_t angleValues[kMaxCount];
    int32_t radiusValues[kMaxCount];
    int32_t heightValues[kMaxCount];
    int32_t hueValues[kMaxCount];
    int32_t scratch[kSceneScratchRows * kMaxCount]; // partial rows of the graph walk
    // The angles and radii in the single precision that the trigonometry takes.
    float angles[kMaxCount];        // radians
    float radii[kMaxCount];         // scene units
    Colour colours[kHueCircle + 1]; // the colour of every hue on the circle
};

Scene scene = {};

// The graphs of one build: every Signal that BuildScene creates.
static constexpr int32_t kSignalsPerBuild = 39;

// Angles are in hundredths of a degree; to radians with pi taken as 3.14159265.
static constexpr int32_t kFullTurn = 36000;
static constexpr double kAngleScale = 3.14159265 / (kFullTurn / 2);
// A third of the circle is a full colour component.
static constexpr double kHueScale = 1.0 / kHueRed;

void ReleaseScene() {
    ReleaseSignals();
    delete[] scene.elements;
    delete scene.rows;
    scene = Scene{};
}

// The four graphs are created one Signal at a time, in a fixed order, and the graphs in the
// order angle, radius, height, hue: creation draws random numbers, so this order is what makes
// every run with the same count show the same animation. (That is also why no creation is
// nested in another call's arguments, whose order of evaluation the language leaves open.)

// The angle: a base that turns the whole chain at one of four speeds, plus the element's
// index times a slope, the angle between neighbours, picked from four signals by a phase
// that travels along the chain through a delay line. Returns angleRoot.
static Signal* CreateAngleGraph() {
    Signal* bounce = CreateBounce(-2000, 2000, 20);
    Signal* slope3 = CreateDelayLine(bounce);
    Signal* slope2 = CreateWrap(0, kFullTurn, 4);
    Signal* falling = CreateWrap(0, kFullTurn, -8);
    Signal* slope1 = CreateDelayLine(falling);
    Signal* rising = CreateWrap(0, kFullTurn, 10);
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
    Signal* base = CreateDrivenWrap(0, kFullTurn, speed);
    return CreateRamp(base, slope);
}

// The radius: one of four bouncing signals, picked by a phase, seen through a delay line, so
// that element i shows the radius element 0 had i frames earlier. Returns radiusRoot.
static Signal* CreateRadiusGraph() {
    Signal* choice3 = CreateBounce(-1000, 1000, -20);
    Signal* choice2 = CreateBounce(400, 1000, 10);
    Signal* choice1 = CreateBounce(200, 1000, -15);
    Signal* choice0 = CreateBounce(-1000, 1000, 10);
    Signal* selector = CreateRandomPhaseCounter(250, 500);
    Signal* radius = CreateSelector(selector, choice0, choice1, choice2, choice3);
    return CreateDelayLine(radius);
}

// The height: a straight column from -1 upwards, its step fixed by the count of the build.
// Returns heightRoot.
static Signal* CreateHeightGraph(int32_t count) {
    Signal* slope = CreateConstant(2000 / count);
    Signal* base = CreateConstant(-1000);
    return CreateRamp(base, slope);
}

// The hue: one of four hues circling at their own speeds, each through a delay line, picked
// by a phase that travels along the chain too. Returns hueRoot.
static Signal* CreateHueGraph() {
    Signal* wrap3 = CreateWrap(0, kHueCircle, 7);
    Signal* choice3 = CreateDelayLine(wrap3);
    Signal* wrap2 = CreateWrap(0, kHueCircle, 17);
    Signal* choice2 = CreateDelayLine(wrap2);
    Signal* wrap1 = CreateWrap(0, kHueCircle, 32);
    Signal* choice1 = CreateDelayLine(wrap1);
    Signal* wrap0 = CreateWrap(0, kHueCircle, 13);
    Signal* choice0 = CreateDelayLine(wrap0);
    Signal* phase = CreateRandomPhaseCounter(150, 300);
    Signal* selector = CreateDelayLine(phase);
    return CreateSelector(selector, choice0, choice1, choice2, choice3);
}

// The colour of hue u: each component is a ramp of a third of the circle up to its colour's
// place and one down after it.
static Colour HueColour(int32_t u) {
    const double h = u;
    Colour c;
    if (u < kHueRed) {
        c.red = static_cast<float>(h * kHueScale);
        c.green = 0.0f;
        c.blue = static_cast<float>((kHueRed - h) * kHueScale);
    } else if (u < kHueGreen) {
        c.red = static_cast<float>((kHueGreen - h) * kHueScale);
        c.green = static_cast<float>((h - kHueRed) * kHueScale);
        c.blue = 0.0f;
    } else {
        c.red = 0.0f;
        c.green = static_cast<float>((kHueCircle - h) * kHueScale);
        c.blue = static_cast<float>((h - kHueGreen) * kHueScale);
    }
    c.alpha = 1.0f;
    return c;
}

// What cannot change within a build is written once per build: the colour of every hue, and
// the fields of the table that come from the height column, made of constants alone, or are
// the same for every element.
static void FillFixedFields() {
    SceneRows& rows = *scene.rows;
    for (int32_t u = 0; u <= kHueCircle; ++u)
        rows.colours[u] = HueColour(u);
    EvaluateSignalRow(scene.heightRoot, 0, scene.count, rows.heightValues, rows.scratch,
                      kSceneScratchRows);
    for (int32_t i = 0; i < scene.count; ++i) {
        Element& e = scene.elements[i];
        e.z = static_cast<float>(rows.heightValues[i] * 0.001);
        e.halfSize = 0.11f;
        e.twist = 0.0f;
    }
}

void BuildScene() {
    ReleaseScene();
    const int32_t count = settings.count;
    if (count < 1 || count > kMaxCount) return;
    scene.elements = new (std::nothrow) Element[count];
    scene.rows = new (std::nothrow) SceneRows();
    if (!scene.elements || !scene.rows) {
        ReleaseScene();
        return;
    }
    scene.count = count;
    scene.angleValues = scene.rows->angleValues;
    scene.radiusValues = scene.rows->radiusValues;
    scene.heightValues = scene.rows->heightValues;
    scene.hueValues = scene.rows->hueValues;
    // A failed reservation leaves every root null: the chain then sits still at zero.
    ReserveSignals(kSignalsPerBuild, count);
    scene.angleRoot = CreateAngleGraph();
    scene.radiusRoot = CreateRadiusGraph();
    scene.heightRoot = CreateHeightGraph(count);
    scene.hueRoot = CreateHueGraph();
    FillFixedFields();
    AdvanceScene();
}

// Angles and radii in the single precision that the trigonometry takes.
static void ConvertPositions(SceneRows& rows, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        rows.angles[i] = static_cast<float>(rows.angleValues[i] * kAngleScale);
        rows.radii[i] = static_cast<float>(rows.radiusValues[i] * 0.001);
    }
}

void AdvanceScene() {
    if (!scene.elements) return;
    SceneRows& rows = *scene.rows;
    const int32_t n = scene.count;
    EvaluateSignalRow(scene.angleRoot, 0, n, rows.angleValues, rows.scratch, kSceneScratchRows);
    EvaluateSignalRow(scene.radiusRoot, 0, n, rows.radiusValues, rows.scratch, kSceneScratchRows);
    EvaluateSignalRow(scene.hueRoot, 0, n, rows.hueValues, rows.scratch, kSceneScratchRows);
    ConvertPositions(rows, n);
    // The table is written in one pass around the trigonometry, whose latency leaves room for
    // the rest. Local copies of the pointers: the trigonometry is a call the compiler cannot
    // see into, after which it would otherwise load them again.
    Element* elements = scene.elements;
    const float* angles = rows.angles;
    const float* radii = rows.radii;
    const int32_t* hues = rows.hueValues;
    const Colour* colours = rows.colours;
    for (int32_t i = 0; i < n; ++i) {
        Element& e = elements[i];
        const double angle = angles[i];
        const float radius = radii[i];
        e.x = static_cast<float>(std::cos(angle) * radius);
        e.y = static_cast<float>(std::sin(angle) * radius);
        // The hue graph keeps to the circle; a hue off it takes the colour of the nearer end.
        const Colour& c = colours[std::min(std::max(hues[i], 0), kHueCircle)];
        e.red = c.red;
        e.green = c.green;
        e.blue = c.blue;
        e.alpha = c.alpha;
    }
    StepSignalChain();
}
