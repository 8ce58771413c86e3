// Tests of the scene renderer on Mesa's real rasteriser: pixels read back from an off-screen
// buffer, vertices through OpenGL's feedback mode, and matrices read back from the context.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <vector>

#include "render/gl.h"
#include "context/gl_context.h"
#include "render/renderer.h"
#include "scene/scene.h"
#include "scene/signal.h"
#include "tests/allocation_hook.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr uint8_t kOutlineByte = 153; // 0.6 of 255

constexpr Element kRed = {0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f};

// The off-screen context every test draws in, and its frames read back.
GlContext offscreen;

int CreateOffscreen(int width, int height) {
    const GlTarget target = {.kind = GlTargetKind::kOffscreen, .width = width, .height = height};
    return CreateEglContext(target, &offscreen);
}

// Reads the frame drawn last into offscreen.pixels.
void ReadFrame() {
    ASSERT_NE(PresentGlFrame(&offscreen), 0);
}

const uint8_t* Pixel(int x, int y) {
    return GlPixel(offscreen, x, y);
}

// Fills the target with grey, as a frame that was not cleared would show it; the clear
// colour goes back to OpenGL's black, which the renderer relies on.
void FillWithGrey() {
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
}

bool IsBlack(const uint8_t* p) {
    return p[0] == 0 && p[1] == 0 && p[2] == 0;
}
bool IsOutline(const uint8_t* p) {
    return p[0] == kOutlineByte && p[1] == kOutlineByte && p[2] == kOutlineByte;
}
bool IsFill(const uint8_t* p) {
    return !IsBlack(p) && !IsOutline(p);
}

struct PixelCounts {
    long outline = 0;
    long fill = 0;
};

PixelCounts CountPixels() {
    ReadFrame();
    PixelCounts c;
    for (int y = 0; y < offscreen.height; ++y)
        for (int x = 0; x < offscreen.width; ++x) {
            const uint8_t* p = Pixel(x, y);
            if (IsOutline(p)) ++c.outline;
            if (IsFill(p)) ++c.fill;
        }
    return c;
}

std::vector<uint8_t> CopyFrame() {
    ReadFrame();
    const uint8_t* p = offscreen.pixels;
    return std::vector<uint8_t>(p, p + static_cast<size_t>(offscreen.width) * offscreen.height * 4);
}

// One monitor's part of the frame, rows from the bottom as in the buffer.
std::vector<uint8_t> CopyPart(const MonitorRect& m) {
    ReadFrame();
    std::vector<uint8_t> part;
    const int bottom = offscreen.height - m.top - m.height;
    for (int y = bottom; y < bottom + m.height; ++y)
        part.insert(part.end(), Pixel(m.left, y), Pixel(m.left + m.width, y));
    return part;
}

// Pixels of the frame that lie in none of the monitors and are not black.
long LitOutside(const MonitorRect* monitors, int count) {
    ReadFrame();
    long lit = 0;
    for (int y = 0; y < offscreen.height; ++y)
        for (int x = 0; x < offscreen.width; ++x) {
            const int row = offscreen.height - 1 - y; // counted from the top
            bool inside = false;
            for (int k = 0; k < count; ++k) {
                const MonitorRect& m = monitors[k];
                inside = inside || (x >= m.left && x < m.left + m.width && row >= m.top &&
                                    row < m.top + m.height);
            }
            if (!inside && !IsBlack(Pixel(x, y))) ++lit;
        }
    return lit;
}

// What a frame leaves of the GL state that the next one relies on.
struct ViewState {
    GLint viewport[4];
    GLfloat projection[16], modelView[16];
    GLint mode;
    GLboolean scissor;
};

ViewState ReadViewState() {
    ViewState v = {};
    glGetIntegerv(GL_VIEWPORT, v.viewport);
    glGetFloatv(GL_PROJECTION_MATRIX, v.projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, v.modelView);
    glGetIntegerv(GL_MATRIX_MODE, &v.mode);
    v.scissor = glIsEnabled(GL_SCISSOR_TEST);
    return v;
}

bool SameViewState(const ViewState& a, const ViewState& b) {
    return std::memcmp(a.viewport, b.viewport, sizeof a.viewport) == 0 &&
           std::memcmp(a.projection, b.projection, sizeof a.projection) == 0 &&
           std::memcmp(a.modelView, b.modelView, sizeof a.modelView) == 0 && a.mode == b.mode &&
           a.scissor == b.scissor;
}

