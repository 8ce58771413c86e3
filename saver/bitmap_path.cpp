// Bitmap mode: OpenGL draws into a DIB section held by a memory device context, and every
// paint copies that bitmap onto the saver window.
#include "saver/bitmap_path.h"

#include "render/gl.h"
#include "render/renderer.h"
#include "saver/foreign_parent.h"
#include "saver/monitors.h"
#include "saver/palette.h"
#include "saver/pixel_format.h"
#include "saver/render_state.h"
#include "saver/setup_failure.h"
#include "scene/scene.h"

// Set by every rebuild of the off-screen set: the first copy of the new bitmap onto the
// window is the last step of its set-up.
static int firstCopyDue = 0;
// Set while a paint draws and copies. A paint that finds it still set knows that the one
// before never came back: the system abandons a window procedure that faults (OpenGL may,
// when the process has no room left for a very large bitmap) and sends the paint again.
static int drawing = 0;

// A BITMAPINFO with room for a full 256-entry colour table (or the three colour masks).
struct DibInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
};

// Fills the colour table of an 8-bit-or-less header from the palette, or from the system
// palette when there is none.
static void FillColourTable(HDC dc, HPALETTE palette, DibInfo* info) {
    const UINT count = 1u << info->header.biBitCount;
    PALETTEENTRY table[256] = {};
    if (palette) {
        GetPaletteEntries(palette, 0, count, table);
    } else {
        GetSystemPaletteEntries(dc, 0, count, table);
    }
    for (UINT i = 0; i < count; ++i) {
        info->colours[i] = {table[i].peBlue, table[i].peGreen, table[i].peRed, 0};
    }
}

// Each kind of OpenGL error has one flag, and there are fewer kinds than this.
constexpr int kGlErrorKinds = 8;

// Reads the current context's error flags, and so clears them; non-zero when one said that
// OpenGL ran out of memory. A context made current on a bitmap too large for the process
// says so here although the call succeeded, and after it the state of OpenGL is undefined.
static int OutOfMemoryReported() {
    int outOfMemory = 0;
    for (int k = 0; k < kGlErrorKinds; ++k) {
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR) break;
        if (error == GL_OUT_OF_MEMORY) outOfMemory = 1;
    }
    return outOfMemory;
}

// Steps of a non-empty resize that can fail: the old off-screen set goes, a new one of the
// client's size is made and the context made current on it. Returns the failure's message,
// or null when every step succeeded.
static const char* ReplaceOffscreen(const RECT& client) {
    RenderState& s = renderState;
    wglMakeCurrent(nullptr, nullptr);
    ReleaseOffscreen();
    s.dibSection = CreateCompatibleDIB(s.windowDc, s.palette, client.right - client.left,
                                       client.bottom - client.top);
    if (!s.dibSection) return "WM_SIZE - Create24bppDIBSection failed";
    s.memoryDc = CreateCompatibleDC(s.windowDc);
    if (!s.memoryDc) return "WM_SIZE - CreateCompatibleDC failed";
    s.previousBitmap = static_cast<HBITMAP>(SelectObject(s.memoryDc, s.dibSection));
    PIXELFORMATDESCRIPTOR descriptor;
    if (!InitPixelFormat(&descriptor, s.memoryDc, static_cast<BYTE>(DisplayDepth(s.windowDc)))) {
        return "WM_SIZE - InitPixelFormat failed";
    }
    if (!s.glContext) {
        s.glContext = wglCreateContext(s.memoryDc);
        if (!s.glContext) return "WM_SIZE - wglCreateContext failed";
    }
    if (!wglMakeCurrent(s.memoryDc, s.glContext) || OutOfMemoryReported()) {
        return "WM_SIZE - wglMakeCurrent failed";
    }
    if (!PrepareOpenGL(&client)) return "WM_SIZE - PrepareOpenGL failed";
    return nullptr;
}

// A failure found at a paint comes after the window was shown and activated. A box would
// take the activation, and a full-screen saver closes when it loses it, taking the box along
// at once. So the window goes first, the box has no owner, and the quit message that the
// window's end posted waits until the box is answered.
static void ReportPaintFailure(HWND window, const char* failure) {
    DestroyWindow(window);
    MSG quit;
    const int quitting = PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
    ShowSetupFailure(nullptr, failure);
    if (quitting) PostQuitMessage(static_cast<int>(quit.wParam));
}

