// The size in pixels of a surface's buffer: its size in the compositor's logical pixels at
// the output's scale, an integer one (wl_surface's buffer scale) or a fractional one in 120ths
// (the fractional-scale protocol, shown through a viewport).
#pragma once

// Fractional scales come in 120ths.
constexpr int kFractionalScaleUnit = 120;

struct BufferSize {
    int width, height;
    int bufferScale; // for wl_surface.set_buffer_scale: the integer scale, or 1 for a fractional
                     // one
    int fractional;  // the buffer goes through a viewport onto the logical size
};

// For a surface of logicalWidth x logicalHeight: with a viewport and a preferred fractional
// scale (`scale120` 120ths, 0 when none came), the logical size at that scale rounded to the
// nearest pixel, as the protocol asks; else the logical size times the output's integer scale
// (1 when it reports none).
BufferSize ChooseBufferSize(int logicalWidth, int logicalHeight, int scale120, int outputScale,
                            int hasViewport);
