// The scene renderer: one OpenGL 1.1 frame of the element table into the current context,
// over the whole client area or once in each monitor's part of it.
#pragma once

// Renderer state; the drawing calls advance the spin and nothing resets it. The program that
// owns the target chooses how frames clear it before the first frame.
struct Renderer {
    float spinAngle; // degrees, advanced by one on every drawn frame
    // Non-zero: frames clear the colour buffer alone. For a target with depth and stencil
    // buffers it cannot do without, where clearing depth alone is a slow masked write; no depth
    // or stencil test is ever enabled, so those buffers never reach a pixel.
    int colourClearOnly;
};

extern Renderer renderer;

// One monitor's part of a client area in pixels; left and top count from the client's
// top-left corner, as the window systems do (OpenGL counts rows from the bottom).
struct MonitorRect {
    int left, top, width, height;
};

// The most monitors a frame is drawn on; a longer list is cut.
constexpr int kMaxMonitors = 16;

// Fits the monitors that the window system reports, in screen coordinates, to a client area
// whose top-left corner lies at (clientLeft, clientTop) on the screen: each is moved into
// client coordinates and cut to the client; monitors left empty, and those lying wholly
// inside an earlier or larger one (clones of one picture), are dropped. Writes at most
// kMaxMonitors rectangles to `out` and returns their number; when none remains, `out` holds
// the whole client area.
int ArrangeMonitors(const MonitorRect* screen, int count, int clientLeft, int clientTop,
                    int clientWidth, int clientHeight, MonitorRect* out);

// Viewport, frustum and camera for a client area of width x height pixels. Leaves
// GL_MODELVIEW current. A width of zero (or less) keeps the previous viewport and projection.
void SetProjection(int width, int height);
// The same for one monitor's part of a client area `clientHeight` pixels high: the picture
// SetProjection(monitor.width, monitor.height) gives, placed in that part.
void SetMonitorProjection(const MonitorRect& monitor, int clientHeight);
// The spin of the next frame, as drawing it would leave it: for a frame that is skipped.
void AdvanceSpin();
// Clears and draws every element of the scene as the settings say, then glFinish.
void DrawScene();
// The frame that DrawScene last drew, again, into another target: cleared and drawn at the
// same spin with the projection in effect, then glFinish. For a program that shows one frame
// on several surfaces of their own sizes.
void RedrawScene();
// One frame shown whole on each of `count` monitors of a clientWidth x clientHeight client
// area: the spin advances once, the target is cleared once, each non-empty monitor gets its
// own viewport and projection and the drawing is kept inside it, then glFinish. Returns with
// the viewport, projection and camera that SetProjection(clientWidth, clientHeight) sets.
void DrawSceneOnMonitors(const MonitorRect* monitors, int count, int clientWidth, int clientHeight);
