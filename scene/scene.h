// The scene model: four signal graphs turned, frame after frame, into the table of element
// positions and colours that the renderer draws.
#pragma once

#include <cstdint>

#include "scene/signal.h"

// One square of the chain. The four colour fields are adjacent, so they go to OpenGL as one
// four-float colour.
struct Element {
    float x, y, z;
    float halfSize;
    float twist;
    float red, green, blue, alpha;
};

// The rows a frame computes on its way to the table (private to the scene model).
struct SceneRows;

// The current ElementTable is `elements[0..count-1]`; every pointer is null while the scene is
// empty (before the first build, or when a build could not obtain its memory). The value
// pointers lead into `rows`.
struct Scene {
    Element* elements;
    int32_t count;
    SceneRows* rows;
    const int32_t* angleValues;
    const int32_t* radiusValues;
    const int32_t* heightValues;
    const int32_t* hueValues;
    Signal* angleRoot;
    Signal* radiusRoot;
    Signal* heightRoot;
    Signal* hueRoot;
};

extern Scene scene;

// Replaces the graphs and the table for the current `settings.count`, then advances once.
void BuildScene();
// Fills the table from the roots, then steps the signal chain. Does nothing when empty. The
// scene keeps the count it was built with; a change of `settings.count` waits for a build.
void AdvanceScene();
// Releases the graphs and the table; the scene is empty afterwards.
void ReleaseScene();
