// Direct mode: a double-buffered OpenGL context on the saver window's own device context.
#include "saver/direct_gl.h"

#include "render/gl.h"
#include "render/renderer.h"
#include "saver/monitors.h"
#include "saver/pixel_format.h"
#include "saver/render_state.h"
#include "scene/scene.h"

void InitDirectGl(HWND) {
    // PFD_DRAW_TO_WINDOW is not asked for, nor any depth buffer: the frames never test depth.
    PIXELFORMATDESCRIPTOR descriptor =
        OpenGlFormatRequest(PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER, 24, 0);
    // Failures are not examined: without a format or a context the frames draw nothing and
    // the window keeps its black background.
    SetPixelFormat(renderState.windowDc, ChoosePixelFormat(renderState.windowDc, &descriptor),
                   &descriptor);
    renderState.glContext = wglCreateContext(renderState.windowDc);
    wglMakeCurrent(renderState.windowDc, renderState.glContext);
}

void ReleaseDirectGl(HWND window) {
    wglMakeCurrent(nullptr, nullptr);
    ReleaseGlContext();
    ReleaseWindowDc(window);
}

void PresentFrame(HDC windowDc) {
    DrawFrame();
    glFinish();
    SwapBuffers(windowDc);
}

static int Create(HWND window) {
    renderState.windowDc = GetDC(window);
    InitDirectGl(window);
    return 1;
}

// Nothing of the context depends on the size, and an empty client area needs no test: the
// projection keeps its previous viewport for it.
static Answer Size(HWND, LONG width, LONG height) {
    BuildScene();
    SetProjection(width, height);
    return kHandOn;
}

static void ShowFrame(HWND) {
    PresentFrame(renderState.windowDc);
}

// The picture is renewed at the next tick; direct mode has no palette of its own.
static Answer HandOnPaint(HWND) {
    return kHandOn;
}
static Answer HandOnQueryNewPalette(HWND) {
    return kHandOn;
}
static Answer HandOnPaletteChanged(HWND, HWND) {
    return kHandOn;
}

// The shared teardown that follows finds nothing left but makes no context current once
// more, as it does in bitmap mode.
static void Destroy(HWND window) {
    ReleaseDirectGl(window);
    ReleaseRenderState(window);
}

const SaverMode directMode = {
    .create = Create,
    .size = Size,
    .timer = ShowFrame,
    .paint = HandOnPaint,
    .queryNewPalette = HandOnQueryNewPalette,
    .paletteChanged = HandOnPaletteChanged,
    .destroy = Destroy,
};
