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

// The current ElementTable is `elements[0..count-1]`; every array is null while the scene is
// empty (before the first build, or when a build could not obtain its memory).
struct Scene {
    Element* elements;
    int32_t count;
    // What the four roots yielded for each element at the last fill, one row per root.
    int32_t* angleValues;
    int32_t* radiusValues;
    int32_t* heightValues;
    int32_t* hueValues;
    int32_t* scratch; // partial rows of the graph walk, kSceneScratchRows of them
    Signal* angleRoot;
    Signal* radiusRoot;
    Signal* heightRoot;
    Signal* hueRoot;
};

// Rows of scratch for the graph walk: each selector holds one row of picks while its choices
// fill the runs of the row; no graph of a build nests two selectors.
constexpr int32_t kSceneScratchRows = 1;

extern Scene scene;

// Replaces the graphs and the table for the current `settings.count`, then advances once.
void BuildScene();
// Fills the table from the roots, then steps the signal chain. Does nothing when empty.
void AdvanceScene();
// Releases the graphs and the table; the scene is empty afterwards.
void ReleaseScene();