// Column-major 4x4 matrices, as OpenGL keeps them, for computing where a vertex must land.
struct Matrix {
    double m[16];
};

Matrix Identity() {
    Matrix r = {};
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0;
    return r;
}

Matrix Multiply(const Matrix& a, const Matrix& b) {
    Matrix r = {};
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k)
                r.m[col * 4 + row] += a.m[k * 4 + row] * b.m[col * 4 + k];
    return r;
}

Matrix Frustum(double l, double r, double b, double t, double n, double f) {
    Matrix p = {};
    p.m[0] = 2 * n / (r - l);
    p.m[5] = 2 * n / (t - b);
    p.m[8] = (r + l) / (r - l);
    p.m[9] = (t + b) / (t - b);
    p.m[10] = -(f + n) / (f - n);
    p.m[11] = -1;
    p.m[14] = -2 * f * n / (f - n);
    return p;
}

Matrix Translation(double x, double y, double z) {
    Matrix r = Identity();
    r.m[12] = x;
    r.m[13] = y;
    r.m[14] = z;
    return r;
}

Matrix Scaling(double s) {
    Matrix r = Identity();
    r.m[0] = r.m[5] = r.m[10] = s;
    return r;
}

// A rotation by `degrees` about the axis (x, y, z), normalised first.
Matrix Rotation(double degrees, double x, double y, double z) {
    const double len = std::sqrt(x * x + y * y + z * z);
    x /= len;
    y /= len;
    z /= len;
    const double a = degrees * 3.14159265358979323846 / 180.0;
    const double c = std::cos(a), s = std::sin(a), d = 1 - c;
    Matrix r = Identity();
    r.m[0] = x * x * d + c;
    r.m[1] = y * x * d + z * s;
    r.m[2] = x * z * d - y * s;
    r.m[4] = x * y * d - z * s;
    r.m[5] = y * y * d + c;
    r.m[6] = y * z * d + x * s;
    r.m[8] = x * z * d + y * s;
    r.m[9] = y * z * d - x * s;
    r.m[10] = z * z * d + c;
    return r;
}

struct Point {
    double x, y, z;
};

// The window coordinates of scene point `v` under clip matrix `mvp` in the test's viewport.
Point ToWindow(const Matrix& mvp, const Point& v) {
    double clip[4];
    for (int row = 0; row < 4; ++row)
        clip[row] =
            mvp.m[row] * v.x + mvp.m[4 + row] * v.y + mvp.m[8 + row] * v.z + mvp.m[12 + row];
    return {(clip[0] / clip[3] + 1) * kWidth / 2, (clip[1] / clip[3] + 1) * kHeight / 2,
            (clip[2] / clip[3] + 1) / 2};
}

void ExpectNear(const Point& want, const float* got, const char* what) {
    EXPECT_NEAR(want.x, got[0], 1e-3) << what;
    EXPECT_NEAR(want.y, got[1], 1e-3) << what;
    EXPECT_NEAR(want.z, got[2], 1e-5) << what;
}

class RendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(CreateOffscreen(kWidth, kHeight), 0);
        settings = kDefaultSettings;
        renderer.spinAngle = 0.0f;
        SetProjection(kWidth, kHeight);
    }
    void TearDown() override {
        ReleaseScene();
        ReleaseGlContext(&offscreen);
    }

    // Builds a scene of as many elements as given and puts them in its table.
    void PlaceElements(std::initializer_list<Element> elements) {
        settings.count = static_cast<int32_t>(elements.size());
        BuildScene();
        ASSERT_EQ(scene.count, settings.count);
        int i = 0;
        for (const Element& e : elements)
            scene.elements[i++] = e;
    }

    // Draws one frame in feedback mode and returns what OpenGL handed back.
    std::vector<float> DrawFeedback() {
        std::vector<float> buffer(4096);
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
        glRenderMode(GL_FEEDBACK);
        DrawScene();
        const GLint n = glRenderMode(GL_RENDER);
        EXPECT_GE(n, 0) << "feedback buffer too small";
        buffer.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return buffer;
    }
};

