// Palette colours for an 8-bit RGB layout: component intensities and the static colours.
#include "saver/palette_entries.h"

// Component value k of an n-bit component is 255 * k / (2^n - 1), rounded.
constexpr uint8_t kOneBit[2] = {0, 255};
constexpr uint8_t kTwoBits[4] = {0, 85, 170, 255};
constexpr uint8_t kThreeBits[8] = {0, 36, 73, 109, 146, 182, 219, 255};

struct StaticColour {
    int index;
    RgbEntry colour;
};

// The twelve static system colours that the computed 3-3-2 entries do not already hold.
constexpr StaticColour kStaticColours[] = {
    {3, {128, 0, 0}},       {24, {0, 128, 0}},      {27, {128, 128, 0}},    {64, {0, 0, 128}},
    {67, {128, 0, 128}},    {88, {0, 128, 128}},    {173, {192, 192, 192}}, {181, {192, 220, 192}},
    {236, {166, 202, 240}}, {247, {255, 251, 240}}, {164, {160, 160, 164}}, {91, {128, 128, 128}},
};

// True for the layout red 3 bits at 0, green 3 bits at 3, blue 2 bits at 6.
static int IsThreeThreeTwo(const RgbLayout& layout) {
    return layout.colourBits == 8 && layout.redBits == 3 && layout.redShift == 0 &&
           layout.greenBits == 3 && layout.greenShift == 3 && layout.blueBits == 2 &&
           layout.blueShift == 6;
}

uint8_t PaletteComponent(int index, int bits, int shift) {
    // A shift outside the width of an int would be undefined; it leaves no bits of index.
    const unsigned v = (shift >= 0 && shift < 32) ? static_cast<unsigned>(index) >> shift : 0;
    switch (bits) {
    case 1: return kOneBit[v & 1];
    case 2: return kTwoBits[v & 3];
    case 3: return kThreeBits[v & 7];
    default: return 0;
    }
}

void ComputePaletteEntries(const RgbLayout& layout, RgbEntry entries[kPaletteSize]) {
    for (int i = 0; i < kPaletteSize; ++i) {
        entries[i].red = PaletteComponent(i, layout.redBits, layout.redShift);
        entries[i].green = PaletteComponent(i, layout.greenBits, layout.greenShift);
        entries[i].blue = PaletteComponent(i, layout.blueBits, layout.blueShift);
    }
    if (!IsThreeThreeTwo(layout)) return;
    for (const StaticColour& s : kStaticColours)
        entries[s.index] = s.colour;
}
