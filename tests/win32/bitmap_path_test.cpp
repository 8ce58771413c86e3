// Tests of bitmap mode's pieces under Wine: the off-screen DIB section, the OpenGL state, the
// copy onto the window, and the create, size and paint branches.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "render/gl.h"
#include "render/renderer.h"
#include "saver/bitmap_path.h"
#include "saver/pixel_format.h"
#include "saver/render_state.h"
#include "scene/scene.h"
#include "tests/win32/gdi_facts.h"
#include "tests/win32/gdi_fixtures.h"
#include "tests/win32/import_hook.h"
#include "tests/win32/message_box_watch.h"

namespace {

class BitmapPathTest : public SaverPieceTest {};

TEST_F(BitmapPathTest, CreateCompatibleDibRefusesDcsThatAreNotWindowDcs) {
    BitmapDc memory(16, 16);
    HDC metafile = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    MessageBoxWatch watch;
    for (HDC dc : {static_cast<HDC>(nullptr), memory.dc, metafile}) {
        EXPECT_EQ(CreateCompatibleDIB(dc, nullptr, 64, 48), nullptr);
    }
    EXPECT_TRUE(watch.seen.empty());
    DeleteEnhMetaFile(CloseEnhMetaFile(metafile));
}

TEST_F(BitmapPathTest, CreateCompatibleDibHasTheDisplaysFormat) {
    HDC windowDc = GetDC(window);
    MessageBoxWatch watch;
    HBITMAP section = CreateCompatibleDIB(windowDc, nullptr, 64, 48);
    ASSERT_NE(section, nullptr);
    EXPECT_TRUE(watch.seen.empty());
    DIBSECTION dib = {};
    ASSERT_EQ(GetObjectA(section, sizeof(dib), &dib), static_cast<int>(sizeof(dib)));
    EXPECT_EQ(dib.dsBmih.biWidth, 64);
    EXPECT_EQ(dib.dsBmih.biHeight, 48);
    EXPECT_EQ(dib.dsBm.bmBitsPixel, DisplayDepth(windowDc));
    EXPECT_NE(dib.dsBm.bmBits, nullptr);
    if (dib.dsBmih.biCompression == BI_BITFIELDS) {
        EXPECT_NE(dib.dsBitfields[0], 0u);
        EXPECT_NE(dib.dsBitfields[1], 0u);
        EXPECT_NE(dib.dsBitfields[2], 0u);
    }
    // Colours written through GDI must land in the pixels as the display lays them out.
    HDC memory = CreateCompatibleDC(windowDc);
    HGDIOBJ previous = SelectObject(memory, section);
    SetPixel(memory, 0, 47, RGB(255, 0, 0));
    SetPixel(memory, 1, 47, RGB(0, 0, 255));
    GdiFlush();
    if (dib.dsBm.bmBitsPixel == 32) {
        const uint32_t* pixels = static_cast<const uint32_t*>(dib.dsBm.bmBits);
        EXPECT_EQ(pixels[0] & 0xFFFFFF, 0xFF0000u);
        EXPECT_EQ(pixels[1] & 0xFFFFFF, 0x0000FFu);
    }
    EXPECT_EQ(GetPixel(memory, 0, 47), RGB(255, 0, 0));
    SelectObject(memory, previous);
    DeleteDC(memory);
    DeleteObject(section);
    ReleaseDC(window, windowDc);
}

TEST_F(BitmapPathTest, CreateCompatibleDibReportsAFailedSection) {
    HDC windowDc = GetDC(window);
    struct Case {
        const char* name;
        LONG width, height;
    } cases[] = {{"negative width", -5, 10}, {"too large", 0x7FFFFFFF, 0x7FFFFFFF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxWatch watch;
        EXPECT_EQ(CreateCompatibleDIB(windowDc, nullptr, c.width, c.height), nullptr);
        ASSERT_EQ(watch.seen.size(), 1u);
        EXPECT_EQ(watch.seen[0],
                  (SeenMessageBox{"DibUtil", "CreateCompatibleDIB - CreateDIBSection failed",
                                  nullptr, false}));
    }
    ReleaseDC(window, windowDc);
}

TEST_F(BitmapPathTest, PrepareOpenGlSetsTheBitmapState) {
    GlBitmap target(64, 48);
    ASSERT_NE(target.context, nullptr);
    const RECT client = {10, 20, 74, 68};
    EXPECT_EQ(PrepareOpenGL(&client), 1);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], 64);
    EXPECT_EQ(viewport[3], 48);
    GLint drawBuffer = 0;
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    EXPECT_EQ(drawBuffer, GL_FRONT);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    GLfloat projection[16] = {};
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    EXPECT_FLOAT_EQ(projection[0], 1.5f);
    EXPECT_FLOAT_EQ(projection[5], 1.5f);
    EXPECT_FLOAT_EQ(projection[10], -21.5f / 18.5f);
    EXPECT_FLOAT_EQ(projection[14], -60.0f / 18.5f);
    EXPECT_FLOAT_EQ(projection[11], -1.0f);
    GLfloat modelview[16] = {};
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    EXPECT_FLOAT_EQ(modelview[12], 0.0f);
    EXPECT_FLOAT_EQ(modelview[14], -3.0f);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
}

