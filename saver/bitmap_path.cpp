// Bitmap mode: OpenGL draws into a DIB section held by a memory device context, and every
// paint copies that bitmap onto the saver window.
#include "saver/saver.h"

#include "render/gl.h"
#include "render/renderer.h"
#include "scene/scene.h"

namespace {

// A BITMAPINFO with room for a full 256-entry colour table (or the three colour masks).
struct DibInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
};

// Fills the colour table of an 8-bit-or-less header from the palette, or from the system
// palette when there is none.
void FillColourTable(HDC dc, HPALETTE palette, DibInfo* info) {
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

// Steps of a non-empty resize that can fail: the old off-screen set goes, a new one of the
// client's size is made and the context made current on it. Returns the failure's message,
// or null when every step succeeded.
const char* ReplaceOffscreen(const RECT& client) {
    RenderState& s = renderState;
    wglMakeCurrent(nullptr, nullptr);
    if (s.dibSection) {
        if (s.memoryDc) SelectObject(s.memoryDc, s.previousBitmap);
        DeleteObject(s.dibSection);
        s.dibSection = nullptr;
        s.previousBitmap = nullptr;
    }
    if (s.memoryDc) {
        DeleteDC(s.memoryDc);
        s.memoryDc = nullptr;
    }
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
    if (!wglMakeCurrent(s.memoryDc, s.glContext)) return "WM_SIZE - wglMakeCurrent failed";
    if (!PrepareOpenGL(&client)) return "WM_SIZE - PrepareOpenGL failed";
    return nullptr;
}

} // namespace

int DisplayDepth(HDC dc) {
    return GetDeviceCaps(dc, PLANES) * GetDeviceCaps(dc, BITSPIXEL);
}

int InitPixelFormat(PIXELFORMATDESCRIPTOR* descriptor, HDC dc, BYTE colourBits) {
    if (!dc || !descriptor) return 0;
    *descriptor = {};
    descriptor->nSize = sizeof(PIXELFORMATDESCRIPTOR);
    descriptor->nVersion = 1;
    switch (GetObjectType(dc)) {
    case OBJ_MEMDC: descriptor->dwFlags = PFD_SUPPORT_OPENGL | PFD_DRAW_TO_BITMAP; break;
    case OBJ_DC: descriptor->dwFlags = PFD_SUPPORT_OPENGL | PFD_DRAW_TO_WINDOW; break;
    default: return 0;
    }
    descriptor->iPixelType = PFD_TYPE_RGBA;
    descriptor->cColorBits = colourBits;
    descriptor->cDepthBits = 24;
    descriptor->iLayerType = PFD_MAIN_PLANE;
    const int index = ChoosePixelFormat(dc, descriptor);
    if (index <= 0) return 0;
    return SetPixelFormat(dc, index, descriptor) ? 1 : 0;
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
    DrawScene();
    return StretchBlt(destination, 0, 0, destinationWidth, destinationHeight, source, 0, 0,
                      sourceWidth, sourceHeight, SRCCOPY)
               ? 1
               : 0;
}

int BitmapModeCreate(HWND window) {
    renderState.windowDc = GetDC(window);
    if (!renderState.windowDc) {
        MessageBoxA(window, "WM_CREATE - GetDC failed", "GLDib", MB_OK);
        return 0;
    }
    return SelectRgbPalette(window);
}

void BitmapModeSize(HWND window, LONG width, LONG height) {
    if (width > 0 && height > 0) {
        const RECT client = {0, 0, width, height};
        if (const char* failure = ReplaceOffscreen(client)) {
            MessageBoxA(window, failure, "GLDib", MB_OK);
            DestroyWindow(window);
            return;
        }
    }
    BuildScene();
    SetProjection(width, height);
    InvalidateRect(window, nullptr, FALSE);
}

void BitmapModePaint(HWND window) {
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    RECT client = {};
    GetClientRect(window, &client);
    DIBSECTION dib = {};
    if (renderState.dibSection) GetObjectA(renderState.dibSection, sizeof(dib), &dib);
    BlitBitmap(renderState.windowDc, client.right, client.bottom, renderState.memoryDc,
               dib.dsBmih.biWidth, dib.dsBmih.biHeight);
    EndPaint(window, &paint);
}