// A count of zero or less, or an empty scene, clears to black and draws nothing, and the
// spin advances all the same.
TEST_F(RendererTest, NothingToDrawGivesBlackFrameAndStillSpins) {
    struct Case {
        int32_t count;
        bool emptyScene;
    } cases[] = {{0, false}, {-3, false}, {40, true}};
    for (const Case& c : cases) {
        settings.count = 40;
        BuildScene();
        if (c.emptyScene) ReleaseScene();
        settings.count = c.count;
        renderer.spinAngle = 10.0f;
        FillWithGrey();
        DrawScene();
        const PixelCounts n = CountPixels();
        EXPECT_EQ(n.outline + n.fill, 0) << "count " << c.count << " empty " << c.emptyScene;
        EXPECT_EQ(renderer.spinAngle, 11.0f);
    }
}

// A table shorter than `count` is drawn as far as it goes and no further.
TEST_F(RendererTest, CountBeyondTheTableDrawsTheTable) {
    PlaceElements({kRed, kRed});
    settings.count = 300;
    settings.wireframe = 1;
    int lines = 0;
    for (float token : DrawFeedback())
        if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) ++lines;
    EXPECT_EQ(lines, 2 * 4);
}

// Outline and fill passes by wireframe and addedges, on a frame of the real animation.
TEST_F(RendererTest, PassesFollowWireframeAndAddedges) {
    struct Case {
        int32_t wireframe, addedges;
        bool outline, fill;
    } cases[] = {{0, 0, false, true}, {0, 1, true, true}, {1, 0, true, false}, {1, 1, true, false}};
    std::vector<uint8_t> wireframeAlone;
    BuildScene();
    for (const Case& c : cases) {
        settings.wireframe = c.wireframe;
        settings.addedges = c.addedges;
        renderer.spinAngle = 0.0f;
        DrawScene();
        const PixelCounts n = CountPixels();
        EXPECT_EQ(n.outline > 0, c.outline) << c.wireframe << c.addedges;
        EXPECT_EQ(n.fill > 0, c.fill) << c.wireframe << c.addedges;
        if (c.wireframe && !c.addedges) wireframeAlone = CopyFrame();
        if (c.wireframe && c.addedges) {
            EXPECT_TRUE(CopyFrame() == wireframeAlone);
        }
    }
}

// The outline is edgewidth wide; the fill is drawn over it and covers its inner half: of the
// pixels the bare outline covers, about half stay grey, and the fill loses none to it.
TEST_F(RendererTest, FillCoversInnerHalfOfOutline) {
    PlaceElements({kRed});
    settings.edgewidth = 12;
    settings.addedges = 0;
    DrawScene();
    const long fillAlone = CountPixels().fill;

    settings.wireframe = 1;
    settings.edgewidth = 1;
    DrawScene();
    const long thinOutline = CountPixels().outline;
    settings.edgewidth = 12;
    DrawScene();
    const std::vector<uint8_t> bare = CopyFrame();
    EXPECT_GT(CountPixels().outline, 8 * thinOutline) << "the outline follows edgewidth";

    settings.wireframe = 0;
    settings.addedges = 1;
    DrawScene();
    const PixelCounts both = CountPixels();
    EXPECT_EQ(both.fill, fillAlone);

    long bareOutline = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t* was = &bare[(static_cast<size_t>(y) * kWidth + x) * 4];
            const uint8_t* now = Pixel(x, y);
            if (IsOutline(was)) {
                ++bareOutline;
                EXPECT_TRUE(IsOutline(now) || now[0] == 255) << x << "," << y;
            } else {
                EXPECT_FALSE(IsOutline(now)) << x << "," << y;
            }
        }
    ASSERT_GT(bareOutline, 0);
    const double kept = static_cast<double>(both.outline) / bareOutline;
    EXPECT_GT(kept, 0.4);
    EXPECT_LT(kept, 0.6);
}

// Culling removes back-facing fills only: the spin about X turns the square away at 180
// degrees, and its outline stays.
TEST_F(RendererTest, CullingActsOnFillsOnly) {
    struct Case {
        float drawnAngle;
        int32_t culling, wireframe;
        bool fill;
    } cases[] = {
        {0.0f, 1, 0, true},   // facing the viewer
        {180.0f, 0, 0, true}, // turned away, not culled
        {180.0f, 1, 0, false},
        {180.0f, 1, 1, false},
    };
    PlaceElements({kRed});
    settings.objrotX = 1;
    settings.addedges = 1;
    for (const Case& c : cases) {
        settings.backfaceculling = c.culling;
        settings.wireframe = c.wireframe;
        renderer.spinAngle = c.drawnAngle == 0.0f ? 359.0f : c.drawnAngle - 1.0f;
        DrawScene();
        const PixelCounts n = CountPixels();
        EXPECT_EQ(n.fill > 0, c.fill) << c.drawnAngle << " culling " << c.culling;
        EXPECT_GT(n.outline, 0) << c.drawnAngle << " culling " << c.culling;
    }
}

