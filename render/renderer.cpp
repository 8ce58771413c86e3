// The scene renderer: projection and camera, and the immediate-mode drawing of one frame.
#include "render/renderer.h"

#include "render/gl.h"
#include "scene/scene.h"
#include "settings/settings.h"

Renderer renderer = {0.0f};

// The camera and view of every frame; none of these is a setting.
static constexpr double kFrustumNear = 5.0;
static constexpr double kFrustumFar = 60.0;
static constexpr float kCameraDistance = 40.0f;
static constexpr float kViewScale = 4.0f;
static constexpr float kViewTiltX = -45.0f;
static constexpr float kOutlineGrey = 0.6f;

void SetProjection(int width, int height) {
    // The frustum's height follows height / width; with no width there is no ratio, so the
    // last viewport and projection stay until a real size arrives. A negative width, which
    // no client area has, is refused the same way rather than mirroring the picture.
    if (width <= 0) return;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const float a = static_cast<float>(static_cast<double>(height) / width);
    glFrustum(-1.0, 1.0, -a, a, kFrustumNear, kFrustumFar);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -kCameraDistance);
}

// The square of one element stands on a corner: left, bottom, right, top, counter-clockwise.
static void EmitCorners(const Element& e) {
    const float h = e.halfSize;
    const float t = e.twist;
    glVertex3f(e.x - h, e.y - t, e.z);
    glVertex3f(e.x + t, e.y - h, e.z);
    glVertex3f(e.x + h, e.y + t, e.z);
    glVertex3f(e.x - t, e.y + h, e.z);
}

// The frame of DrawScene, clearing the buffers of `clearMask`.
static void DrawFrame(GLbitfield clearMask) {
    const float axisX = settings.objrotX ? 1.0f : 0.0f;
    const float axisY = settings.objrotY ? 1.0f : 0.0f;
    const float axisZ = settings.objrotZ ? 1.0f : 0.0f;
    const bool spin = settings.objrotX || settings.objrotY || settings.objrotZ;
    renderer.spinAngle += 1.0f;
    if (renderer.spinAngle >= 360.0f) renderer.spinAngle = 0.0f;

    glDrawBuffer(GL_BACK);
    glClear(clearMask);

    glPushMatrix();
    glScalef(kViewScale, kViewScale, kViewScale);
    glRotatef(kViewTiltX, 1.0f, 0.0f, 0.0f);

    glShadeModel(GL_FLAT);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    if (settings.backfaceculling)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);

    const bool outline = settings.addedges || settings.wireframe;
    int32_t n = settings.count;
    if (n > scene.count) n = scene.count; // an empty scene draws nothing
    for (int32_t i = 0; i < n; ++i) {
        const Element& e = scene.elements[i];
        glNormal3f(0.0f, 0.0f, 1.0f);
        if (outline) {
            glLineWidth(static_cast<float>(settings.edgewidth));
            glPushMatrix();
            if (spin) glRotatef(renderer.spinAngle, axisX, axisY, axisZ);
            glBegin(GL_LINE_LOOP);
            glColor4f(kOutlineGrey, kOutlineGrey, kOutlineGrey, 1.0f);
            EmitCorners(e);
            glEnd();
            glPopMatrix();
            if (settings.wireframe) continue;
        }
        glPushMatrix();
        if (spin) glRotatef(renderer.spinAngle, axisX, axisY, axisZ);
        glBegin(GL_QUADS);
        glColor4fv(&e.red);
        EmitCorners(e);
        glEnd();
        glPopMatrix();
    }

    glPopMatrix();
    glFinish();
}

void DrawScene() {
    DrawFrame(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// No depth or stencil test is ever enabled, so those buffers never reach a pixel.
void DrawSceneColourOnly() {
    DrawFrame(GL_COLOR_BUFFER_BIT);
}