HBITMAP CreateCompatibleDIB(HDC dc, HPALETTE palette, LONG width, LONG height) {
    if (GetObjectType(dc) != OBJ_DC) return nullptr;
    HBITMAP probe = CreateCompatibleBitmap(dc, 1, 1);
    if (!probe) return nullptr;
    DibInfo info = {};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    BITMAPINFO* bitmapInfo = reinterpret_cast<BITMAPINFO*>(&info);
    GetDIBits(dc, probe, 0, 0, nullptr, bitmapInfo, DIB_RGB_COLORS);
    if (info.header.biBitCount <= 8) {
        FillColourTable(dc, palette, &info);
    } else if (info.header.biCompression == BI_BITFIELDS) {
        // Asked again with the header filled in, GetDIBits adds the three colour masks.
        GetDIBits(dc, probe, 0, info.header.biHeight, nullptr, bitmapInfo, DIB_RGB_COLORS);
    }
    info.header.biWidth = width;
    info.header.biHeight = height;
    void* pixels = nullptr;
    HBITMAP section = CreateDIBSection(dc, bitmapInfo, DIB_RGB_COLORS, &pixels, nullptr, 0);
    DeleteObject(probe);
    if (!section) {
        MessageBoxA(nullptr, "CreateCompatibleDIB - CreateDIBSection failed", "DibUtil", MB_OK);
        return nullptr;
    }
    return section;
}

int PrepareOpenGL(const RECT* client) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-1, 1, -1, 1, 1.5, 20);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0, 0, -3);
    glViewport(0, 0, client->right - client->left, client->bottom - client->top);
    glEnable(GL_CULL_FACE);
    // The memory DC's format has no back buffer; drawing goes straight into the bitmap.
    glDrawBuffer(GL_FRONT);
    glDisable(GL_DEPTH_TEST);
    return 1;
}

int BlitBitmap(HDC destination, int destinationWidth, int destinationHeight, HDC source,
               int sourceWidth, int sourceHeight) {
    if (destinationWidth <= 0 || destinationHeight <= 0 || sourceWidth <= 0 || sourceHeight <= 0) {
        return 0;
    }
    DrawFrame();
    return StretchBlt(destination, 0, 0, destinationWidth, destinationHeight, source, 0, 0,
                      sourceWidth, sourceHeight, SRCCOPY)
               ? 1
               : 0;
}

int BitmapModeCreate(HWND window) {
    renderState.windowDc = GetDC(window);
    if (!renderState.windowDc) {
        ShowSetupFailure(window, "WM_CREATE - GetDC failed");
        return 0;
    }
    return SelectRgbPalette(window);
}

Answer BitmapModeSize(HWND window, LONG width, LONG height) {
    if (width > 0 && height > 0) {
        const RECT client = {0, 0, width, height};
        if (const char* failure = ReplaceOffscreen(client)) {
            ShowSetupFailure(window, failure);
            DestroyWindow(window);
            return Answered(0);
        }
        firstCopyDue = 1;
        drawing = 0;
    }
    BuildScene();
    SetProjection(width, height);
    InvalidateRect(window, nullptr, FALSE);
    return Answered(0);
}

Answer BitmapModePaint(HWND window) {
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    const char* failure = drawing ? "WM_PAINT - DrawScene failed" : nullptr;
    if (!failure) {
        RECT client = {};
        GetClientRect(window, &client);
        DIBSECTION dib = {};
        if (renderState.dibSection) GetObjectA(renderState.dibSection, sizeof(dib), &dib);
        // On a very large screen the process may hold the bitmap and its OpenGL buffers but
        // have no room left for the window's own picture, and every copy fails: the window
        // would stay black while every tick draws on.
        const int firstCopy =
            firstCopyDue && renderState.dibSection && client.right > 0 && client.bottom > 0;
        drawing = 1;
        const int copied =
            BlitBitmap(renderState.windowDc, client.right, client.bottom, renderState.memoryDc,
                       dib.dsBmih.biWidth, dib.dsBmih.biHeight);
        drawing = 0;
        if (copied && DrawsThroughForeignParent(window)) {
            CopyToForeignParent(window, renderState.memoryDc, dib.dsBmih.biWidth,
                                dib.dsBmih.biHeight);
        }
        if (firstCopy) {
            firstCopyDue = 0;
            if (!copied) failure = "WM_PAINT - StretchBlt failed";
        }
    }
    EndPaint(window, &paint);
    if (failure) {
        drawing = 0;
        ReportPaintFailure(window, failure);
    }
    return Answered(0);
}

// The frame is drawn at the paint that follows, not at the tick.
static void AskForFrame(HWND window) {
    InvalidateRect(window, nullptr, FALSE);
}

static Answer QueryNewPalette(HWND window) {
    return Answered(PaletteQueryNew(window));
}

static Answer PaletteChangedBy(HWND window, HWND changer) {
    return Answered(PaletteChanged(window, changer));
}

const SaverMode bitmapMode = {
    .create = BitmapModeCreate,
    .size = BitmapModeSize,
    .timer = AskForFrame,
    .paint = BitmapModePaint,
    .queryNewPalette = QueryNewPalette,
    .paletteChanged = PaletteChangedBy,
    .destroy = ReleaseRenderState,
};