// Without a depth test the higher index lies on top, whichever of the two is nearer.
TEST_F(RendererTest, LaterElementCoversEarlier) {
    // Offsets along the line of sight through the scene's origin, towards the viewer.
    const float nearer[] = {0.3f, -0.3f};
    for (float d : nearer) {
        Element first = {0.0f, -d, d, 0.3f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f};
        Element second = {0.0f, d, -d, 0.3f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f};
        PlaceElements({first, second});
        settings.addedges = 0;
        DrawScene();
        ReadFrame();
        const uint8_t* centre = Pixel(kWidth / 2, kHeight / 2);
        EXPECT_EQ(centre[0], 0) << d;
        EXPECT_EQ(centre[1], 255) << d;
    }
}

// Up to 4:3 the frustum's height follows height / width; wider clients keep 4:3's height and
// widen. A zero width keeps what was set, a zero height is refused by OpenGL and leaves the
// identity. A monitor's part of the client gets the frustum of its own size, in its place.
TEST_F(RendererTest, ProjectionForClientSizes) {
    struct Case {
        int left, top, width, height; // left < 0: the whole client, through SetProjection
        int viewport[4];
        bool identity;
        double halfWidth;
        float halfHeight; // the ratio height / width is a single-precision float
    } cases[] = {
        {-1, 0, 640, 480, {0, 0, 640, 480}, false, 1.0, 0.75},
        {-1, 0, 480, 640, {0, 0, 480, 640}, false, 1.0, 640.0f / 480.0f},
        {-1, 0, 0, 300, {0, 0, 480, 640}, false, 1.0, 640.0f / 480.0f}, // the previous size stays
        {-1, 0, -5, 300, {0, 0, 480, 640}, false, 1.0, 640.0f / 480.0f},
        {-1, 0, 300, 0, {0, 0, 300, 0}, true, 0, 0},
        {-1, 0, 641, 480, {0, 0, 641, 480}, false, 0.75 * 641 / 480, 0.75},
        {-1, 0, 1920, 1080, {0, 0, 1920, 1080}, false, 0.75 * 1920 / 1080, 0.75},
        {-1, 0, 960, 270, {0, 0, 960, 270}, false, 0.75 * 960 / 270, 0.75},
        {40, 30, 160, 90, {40, kHeight - 120, 160, 90}, false, 0.75 * 160 / 90, 0.75},
        {200, 0, 120, 240, {200, 0, 120, 240}, false, 1.0, 2.0},
        {0, 0, 0, 50, {200, 0, 120, 240}, false, 1.0, 2.0},
    };
    for (const Case& c : cases) {
        if (c.left < 0)
            SetProjection(c.width, c.height);
        else
            SetMonitorProjection({c.left, c.top, c.width, c.height}, kHeight);
        GLint mode = 0, viewport[4];
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(mode, GL_MODELVIEW);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(viewport[k], c.viewport[k]) << c.width << "x" << c.height << " " << k;

        GLfloat projection[16], modelView[16];
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
        const double w = c.halfWidth, h = c.halfHeight;
        const Matrix want = c.identity ? Identity() : Frustum(-w, w, -h, h, 5, 60);
        for (int k = 0; k < 16; ++k)
            EXPECT_NEAR(projection[k], want.m[k], 1e-6) << c.width << "x" << c.height << " " << k;
        const Matrix camera = Translation(0, 0, -40);
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(modelView[k], camera.m[k]) << k;
    }
}

TEST_F(RendererTest, SpinAngleCountsDrawnFramesModulo360) {
    settings.count = 5;
    BuildScene();
    for (int n = 1; n <= 361; ++n) {
        DrawScene();
        ASSERT_EQ(renderer.spinAngle, static_cast<float>(n % 360)) << "call " << n;
    }
}

