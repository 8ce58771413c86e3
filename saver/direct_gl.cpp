// Direct mode: a double-buffered OpenGL context on the saver window's own device context.
#include "saver/saver.h"

#include <GL/gl.h>

#include "render/renderer.h"

void InitDirectGl(HWND) {
    PIXELFORMATDESCRIPTOR descriptor = {};
    descriptor.nSize = sizeof(descriptor);
    descriptor.nVersion = 1;
    descriptor.dwFlags = PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    descriptor.iPixelType = PFD_TYPE_RGBA;
    descriptor.cColorBits = 24;
    // Failures are not examined: without a format or a context the frames draw nothing and
    // the window keeps its black background.
    SetPixelFormat(renderState.windowDc, ChoosePixelFormat(renderState.windowDc, &descriptor),
                   &descriptor);
    renderState.glContext = wglCreateContext(renderState.windowDc);
    wglMakeCurrent(renderState.windowDc, renderState.glContext);
}

void ReleaseDirectGl(HWND window, HDC windowDc, HGLRC glContext) {
    wglMakeCurrent(nullptr, nullptr);
    if (glContext) wglDeleteContext(glContext);
    if (windowDc) ReleaseDC(window, windowDc);
    renderState.glContext = nullptr;
    renderState.windowDc = nullptr;
}

void PresentFrame(HDC windowDc) {
    DrawScene();
    glFinish();
    SwapBuffers(windowDc);
}
