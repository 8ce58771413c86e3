// The 256 colours of the logical palette for an 8-bit RGB pixel format, computed from the
// format's component layout so that it needs no display.
#pragma once

#include <cstdint>

constexpr int kPaletteSize = 256;

// The colour fields of an OpenGL pixel format, as DescribePixelFormat reports them.
struct RgbLayout {
    int colourBits;
    int redBits;
    int redShift;
    int greenBits;
    int greenShift;
    int blueBits;
    int blueShift;
};

struct RgbEntry {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

// Intensity of one colour component of palette entry `index`, for a component of `bits`
// bits at bit position `shift`; components of 0 or more than 3 bits give 0.
uint8_t PaletteComponent(int index, int bits, int shift);

// Fills all 256 entries from the layout; the exact 3-3-2 layout also gets the twelve static
// colours of Windows, so that the palette holds all twenty.
void ComputePaletteEntries(const RgbLayout& layout, RgbEntry entries[kPaletteSize]);