// The corners reach OpenGL in their order, through the view transform and the spin (about the
// axis of the set flags, with the angle of this frame), in both passes.
TEST_F(RendererTest, CornersInOrderThroughViewAndSpin) {
    struct Case {
        int32_t rotX, rotY, rotZ;
        float angleBefore, drawnAngle;
        float twist;
        int32_t wireframe;
    } cases[] = {
        {0, 0, 0, 0.0f, 0.0f, 0.0f, 1},    // no axis set: no spin, though the angle is 1
        {0, 0, 1, 0.0f, 1.0f, 0.0f, 1},    // the first frame spins by 1 degree
        {1, 1, 1, 89.0f, 90.0f, 0.0f, 1},  // about the diagonal
        {1, 0, 1, 44.0f, 45.0f, 0.0f, 0},  // both passes
        {1, 0, 0, 359.0f, 0.0f, 0.0f, 1},  // the 360th frame is drawn unturned
        {0, 1, 0, 29.0f, 30.0f, 0.05f, 0}, // a twisted square
    };
    for (const Case& c : cases) {
        const float x = 0.5f, y = 0.0f, z = -1.0f, h = 0.11f, t = c.twist;
        PlaceElements({{x, y, z, h, t, 0.2f, 0.4f, 0.6f, 1.0f}});
        settings.objrotX = c.rotX;
        settings.objrotY = c.rotY;
        settings.objrotZ = c.rotZ;
        settings.wireframe = c.wireframe;
        settings.addedges = 1;
        renderer.spinAngle = c.angleBefore;
        const std::vector<float> feedback = DrawFeedback();

        const Point corners[4] = {
            {x - h, y - t, z}, {x + t, y - h, z}, {x + h, y + t, z}, {x - t, y + h, z}};
        if (t == 0.0f) {
            const Point listed[4] = {
                {0.39, 0, -1}, {0.5, -0.11, -1}, {0.61, 0, -1}, {0.5, 0.11, -1}};
            for (int k = 0; k < 4; ++k) {
                EXPECT_NEAR(corners[k].x, listed[k].x, 1e-7);
                EXPECT_NEAR(corners[k].y, listed[k].y, 1e-7);
            }
        }
        Matrix spin = Identity();
        if (c.rotX || c.rotY || c.rotZ) spin = Rotation(c.drawnAngle, c.rotX, c.rotY, c.rotZ);
        const Matrix mvp =
            Multiply(Multiply(Multiply(Frustum(-1, 1, -0.75, 0.75, 5, 60), Translation(0, 0, -40)),
                              Multiply(Scaling(4), Rotation(-45, 1, 0, 0))),
                     spin);
        Point want[4];
        for (int k = 0; k < 4; ++k)
            want[k] = ToWindow(mvp, corners[k]);

        // The outline comes as four segments, corner k to corner k + 1; then, unless in
        // wireframe, the fill as polygons over the same four corners.
        size_t at = 0;
        for (int k = 0; k < 4; ++k) {
            ASSERT_LT(at + 7, feedback.size() + 1);
            EXPECT_TRUE(feedback[at] == GL_LINE_TOKEN || feedback[at] == GL_LINE_RESET_TOKEN);
            ExpectNear(want[k], &feedback[at + 1], "segment start");
            ExpectNear(want[(k + 1) % 4], &feedback[at + 4], "segment end");
            at += 7;
        }
        int polygonVertices = 0;
        while (at < feedback.size()) {
            ASSERT_EQ(feedback[at], GL_POLYGON_TOKEN);
            const int n = static_cast<int>(feedback[at + 1]);
            at += 2;
            for (int v = 0; v < n; ++v, at += 3) {
                int matches = 0;
                for (const Point& p : want)
                    if (std::fabs(p.x - feedback[at]) < 1e-3 &&
                        std::fabs(p.y - feedback[at + 1]) < 1e-3)
                        ++matches;
                EXPECT_EQ(matches, 1) << "a fill vertex off the corners";
                ++polygonVertices;
            }
        }
        EXPECT_EQ(polygonVertices > 0, c.wireframe == 0);
    }
}

