// Tests of the scene renderer on Mesa's real rasteriser: pixels read back from an off-screen
// buffer, vertices through OpenGL's feedback mode, and matrices read back from the context.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <vector>

#include "render/gl.h"
#include "render/osmesa_context.h"
#include "render/renderer.h"
#include "scene/scene.h"
#include "tests/allocation_hook.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr uint8_t kOutlineByte = 153; // 0.6 of 255

constexpr Element kRed = {0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f};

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
    PixelCounts c;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t* p = OsmesaPixel(x, y);
            if (IsOutline(p)) ++c.outline;
            if (IsFill(p)) ++c.fill;
        }
    return c;
}

std::vector<uint8_t> CopyFrame() {
    const uint8_t* p = osmesaContext.pixels;
    return std::vector<uint8_t>(p, p + static_cast<size_t>(kWidth) * kHeight * 4);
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
        ASSERT_NE(CreateOsmesaContext(kWidth, kHeight), 0);
        settings = kDefaultSettings;
        renderer.spinAngle = 0.0f;
        SetProjection(kWidth, kHeight);
    }
    void TearDown() override {
        ReleaseScene();
        ReleaseOsmesaContext();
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

TEST(OsmesaContextTest, RefusesBadSizesAndReleasesOnce) {
    const int bad[][2] = {{0, 10}, {10, 0}, {-1, 10}, {kMaxOsmesaSide + 1, 10}};
    for (const auto& size : bad) {
        EXPECT_EQ(CreateOsmesaContext(size[0], size[1]), 0) << size[0] << "x" << size[1];
        EXPECT_EQ(osmesaContext.context, nullptr);
        EXPECT_EQ(osmesaContext.pixels, nullptr);
    }
    ASSERT_NE(CreateOsmesaContext(8, 4), 0);
    ASSERT_NE(CreateOsmesaContext(16, 2), 0) << "a second creation replaces the first";
    EXPECT_EQ(osmesaContext.width, 16);
    EXPECT_EQ(osmesaContext.height, 2);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    EXPECT_EQ(OsmesaPixel(15, 1)[0], 255);
    glClearColor(0, 0, 0, 0);
    ReleaseOsmesaContext();
    ReleaseOsmesaContext();
    EXPECT_EQ(osmesaContext.context, nullptr);
}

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
        std::memset(osmesaContext.pixels, 0x7f, static_cast<size_t>(kWidth) * kHeight * 4);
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
            const uint8_t* now = OsmesaPixel(x, y);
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
        const uint8_t* centre = OsmesaPixel(kWidth / 2, kHeight / 2);
        EXPECT_EQ(centre[0], 0) << d;
        EXPECT_EQ(centre[1], 255) << d;
    }
}

// The frustum follows height / width; a zero width keeps what was set, a zero height is
// refused by OpenGL and leaves the identity.
TEST_F(RendererTest, ProjectionForClientSizes) {
    struct Case {
        int width, height;
        int viewportWidth, viewportHeight;
        bool identity;
        float a;
    } cases[] = {
        {640, 480, 640, 480, false, 0.75f},          {480, 640, 480, 640, false, 640.0f / 480.0f},
        {0, 300, 480, 640, false, 640.0f / 480.0f}, // the previous size stays
        {-5, 300, 480, 640, false, 640.0f / 480.0f}, {300, 0, 300, 0, true, 0},
    };
    for (const Case& c : cases) {
        SetProjection(c.width, c.height);
        GLint mode = 0, viewport[4];
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(mode, GL_MODELVIEW);
        EXPECT_EQ(viewport[0], 0);
        EXPECT_EQ(viewport[1], 0);
        EXPECT_EQ(viewport[2], c.viewportWidth) << c.width << "x" << c.height;
        EXPECT_EQ(viewport[3], c.viewportHeight) << c.width << "x" << c.height;

        GLfloat projection[16], modelView[16];
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
        const Matrix want = c.identity ? Identity() : Frustum(-1, 1, -c.a, c.a, 5, 60);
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
    CountAllocations(true);
    for (int k = 0; k < 20; ++k) {
        AdvanceScene();
        DrawScene();
    }
    CountAllocations(false);
    EXPECT_EQ(allocations, 0);
}

} // namespace
