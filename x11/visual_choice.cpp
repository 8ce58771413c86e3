// XScreenSaver's visual names (default, mono, gray, color, a class, an id) matched against a
// screen's visuals, keeping those that OpenGL can draw on; the own window's colormap.
#include "x11/visual_choice.h"

#include <GL/glx.h>

static int Matches(const VisualRequest& r, const XVisualInfo& v, VisualID defaultId) {
    switch (r.kind) {
    case VisualKind::kDefault: return v.visualid == defaultId;
    case VisualKind::kMono: return v.depth == 1;
    case VisualKind::kGray:
        return (v.c_class == StaticGray || v.c_class == GrayScale) && v.depth > 1;
    case VisualKind::kColor: return v.c_class != StaticGray && v.c_class != GrayScale;
    case VisualKind::kClass: return v.c_class == r.visualClass;
    case VisualKind::kId: return v.visualid == r.id;
    case VisualKind::kBestGl: break;
    }
    return 0;
}

static int DrawsWithOpenGl(Display* d, XVisualInfo v) {
    int gl = 0, rgba = 0, doubleBuffer = 0;
    return glXGetConfig(d, &v, GLX_USE_GL, &gl) == 0 && gl &&
           glXGetConfig(d, &v, GLX_RGBA, &rgba) == 0 && rgba &&
           glXGetConfig(d, &v, GLX_DOUBLEBUFFER, &doubleBuffer) == 0 && doubleBuffer;
}

XVisualInfo* ChooseRequestedVisual(Display* d, int screen, const VisualRequest& request) {
    XVisualInfo wanted = {};
    wanted.screen = screen;
    int n = 0;
    XVisualInfo* all = XGetVisualInfo(d, VisualScreenMask, &wanted, &n);
    if (!all) return nullptr;
    const VisualID defaultId = XVisualIDFromVisual(DefaultVisual(d, screen));
    const XVisualInfo* best = nullptr;
    for (int k = 0; k < n; ++k) {
        if (!Matches(request, all[k], defaultId) || !DrawsWithOpenGl(d, all[k])) continue;
        if (!best || all[k].depth > best->depth) best = &all[k];
    }
    XVisualInfo* chosen = nullptr;
    if (best) {
        wanted.visualid = best->visualid;
        chosen = XGetVisualInfo(d, VisualIDMask | VisualScreenMask, &wanted, &n);
    }
    XFree(all);
    return chosen;
}

// Stores a ramp from black to full intensity into the channel of `mask`.
static void StoreRamp(Display* d, Colormap cmap, unsigned long mask, char flag,
                      unsigned short XColor::*level) {
    if (!mask) return;
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    const unsigned long last = mask >> shift;
    for (unsigned long i = 0; i <= last; ++i) {
        XColor c = {};
        c.pixel = i << shift;
        c.*level = static_cast<unsigned short>(last ? i * 65535 / last : 65535);
        c.flags = flag;
        XStoreColor(d, cmap, &c);
    }
}

Colormap CreateOwnColormap(Display* d, Window root, const XVisualInfo* vi) {
    if (vi->c_class != DirectColor) return XCreateColormap(d, root, vi->visual, AllocNone);
    const Colormap cmap = XCreateColormap(d, root, vi->visual, AllocAll);
    StoreRamp(d, cmap, vi->red_mask, DoRed, &XColor::red);
    StoreRamp(d, cmap, vi->green_mask, DoGreen, &XColor::green);
    StoreRamp(d, cmap, vi->blue_mask, DoBlue, &XColor::blue);
    return cmap;
}
