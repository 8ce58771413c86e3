// The visual that -visual asks for the program's own window, among those OpenGL can draw on,
// and the colormap that shows the window's pixels as they are drawn.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "veltrine/options.h"

// The deepest visual of the screen that matches the request and on which OpenGL draws RGBA
// with double buffering (free it with XFree); null when there is none. Not for kBestGl,
// which is GLX's own choice.
XVisualInfo* ChooseRequestedVisual(Display* d, int screen, const VisualRequest& request);

// A colormap for a window of the visual on the root: on a DirectColor visual one whose every
// channel is a linear ramp, so that the pixels look as on TrueColor; on others an empty one.
Colormap CreateOwnColormap(Display* d, Window root, const XVisualInfo* vi);