TEST_F(BitmapPathTest, BlitBitmapWithoutASizeDrawsNothing) {
    GlBitmap source(32, 24);
    ASSERT_NE(source.context, nullptr);
    BitmapDc destination(32, 24);
    struct Case {
        int dw, dh, sw, sh;
    } cases[] = {{0, 24, 32, 24},  {32, 0, 32, 24},  {32, 24, 0, 24},
                 {32, 24, 32, 0},  {-1, 24, 32, 24}, {32, -1, 32, 24},
                 {32, 24, -1, 24}, {32, 24, 32, -1}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dw << " " << c.dh << " " << c.sw << " " << c.sh);
        destination.Fill(0x123456);
        EXPECT_EQ(BlitBitmap(destination.dc, c.dw, c.dh, source.dc, c.sw, c.sh), 0);
        EXPECT_EQ(renderer.spinAngle, 0.0f);
        EXPECT_EQ(destination.At(0, 0), 0x123456u);
        EXPECT_EQ(destination.At(31, 23), 0x123456u);
    }
}

// The copies below look at the frame of the default scene: grey outlines round coloured
// squares on black.
class BlitBitmapCopy : public BitmapPathTest {
  protected:
    void SetUp() override {
        BitmapPathTest::SetUp();
        BuildScene();
    }
    // The state WM_SIZE leaves on the source's context: OpenGL prepared, projection set.
    static void PrepareSource(const GlBitmap& source) {
        const RECT client = {0, 0, source.width, source.height};
        PrepareOpenGL(&client);
        SetProjection(source.width, source.height);
    }
};

TEST_F(BlitBitmapCopy, SameSizeCopiesOneToOne) {
    GlBitmap source(96, 72);
    ASSERT_NE(source.context, nullptr);
    PrepareSource(source);
    BitmapDc destination(96, 72);
    destination.Fill(0x123456);
    EXPECT_EQ(BlitBitmap(destination.dc, 96, 72, source.dc, 96, 72), 1);
    EXPECT_EQ(renderer.spinAngle, 1.0f);
    std::set<uint32_t> colours;
    for (int y = 0; y < 72; ++y) {
        for (int x = 0; x < 96; ++x) {
            ASSERT_EQ(destination.At(x, y), source.At(x, y)) << x << "," << y;
            colours.insert(source.At(x, y));
        }
    }
    EXPECT_EQ(colours.count(0x000000u), 1u);
    EXPECT_EQ(colours.count(0x999999u), 1u);
    EXPECT_GE(colours.size(), 3u);
}

TEST_F(BlitBitmapCopy, OtherSizeIsStretchedOverTheWhole) {
    GlBitmap source(48, 36);
    ASSERT_NE(source.context, nullptr);
    PrepareSource(source);
    BitmapDc destination(96, 72);
    destination.Fill(0x123456);
    EXPECT_EQ(BlitBitmap(destination.dc, 96, 72, source.dc, 48, 36), 1);
    for (int y = 0; y < 72; ++y) {
        for (int x = 0; x < 96; ++x) {
            ASSERT_EQ(destination.At(x, y), source.At(x / 2, y / 2)) << x << "," << y;
        }
    }
}

