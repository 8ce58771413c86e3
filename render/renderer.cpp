// The scene renderer: projection and camera, and the immediate-mode drawing of one frame.
#include "render/renderer.h"

#include "render/gl.h"
#include "scene/scene.h"
#include "settings/settings.h"

Renderer renderer = {0.0f, 0};

// The camera and view of every frame; none of these is a setting.
static constexpr double kFrustumNear = 5.0;
static constexpr double kFrustumFar = 60.0;
static constexpr float kCameraDistance = 40.0f;
static constexpr float kViewScale = 4.0f;
static constexpr float kViewTiltX = -45.0f;
static constexpr float kOutlineGrey = 0.6f;

// The vertical extent of the frustum at the near plane on a 4:3 client, which wider clients
// keep: with the horizontal extent fixed they would show the chain ever larger, until it left
// the client at the top and bottom.
static constexpr double kWideHalfHeight = 0.75;

// The frustum for a client of width x height; needs a width above zero. Up to 4:3 the
// horizontal extent is fixed and the vertical one follows height / width; wider clients keep
// the vertical extent of 4:3 and widen horizontally, so the pixels stay square.
static void LoadFrustum(int width, int height) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (height > 0 && 4 * static_cast<long long>(height) < 3 * static_cast<long long>(width)) {
        const double halfWidth = kWideHalfHeight * width / height;
        glFrustum(-halfWidth, halfWidth, -kWideHalfHeight, kWideHalfHeight, kFrustumNear,
                  kFrustumFar);
    } else {
        const float a = static_cast<float>(static_cast<double>(height) / width);
        glFrustum(-1.0, 1.0, -a, a, kFrustumNear, kFrustumFar);
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -kCameraDistance);
}

void SetProjection(int width, int height) {
    // The frustum's shape follows height / width; with no width there is no ratio, so the
    // last viewport and projection stay until a real size arrives. A negative width, which
    // no client area has, is refused the same way rather than mirroring the picture.
    if (width <= 0) return;
    glViewport(0, 0, width, height);
    LoadFrustum(width, height);
}

void SetMonitorProjection(const MonitorRect& monitor, int clientHeight) {
    if (monitor.width <= 0) return;
    glViewport(monitor.left, clientHeight - monitor.top - monitor.height, monitor.width,
               monitor.height);
    LoadFrustum(monitor.width, monitor.height);
}

// Whether `inner` lies wholly within `outer`.
static int Contains(const MonitorRect& outer, const MonitorRect& inner) {
    return inner.left >= outer.left && inner.top >= outer.top &&
           inner.left + inner.width <= outer.left + outer.width &&
           inner.top + inner.height <= outer.top + outer.height;
}

int ArrangeMonitors(const MonitorRect* screen, int count, int clientLeft, int clientTop,
                    int clientWidth, int clientHeight, MonitorRect* out) {
    MonitorRect fitted[kMaxMonitors];
    int n = 0;
    for (int k = 0; k < count && n < kMaxMonitors; ++k) {
        const MonitorRect& m = screen[k];
        if (m.width <= 0 || m.height <= 0) continue;
        // In 64 bits, so that no report of the window system can overflow the sums.
        const long long left = m.left - static_cast<long long>(clientLeft);
        const long long top = m.top - static_cast<long long>(clientTop);
        const long long l = left > 0 ? left : 0;
        const long long t = top > 0 ? top : 0;
        const long long r = left + m.width < clientWidth ? left + m.width : clientWidth;
        const long long b = top + m.height < clientHeight ? top + m.height : clientHeight;
        if (r <= l || b <= t) continue;
        fitted[n++] = {static_cast<int>(l), static_cast<int>(t), static_cast<int>(r - l),
                       static_cast<int>(b - t)};
    }
    // A monitor inside another shows part of the same pixels: only the larger one gets a
    // picture, or the two would lie on top of each other. Of two equal ones the first stays.
    int kept = 0;
    for (int k = 0; k < n; ++k) {
        int inside = 0;
        for (int j = 0; j < n && !inside; ++j)
            inside = j != k && Contains(fitted[j], fitted[k]) &&
                     (j < k || !Contains(fitted[k], fitted[j]));
        if (!inside) out[kept++] = fitted[k];
    }
    if (kept == 0) out[kept++] = {0, 0, clientWidth, clientHeight};
    return kept;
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

// One degree more, and 360 is never drawn.
void AdvanceSpin() {
    renderer.spinAngle += 1.0f;
    if (renderer.spinAngle >= 360.0f) renderer.spinAngle = 0.0f;
}

static void ClearTarget() {
    glDrawBuffer(GL_BACK);
    glClear(renderer.colourClearOnly ? GL_COLOR_BUFFER_BIT
                                     : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Every element, through the view and the spin, with the projection in effect.
static void DrawChain() {
    const float axisX = settings.objrotX ? 1.0f : 0.0f;
    const float axisY = settings.objrotY ? 1.0f : 0.0f;
    const float axisZ = settings.objrotZ ? 1.0f : 0.0f;
    const int spin = settings.objrotX || settings.objrotY || settings.objrotZ;

    glPushMatrix();
    glScalef(kViewScale, kViewScale, kViewScale);
    glRotatef(kViewTiltX, 1.0f, 0.0f, 0.0f);

    glShadeModel(GL_FLAT);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    if (settings.backfaceculling)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);

    const int outline = settings.addedges || settings.wireframe;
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
}

void DrawScene() {
    AdvanceSpin();
    ClearTarget();
    DrawChain();
    glFinish();
}

void RedrawScene() {
    ClearTarget();
    DrawChain();
    glFinish();
}

void DrawSceneOnMonitors(const MonitorRect* monitors, int count, int clientWidth,
                         int clientHeight) {
    AdvanceSpin();
    ClearTarget();
    // OpenGL may rasterise wide outlines a little beyond their viewport (Mesa's rasteriser
    // does not, other drivers may); the scissor keeps each monitor's picture off its
    // neighbours.
    glEnable(GL_SCISSOR_TEST);
    for (int k = 0; k < count; ++k) {
        const MonitorRect& m = monitors[k];
        if (m.width <= 0 || m.height <= 0) continue;
        glScissor(m.left, clientHeight - m.top - m.height, m.width, m.height);
        SetMonitorProjection(m, clientHeight);
        DrawChain();
    }
    glDisable(GL_SCISSOR_TEST);
    SetProjection(clientWidth, clientHeight);
    glFinish();
}