TEST_F(RendererTest, ModelViewMatrixUnchanged) {
    struct Case {
        int32_t wireframe, addedges, rotX, rotY, rotZ, culling;
    } cases[] = {{0, 0, 0, 0, 0, 0}, {0, 1, 1, 0, 0, 1}, {1, 0, 0, 1, 1, 0}, {1, 1, 1, 1, 1, 1}};
    for (const Case& c : cases) {
        settings = kDefaultSettings;
        BuildScene();
        settings.wireframe = c.wireframe;
        settings.addedges = c.addedges;
        settings.objrotX = c.rotX;
        settings.objrotY = c.rotY;
        settings.objrotZ = c.rotZ;
        settings.backfaceculling = c.culling;
        GLfloat before[16], after[16];
        GLint depthBefore = 0, depthAfter = 0, mode = 0;
        glGetFloatv(GL_MODELVIEW_MATRIX, before);
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore);
        DrawScene();
        glGetFloatv(GL_MODELVIEW_MATRIX, after);
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(std::memcmp(before, after, sizeof before), 0);
        EXPECT_EQ(depthAfter, depthBefore);
        EXPECT_EQ(mode, GL_MODELVIEW);
    }
}

// One monitor over the whole client area gives exactly the frame of DrawScene, with the same
// spin.
TEST_F(RendererTest, OneMonitorOverTheClientIsTheSingleFrame) {
    settings.objrotX = settings.objrotY = settings.objrotZ = 1;
    BuildScene();
    const MonitorRect whole = {0, 0, kWidth, kHeight};
    for (int frame = 0; frame < 5; ++frame) {
        AdvanceScene();
        const float before = renderer.spinAngle;
        DrawScene();
        const std::vector<uint8_t> single = CopyFrame();
        const float after = renderer.spinAngle;
        renderer.spinAngle = before;
        DrawSceneOnMonitors(&whole, 1, kWidth, kHeight);
        EXPECT_EQ(renderer.spinAngle, after);
        EXPECT_TRUE(CopyFrame() == single) << "frame " << frame;
    }
}

// Each monitor shows, in its own place, the very picture that a client of its size shows at
// the same frame: a tall one and a wide one side by side, with wide outlines on a square
// that crosses the tall monitor's edge towards the wide one. The spin advances once for both
// and nothing is drawn where no monitor is.
TEST_F(RendererTest, EachMonitorShowsThePictureOfItsOwnSize) {
    const MonitorRect monitors[] = {{0, 20, 120, 160}, {120, 0, 200, 100}};
    settings.objrotX = settings.objrotY = settings.objrotZ = 1;
    settings.edgewidth = 20;
    BuildScene();
    AdvanceScene();
    scene.elements[scene.count - 1] = {2.1f, 0.0f, 0.0f, 0.4f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f};
    const ViewState client = ReadViewState();
    renderer.spinAngle = 3.0f;
    DrawSceneOnMonitors(monitors, 2, kWidth, kHeight);
    EXPECT_EQ(renderer.spinAngle, 4.0f);
    EXPECT_TRUE(SameViewState(ReadViewState(), client));
    EXPECT_EQ(LitOutside(monitors, 2), 0);
    std::vector<uint8_t> parts[2];
    for (int k = 0; k < 2; ++k)
        parts[k] = CopyPart(monitors[k]);

    for (int k = 0; k < 2; ++k) {
        const MonitorRect& m = monitors[k];
        ASSERT_NE(CreateOffscreen(m.width, m.height), 0);
        SetProjection(m.width, m.height);
        renderer.spinAngle = 3.0f;
        DrawScene();
        EXPECT_TRUE(parts[k] == CopyFrame()) << "monitor " << k;
        EXPECT_GT(CountPixels().fill, 0);
    }
}

// A list without a drawable monitor gives a black frame; the spin still advances once, and
// the client's viewport and projection are back afterwards.
TEST_F(RendererTest, MonitorsWithoutAreaDrawNothing) {
    const MonitorRect empty[] = {{10, 10, 0, 50}, {10, 10, 50, 0}, {10, 10, -4, 20}};
    BuildScene();
    const ViewState client = ReadViewState();
    for (int count = 0; count <= 3; ++count) {
        FillWithGrey();
        renderer.spinAngle = 10.0f;
        DrawSceneOnMonitors(empty, count, kWidth, kHeight);
        const PixelCounts n = CountPixels();
        EXPECT_EQ(n.outline + n.fill, 0) << count << " monitors";
        EXPECT_EQ(renderer.spinAngle, 11.0f);
        EXPECT_TRUE(SameViewState(ReadViewState(), client)) << count << " monitors";
    }
}

