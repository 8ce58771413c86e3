// The handles the one saver window holds, and the teardown that releases them in one order
// for both rendering modes.
#pragma once

#include <windows.h>

// Every handle the saver window holds; each starts null.
struct RenderState {
    HDC windowDc;             // the window's own device context (CS_OWNDC)
    HGLRC glContext;          // direct: on windowDc; bitmap: made on the first memoryDc
    HDC memoryDc;             // bitmap mode: holds dibSection
    HBITMAP dibSection;       // bitmap mode: OpenGL draws here
    HBITMAP previousBitmap;   // what memoryDc held before dibSection; never deleted
    HPALETTE palette;         // bitmap mode on 8-bit displays
    HPALETTE previousPalette; // what windowDc held before palette; never deleted
};

extern RenderState renderState;

// Releases whatever is still held, in this order: the palette (the previous one selected back
// first), the window's device context, then no OpenGL context current, the off-screen pair,
// and last the context. A set-up that failed half-way, or direct mode's own earlier release,
// leaves some members empty; those are passed over. Afterwards every member is null.
void ReleaseRenderState(HWND window);

// Steps of that teardown that other paths take on their own; each releases only what is held
// and empties what it released.
// The memory device context (its previous bitmap selected back first) and the DIB section;
// every non-empty resize of bitmap mode replaces them.
void ReleaseOffscreen();
void ReleaseGlContext();
void ReleaseWindowDc(HWND window);
