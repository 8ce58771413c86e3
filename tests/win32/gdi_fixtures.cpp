// The GDI objects, the window and the fixture of the saver's piece tests.
#include "tests/win32/gdi_fixtures.h"

#include "render/renderer.h"
#include "saver/palette_entries.h"
#include "saver/pixel_format.h"
#include "saver/render_state.h"
#include "scene/scene.h"
#include "settings/settings.h"

// BitmapDc pairs a memory device context with a DIB section whose pixels the tests read and write
// directly, and GlBitmap puts an OpenGL context on top. A step that fails while they are built
// leaves its member null, which the destructors allow for. SaverPieceTest resets the global
// settings, renderState and spin angle before each case, and afterwards releases the render state
// while its window still exists.
BitmapDc::BitmapDc(int w, int h) : width(w), height(h) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    // A positive height makes the section bottom-up: the first row in memory is the lowest on
    // screen.
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    pixels = static_cast<uint32_t*>(bits);
    dc = CreateCompatibleDC(nullptr);
    if (dc && bitmap) previous = SelectObject(dc, bitmap);
}

BitmapDc::~BitmapDc() {
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    if (dc && previous) SelectObject(dc, previous);
    if (dc) DeleteDC(dc);
    if (bitmap) DeleteObject(bitmap);
}

uint32_t BitmapDc::At(int x, int y) const {
    // GDI may batch drawing calls; the flush completes them before the memory is read.
    GdiFlush();
    // Turns the row round for the bottom-up layout: in a 4 by 3 bitmap, At(0, 0) reads index (3 -
    // 1 - 0) * 4 + 0 = 8. The mask drops the unused top byte.
    return pixels[(height - 1 - y) * width + x] & 0xFFFFFF;
}

void BitmapDc::Fill(uint32_t value) {
    GdiFlush();
    for (int i = 0; i < width * height; ++i)
        pixels[i] = value;
}

GlBitmap::GlBitmap(int w, int h) : BitmapDc(w, h) {
    PIXELFORMATDESCRIPTOR descriptor;
    if (!InitPixelFormat(&descriptor, dc, 32)) return;
    context = wglCreateContext(dc);
    if (context) wglMakeCurrent(dc, context);
}

GlBitmap::~GlBitmap() {
    // Runs before the base destructor, so the context is gone before its device context is
    // deleted.
    wglMakeCurrent(nullptr, nullptr);
    if (context) wglDeleteContext(context);
}

HPALETTE MakeThreeThreeTwoPalette() {
    RgbEntry entries[kPaletteSize];
    ComputePaletteEntries({8, 3, 0, 3, 3, 2, 6}, entries);
    // LOGPALETTE declares room for one entry only, so this block repeats its layout with space for
    // kPaletteSize.
    struct {
        WORD version, count;
        PALETTEENTRY entries[kPaletteSize];
    } block = {0x300, kPaletteSize, {}};
    for (int i = 0; i < kPaletteSize; ++i) {
        block.entries[i] = {entries[i].red, entries[i].green, entries[i].blue, 0};
    }
    return CreatePalette(reinterpret_cast<LOGPALETTE*>(&block));
}

HWND MakeOwnDcWindow(bool shown) {
    static const char kClass[] = "SaverPieceTestWindow";
    // A class name can be registered only once per process, so later calls reuse the class.
    static bool registered = false;
    if (!registered) {
        WNDCLASSA windowClass = {};
        windowClass.style = CS_OWNDC;
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = kClass;
        registered = RegisterClassA(&windowClass) != 0;
    }
    return CreateWindowExA(0, kClass, "saver piece", WS_POPUP | (shown ? WS_VISIBLE : 0), 0, 0, 160,
                           120, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

bool IsUpdatePending(HWND window) {
    return GetUpdateRect(window, nullptr, FALSE) != 0;
}

void SaverPieceTest::SetUp() {
    settings = kDefaultSettings;
    settings.rendertobitmap = 1;
    renderState = {};
    renderer.spinAngle = 0.0f;
    window = MakeOwnDcWindow(false);
    ASSERT_NE(window, nullptr);
}

void SaverPieceTest::TearDown() {
    ReleaseRenderState(window);
    if (IsWindow(window)) DestroyWindow(window);
    ReleaseScene();
}