bool SameRects(const MonitorRect* got, int n, const std::vector<MonitorRect>& want) {
    if (static_cast<size_t>(n) != want.size()) return false;
    for (int k = 0; k < n; ++k) {
        const MonitorRect& a = got[k];
        const MonitorRect& b = want[k];
        if (a.left != b.left || a.top != b.top || a.width != b.width || a.height != b.height)
            return false;
    }
    return true;
}

// The window system's monitors become rectangles of the client: moved by the client's
// origin (negative where a monitor lies left of or above the primary one), cut to the client,
// empty ones and clones inside a larger one dropped, the list cut at its limit, and the whole
// client when nothing is left.
TEST(ArrangeMonitorsTest, FitsReportedMonitorsToTheClient) {
    struct Case {
        const char* what;
        std::vector<MonitorRect> screen;
        int clientLeft, clientTop, clientWidth, clientHeight;
        std::vector<MonitorRect> want;
    } cases[] = {
        {"side by side",
         {{0, 0, 1280, 1024}, {1280, 0, 1920, 1080}},
         0,
         0,
         3200,
         1080,
         {{0, 0, 1280, 1024}, {1280, 0, 1920, 1080}}},
        {"left of the primary",
         {{0, 0, 1920, 1080}, {-1280, 56, 1280, 1024}},
         -1280,
         0,
         3200,
         1080,
         {{1280, 0, 1920, 1080}, {0, 56, 1280, 1024}}},
        {"cut to the client",
         {{-10, -20, 100, 100}, {50, 30, 500, 500}},
         0,
         0,
         200,
         150,
         {{0, 0, 90, 80}, {50, 30, 150, 120}}},
        {"empty and outside",
         {{0, 0, 0, 50}, {0, 0, 50, -1}, {300, 0, 50, 50}, {10, 10, 20, 20}},
         0,
         0,
         200,
         150,
         {{10, 10, 20, 20}}},
        {"none at all", {}, 0, 0, 640, 480, {{0, 0, 640, 480}}},
        {"none on the client", {{700, 0, 100, 100}}, 0, 0, 640, 480, {{0, 0, 640, 480}}},
        {"two equal", {{0, 0, 800, 600}, {0, 0, 800, 600}}, 0, 0, 800, 600, {{0, 0, 800, 600}}},
        {"a clone inside a larger one",
         {{0, 0, 1280, 1024}, {0, 0, 1920, 1080}, {1920, 0, 800, 600}},
         0,
         0,
         2720,
         1080,
         {{0, 0, 1920, 1080}, {1920, 0, 800, 600}}},
        {"far out",
         {{INT32_MAX - 5, 0, INT32_MAX, 10}},
         INT32_MAX - 10,
         0,
         10,
         10,
         {{5, 0, 5, 10}}},
        {"far out before",
         {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}},
         INT32_MAX,
         0,
         10,
         10,
         {{0, 0, 10, 10}}},
    };
    MonitorRect out[kMaxMonitors];
    for (const Case& c : cases) {
        const int n =
            ArrangeMonitors(c.screen.data(), static_cast<int>(c.screen.size()), c.clientLeft,
                            c.clientTop, c.clientWidth, c.clientHeight, out);
        EXPECT_TRUE(SameRects(out, n, c.want)) << c.what;
    }

    std::vector<MonitorRect> many;
    for (int k = 0; k < kMaxMonitors + 5; ++k)
        many.push_back({k * 10, 0, 10, 10});
    const int n = ArrangeMonitors(many.data(), static_cast<int>(many.size()), 0, 0, 1000, 10, out);
    ASSERT_EQ(n, kMaxMonitors);
    EXPECT_TRUE(SameRects(out, n, {many.begin(), many.begin() + kMaxMonitors}));
}

// The rows and columns that the lit pixels of one frame span; top and bottom count from the
// top row.
struct LitBox {
    int left, right, top, bottom;
};

LitBox FindLitBox() {
    ReadFrame();
    const int w = offscreen.width, h = offscreen.height;
    LitBox b = {w, -1, h, -1};
    for (int y = 0; y < h; ++y) {
        // Most rows are black, cleared to zero in all four bytes; they are passed over fast.
        const uint8_t* row = Pixel(0, y);
        uint32_t any = 0;
        for (int x = 0; x < w; ++x) {
            uint32_t pixel;
            std::memcpy(&pixel, row + x * 4, sizeof pixel);
            any |= pixel;
        }
        if (!any) continue;
        int first = 0, last = w - 1;
        while (first < w && IsBlack(row + first * 4))
            ++first;
        while (last > first && IsBlack(row + last * 4))
            --last;
        if (first == w) continue;
        if (first < b.left) b.left = first;
        if (last > b.right) b.right = last;
        const int fromTop = h - 1 - y;
        if (fromTop < b.top) b.top = fromTop;
        if (fromTop > b.bottom) b.bottom = fromTop;
    }
    return b;
}