TEST_F(BlitBitmapCopy, FailedCopyAnswersZero) {
    GlBitmap source(32, 24);
    ASSERT_NE(source.context, nullptr);
    EXPECT_EQ(BlitBitmap(nullptr, 32, 24, source.dc, 32, 24), 0);
}

// The branches of the saver window, called as the dispatch calls them, on one shown window
// that every case shares.
class BitmapModeTest : public BitmapPathTest {
  protected:
    static void SetUpTestSuite() { shown = MakeOwnDcWindow(true); }
    static void TearDownTestSuite() {
        if (shown) DestroyWindow(shown);
        shown = nullptr;
    }

    void SetUp() override {
        BitmapPathTest::SetUp();
        DestroyWindow(window);
        window = shown;
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        ReleaseRenderState(window);
        ReleaseScene();
    }

    static HWND shown;
};

HWND BitmapModeTest::shown = nullptr;

// Failures destroy the window, so each case has a hidden one of its own.
class BitmapModeFailureTest : public BitmapPathTest {};

TEST_F(BitmapModeTest, CreateOnATrueColourDisplayTakesOnlyTheDc) {
    MessageBoxWatch watch;
    EXPECT_EQ(BitmapModeCreate(window), 1);
    EXPECT_TRUE(watch.seen.empty());
    HDC own = GetDC(window);
    EXPECT_EQ(renderState.windowDc, own);
    ReleaseDC(window, own);
    EXPECT_EQ(GetPixelFormat(renderState.windowDc), 0);
    EXPECT_EQ(renderState.palette, nullptr);
    EXPECT_EQ(renderState.previousPalette, nullptr);
    EXPECT_EQ(renderState.memoryDc, nullptr);
    EXPECT_EQ(renderState.glContext, nullptr);
}

TEST_F(BitmapModeTest, EverySizeMakesANewBitmapForTheOneContext) {
    ASSERT_EQ(BitmapModeCreate(window), 1);
    MessageBoxWatch watch;
    BitmapModeSize(window, 64, 48);
    ASSERT_TRUE(HoldsCurrentOffscreen(64, 48));
    const RenderState first = renderState;
    EXPECT_GT(GetPixelFormat(first.memoryDc), 0);

    BitmapModeSize(window, 80, 60);
    EXPECT_TRUE(watch.seen.empty());
    EXPECT_TRUE(ReplacedOffscreen(first, 80, 60));
    EXPECT_EQ(renderState.previousBitmap, first.previousBitmap);
    EXPECT_TRUE(IsUpdatePending(window));
}

TEST_F(BitmapModeTest, AnEmptyClientAreaKeepsTheOffscreenSet) {
    ASSERT_EQ(BitmapModeCreate(window), 1);
    BitmapModeSize(window, 80, 60);
    const RenderState before = renderState;
    MessageBoxWatch watch;
    const SIZE sizes[] = {{0, 60}, {80, 0}, {0, 0}, {-3, 60}, {80, -3}};
    for (const SIZE& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.cx << "x" << size.cy);
        ValidateRect(window, nullptr);
        BitmapModeSize(window, size.cx, size.cy);
        EXPECT_EQ(std::memcmp(&renderState, &before, sizeof(before)), 0);
        EXPECT_EQ(SectionSize(renderState.dibSection).cx, 80);
        EXPECT_EQ(wglGetCurrentContext(), before.glContext);
        EXPECT_TRUE(IsUpdatePending(window));
        EXPECT_GT(scene.count, 0);
    }
    EXPECT_TRUE(watch.seen.empty());
}

TEST_F(BitmapModeTest, AnEmptyFirstSizeMakesNoContext) {
    ASSERT_EQ(BitmapModeCreate(window), 1);
    BitmapModeSize(window, 0, 0);
    EXPECT_EQ(renderState.glContext, nullptr);
    EXPECT_EQ(renderState.dibSection, nullptr);
    EXPECT_EQ(renderState.memoryDc, nullptr);
}

