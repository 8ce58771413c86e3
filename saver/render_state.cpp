// The saver window's render state and its releases: each handle is released in one place,
// and teardown puts them in the one order that serves both modes.
#include "saver/render_state.h"

RenderState renderState = {};

static void ReleasePalette() {
    RenderState& s = renderState;
    if (!s.palette) return;
    SelectPalette(s.windowDc, s.previousPalette, TRUE);
    DeleteObject(s.palette);
    s.palette = nullptr;
    s.previousPalette = nullptr;
}

void ReleaseWindowDc(HWND window) {
    if (!renderState.windowDc) return;
    ReleaseDC(window, renderState.windowDc);
    renderState.windowDc = nullptr;
}

void ReleaseGlContext() {
    if (!renderState.glContext) return;
    wglDeleteContext(renderState.glContext);
    renderState.glContext = nullptr;
}

void ReleaseOffscreen() {
    RenderState& s = renderState;
    if (s.memoryDc) {
        if (s.dibSection) SelectObject(s.memoryDc, s.previousBitmap);
        DeleteDC(s.memoryDc);
        s.memoryDc = nullptr;
    }
    s.previousBitmap = nullptr;
    if (s.dibSection) {
        DeleteObject(s.dibSection);
        s.dibSection = nullptr;
    }
}

void ReleaseRenderState(HWND window) {
    ReleasePalette();
    ReleaseWindowDc(window);
    // Neither the memory device context nor the context may be current when it is deleted.
    wglMakeCurrent(nullptr, nullptr);
    ReleaseOffscreen();
    ReleaseGlContext();
}