// Every frame's lit box in a run of the animation from its start at one client size.
std::vector<LitBox> RunShape(int width, int height, int frames) {
    std::vector<LitBox> boxes;
    if (!CreateOffscreen(width, height)) return boxes;
    signalEngine.randomState = 1;
    renderer.spinAngle = 0.0f;
    BuildScene();
    SetProjection(width, height);
    for (int frame = 0; frame < frames; ++frame) {
        AdvanceScene();
        DrawScene();
        boxes.push_back(FindLitBox());
    }
    ReleaseScene();
    ReleaseGlContext(&offscreen);
    return boxes;
}

// Frames whose lit pixels reach the first or last row.
int CountEdgeRowFrames(const std::vector<LitBox>& boxes, int height) {
    int n = 0;
    for (const LitBox& b : boxes)
        n += b.top == 0 || b.bottom == height - 1;
    return n;
}

// Over 3000 frames of the animation, a client wider than 4:3 (16:9, 21:9, 32:9) shows what a
// 4:3 client of its height shows, centred: the chain keeps its size and place to within a
// pixel of rounding, and meets the top or bottom row in exactly the frames in which it does so
// at 4:3 (before the wide frustum, in half or nearly all of them).
TEST(ClientShapeTest, WideClientsShowTheFourByThreePictureOfTheirHeight) {
    constexpr int kFrames = 3000;
    constexpr int kHeight = 270;
    constexpr int kBaseWidth = kHeight * 4 / 3;
    const int wide[] = {480, 630, 960};
    for (const bool spin : {false, true}) {
        settings = kDefaultSettings;
        if (spin) settings.objrotX = settings.objrotY = settings.objrotZ = settings.addedges = 1;
        const char* what = spin ? "spinning" : "still";
        const std::vector<LitBox> base = RunShape(kBaseWidth, kHeight, kFrames);
        ASSERT_EQ(base.size(), static_cast<size_t>(kFrames));
        const int baseEdge = CountEdgeRowFrames(base, kHeight);
        for (const int width : wide) {
            const std::vector<LitBox> boxes = RunShape(width, kHeight, kFrames);
            ASSERT_EQ(boxes.size(), static_cast<size_t>(kFrames));
            const int edge = CountEdgeRowFrames(boxes, kHeight);
            EXPECT_EQ(edge, baseEdge) << what << " " << width << "x" << kHeight;
            const int shift = (width - kBaseWidth) / 2;
            int moved = 0;
            for (int f = 0; f < kFrames; ++f) {
                const LitBox& a = boxes[f];
                const LitBox& b = base[f];
                const int d[] = {a.left - shift - b.left, a.right - shift - b.right, a.top - b.top,
                                 a.bottom - b.bottom};
                bool off = false;
                for (const int v : d)
                    off = off || v < -1 || v > 1;
                moved += off;
            }
            EXPECT_EQ(moved, 0) << what << " " << width << "x" << kHeight
                                << ": frames whose chain is not that of 4:3";
        }
    }
}

// A frame of the saver, advance and draw, obtains no memory on the program's side. The first
// frames are left out: Mesa compiles its shaders for the state they bring.
TEST_F(RendererTest, FrameAllocatesNothing) {
    settings.count = kMaxCount;
    settings.objrotX = settings.objrotY = settings.objrotZ = 1;
    settings.backfaceculling = 1;
    BuildScene();
    for (int k = 0; k < 5; ++k) {
        AdvanceScene();
        DrawScene();
    }
    allocations = 0;
    const MonitorRect monitors[] = {{0, 0, kWidth / 2, kHeight}, {kWidth / 2, 0, kWidth / 2, 90}};
    DrawSceneOnMonitors(monitors, 2, kWidth, kHeight);
    CountAllocations(true);
    for (int k = 0; k < 20; ++k) {
        AdvanceScene();
        DrawScene();
        DrawSceneOnMonitors(monitors, 2, kWidth, kHeight);
    }
    CountAllocations(false);
    EXPECT_EQ(allocations, 0);
}

} // namespace
