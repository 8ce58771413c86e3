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

// What the four roots yielded for one element at the last fill, kept for tracing.
struct RootValues {
    int32_t angle, radius, height, hue;
};

// The current ElementTable is `elements[0..count-1]`; both arrays are null while the scene
// is empty (before the first build, or when a build could not obtain its memory).
struct Scene {
    Element* elements;
    RootValues* roots;
    int32_t count;
    Signal* angleRoot;
    Signal* radiusRoot;
    Signal* heightRoot;
    Signal* hueRoot;
};

extern Scene scene;

// Replaces the graphs and the table for the current `settings.count`, then advances once.
void BuildScene();
// Fills the table from the roots, then steps the signal chain. Does nothing when empty.
void AdvanceScene();
// Releases the graphs and the table; the scene is empty afterwards.
void ReleaseScene();