TEST_F(BitmapModeTest, PaintDrawsTheFrameOntoTheWindow) {
    ASSERT_EQ(BitmapModeCreate(window), 1);
    BitmapModeSize(window, 160, 120);
    ASSERT_NE(renderState.dibSection, nullptr);
    InvalidateRect(window, nullptr, FALSE);
    BitmapModePaint(window);
    EXPECT_FALSE(IsUpdatePending(window));
    EXPECT_EQ(renderer.spinAngle, 1.0f);
    int differing = 0;
    for (int y = 0; y < 120; y += 3) {
        for (int x = 0; x < 160; x += 3) {
            if (GetPixel(renderState.windowDc, x, y) != GetPixel(renderState.memoryDc, x, y)) {
                ++differing;
            }
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST_F(BitmapModeTest, PaintWithoutABitmapOnlyValidates) {
    ASSERT_EQ(BitmapModeCreate(window), 1);
    InvalidateRect(window, nullptr, FALSE);
    BitmapModePaint(window);
    EXPECT_FALSE(IsUpdatePending(window));
    EXPECT_EQ(renderer.spinAngle, 0.0f);
}

TEST_F(BitmapModeFailureTest, FailedSectionIsReportedTwiceAndDestroysTheWindow) {
    ASSERT_EQ(BitmapModeCreate(window), 1);
    MessageBoxWatch watch;
    BitmapModeSize(window, 0x7FFFFFFF, 0x7FFFFFFF);
    ASSERT_EQ(watch.seen.size(), 2u);
    EXPECT_EQ(watch.seen[0],
              (SeenMessageBox{"DibUtil", "CreateCompatibleDIB - CreateDIBSection failed", nullptr,
                              false}));
    EXPECT_EQ(watch.seen[1],
              (SeenMessageBox{"GLDib", "WM_SIZE - Create24bppDIBSection failed", window, false}));
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(renderState.dibSection, nullptr);
    EXPECT_EQ(renderState.glContext, nullptr);
}

TEST_F(BitmapModeFailureTest, NoWindowDcIsReportedOnceAtTheFirstSize) {
    MessageBoxWatch watch;
    BitmapModeSize(window, 64, 48);
    ASSERT_EQ(watch.seen.size(), 1u);
    EXPECT_EQ(watch.seen[0],
              (SeenMessageBox{"GLDib", "WM_SIZE - Create24bppDIBSection failed", window, false}));
    EXPECT_FALSE(IsWindow(window));
}

// Cases for a screen of 8 bits per pixel; the suite runs them again on such a screen.
class EightBitDisplayTest : public BitmapPathTest {
  protected:
    void SetUp() override {
        if (!IsScreenEightBit()) GTEST_SKIP() << "needs an 8-bit display";
        BitmapPathTest::SetUp();
    }
};

// The colour table of an 8-bit section, read back through a memory device context.
std::vector<RGBQUAD> ColourTableOf(HBITMAP section) {
    std::vector<RGBQUAD> table(256);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(memory, section);
    table.resize(GetDIBColorTable(memory, 0, 256, table.data()));
    SelectObject(memory, previous);
    DeleteDC(memory);
    return table;
}

// The pixel format calls as the test decides them, so that each branch of the palette step
// runs whatever formats Wine offers at 8 bits: ChoosePixelFormat answers `chosenFormat`, and
// a format that is set is an 8-bit 3-3-2 one that needs a palette.
int chosenFormat;
int formatSet;
int WINAPI ChooseTheTestsFormat(HDC, const PIXELFORMATDESCRIPTOR*) {
    return chosenFormat;
}
BOOL WINAPI SetTheFormat(HDC, int format, const PIXELFORMATDESCRIPTOR*) {
    formatSet = format;
    return TRUE;
}
int WINAPI GetTheFormat(HDC) {
    return formatSet;
}
int WINAPI DescribeThreeThreeTwo(HDC, int, UINT size, PIXELFORMATDESCRIPTOR* format) {
    if (format && size >= sizeof(PIXELFORMATDESCRIPTOR)) {
        *format = PIXELFORMATDESCRIPTOR{};
        format->nSize = sizeof(PIXELFORMATDESCRIPTOR);
        format->nVersion = 1;
        format->dwFlags = PFD_SUPPORT_OPENGL | PFD_DRAW_TO_WINDOW | PFD_NEED_PALETTE;
        format->cColorBits = 8;
        format->cRedBits = 3;
        format->cGreenBits = 3;
        format->cGreenShift = 3;
        format->cBlueBits = 2;
        format->cBlueShift = 6;
    }
    return 1;
}

TEST_F(EightBitDisplayTest, CreateTakesAPaletteOnlyWithAPixelFormat) {
    const struct {
        const char* name;
        void* replacement;
    } hooks[] = {
        {"ChoosePixelFormat", reinterpret_cast<void*>(ChooseTheTestsFormat)},
        {"SetPixelFormat", reinterpret_cast<void*>(SetTheFormat)},
        {"GetPixelFormat", reinterpret_cast<void*>(GetTheFormat)},
        {"DescribePixelFormat", reinterpret_cast<void*>(DescribeThreeThreeTwo)},
    };
    std::vector<void*> real;
    for (const auto& h : hooks) {
        real.push_back(HookImport("gdi32.dll", h.name, h.replacement));
        ASSERT_NE(real.back(), nullptr) << h.name;
    }
    for (const int format : {3, 0}) {
        SCOPED_TRACE(testing::Message() << "ChoosePixelFormat gives " << format);
        if (!IsWindow(window)) window = MakeOwnDcWindow(false);
        ASSERT_NE(window, nullptr);
        renderState = {};
        chosenFormat = format;
        formatSet = 0;
        MessageBoxWatch watch;
        const int started = BitmapModeCreate(window);
        if (format) {
            EXPECT_EQ(started, 1);
            EXPECT_EQ(formatSet, format);
            EXPECT_TRUE(watch.seen.empty());
            ASSERT_NE(renderState.palette, nullptr);
            EXPECT_EQ(GetCurrentObject(renderState.windowDc, OBJ_PAL), renderState.palette);
            PALETTEENTRY white = {};
            ASSERT_EQ(GetPaletteEntries(renderState.palette, 255, 1, &white), 1u);
            EXPECT_EQ((RGB(white.peRed, white.peGreen, white.peBlue)), RGB(255, 255, 255));
            ReleaseRenderState(window);
            continue;
        }
        // No format for the window: the palette step reports and destroys, taking nothing.
        EXPECT_EQ(started, 0);
        EXPECT_EQ(formatSet, 0);
        ASSERT_EQ(watch.seen.size(), 1u);
        EXPECT_EQ(watch.seen[0],
                  (SeenMessageBox{"GLDib", "WM_SIZE - SetPixelFormat failed", window, false}));
        EXPECT_FALSE(IsWindow(window));
        EXPECT_EQ(renderState.palette, nullptr);
        EXPECT_EQ(renderState.previousPalette, nullptr);
    }
    for (size_t k = 0; k < real.size(); ++k)
        HookImport("gdi32.dll", hooks[k].name, real[k]);
}

TEST_F(EightBitDisplayTest, SectionColoursComeFromThePaletteOrTheSystem) {
    HDC windowDc = GetDC(window);
    HPALETTE palette = MakeThreeThreeTwoPalette();
    ASSERT_NE(palette, nullptr);
    PALETTEENTRY expected[256] = {};
    GetPaletteEntries(palette, 0, 256, expected);
    HBITMAP section = CreateCompatibleDIB(windowDc, palette, 40, 30);
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(SectionSize(section).cx, 40);
    EXPECT_EQ(SectionSize(section).cy, 30);
    std::vector<RGBQUAD> table = ColourTableOf(section);
    ASSERT_EQ(table.size(), 256u);
    for (int i = 0; i < 256; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(table[i].rgbRed, expected[i].peRed);
        EXPECT_EQ(table[i].rgbGreen, expected[i].peGreen);
        EXPECT_EQ(table[i].rgbBlue, expected[i].peBlue);
    }
    DeleteObject(section);

    PALETTEENTRY system[256] = {};
    ASSERT_EQ(GetSystemPaletteEntries(windowDc, 0, 256, system), 256u);
    section = CreateCompatibleDIB(windowDc, nullptr, 40, 30);
    ASSERT_NE(section, nullptr);
    table = ColourTableOf(section);
    ASSERT_EQ(table.size(), 256u);
    for (int i = 0; i < 256; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(table[i].rgbRed, system[i].peRed);
        EXPECT_EQ(table[i].rgbGreen, system[i].peGreen);
        EXPECT_EQ(table[i].rgbBlue, system[i].peBlue);
    }
    DeleteObject(section);
    DeleteObject(palette);
    ReleaseDC(window, windowDc);
}

} // namespace
