// Tests of the 8-bit palette colours: component intensities, the 3-3-2 layout with its
// static colours, and layouts that must keep the computed entries.
#include <gtest/gtest.h>

#include "saver/palette_entries.h"

namespace {

// Checks how a palette index becomes a colour: PaletteComponent cuts a bit field out of the index
// and turns it into an intensity, and ComputePaletteEntries fills a whole palette from a layout.
// The component tests come first and compare with literal numbers and a formula. The palette tests
// then use PaletteComponent as their reference, so an error in it shows up in the former. Layout
// values are the colour bits, then width and shift for red, green and blue; here red takes bits 0
// to 2, green 3 to 5 and blue 6 to 7.
constexpr RgbLayout kThreeThreeTwo = {8, 3, 0, 3, 3, 2, 6};

// Entries made only from PaletteComponent, with no static colours.
void ExpectComputedEntries(const RgbLayout& layout, const RgbEntry* entries) {
    for (int i = 0; i < kPaletteSize; ++i) {
        // Failures are reported at the lines of this helper, so the trace adds the index and the
        // caller's trace adds the layout.
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].red, PaletteComponent(i, layout.redBits, layout.redShift));
        EXPECT_EQ(entries[i].green, PaletteComponent(i, layout.greenBits, layout.greenShift));
        EXPECT_EQ(entries[i].blue, PaletteComponent(i, layout.blueBits, layout.blueShift));
    }
}

// The width picks the table even when the shift leaves fewer bits: in the last case 255 >> 7 is 1,
// which in the two-bit table is 85, not full intensity.
TEST(PaletteComponent, PicksTheTableEntryOfTheShiftedBits) {
    struct Case {
        int index, bits, shift, expected;
    } cases[] = {
        {200, 3, 3, 36}, // 200 >> 3 is 25, 25 & 7 is 1
        {200, 3, 0, 0},  // 200 & 7 is 0
        {255, 3, 0, 255}, {7, 3, 0, 255},   {3, 3, 0, 109},   {5, 3, 0, 182},
        {56, 3, 3, 255},  {16, 3, 3, 73},   {192, 2, 6, 255}, {64, 2, 6, 85},
        {128, 2, 6, 170}, {255, 2, 6, 255}, {1, 1, 0, 255},   {2, 1, 0, 0},
        {2, 1, 1, 255},   {128, 1, 7, 255}, {127, 1, 7, 0},   {255, 2, 7, 85},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " " << c.bits << " " << c.shift);
        EXPECT_EQ(PaletteComponent(c.index, c.bits, c.shift), c.expected);
    }
}

TEST(PaletteComponent, TablesAreEvenlySpacedRoundedIntensities) {
    for (int bits = 1; bits <= 3; ++bits) {
        const int top = (1 << bits) - 1;
        for (int k = 0; k <= top; ++k) {
            SCOPED_TRACE(testing::Message() << bits << " bits, entry " << k);
            // Adding top / 2 before the integer division rounds to nearest: for 3 bits and k = 3,
            // (765 + 3) / 7 is 109. As top is odd, no ties arise.
            EXPECT_EQ(PaletteComponent(k, bits, 0), (255 * k + top / 2) / top);
        }
    }
}

TEST(PaletteComponent, NoOrWideComponentsGiveZero) {
    for (int bits : {0, 4, 5, 8, -1}) {
        for (int shift = 0; shift < 8; ++shift) {
            for (int i = 0; i < kPaletteSize; ++i) {
                // ASSERT ends the test at the first mismatch, which keeps a broken width from
                // printing thousands of failures.
                ASSERT_EQ(PaletteComponent(i, bits, shift), 0) << bits << " " << shift << " " << i;
            }
        }
    }
}

TEST(PaletteComponent, ShiftsPastTheIndexLeaveNoBits) {
    // C++ leaves an int shift by a negative count, or by 32 and more where int has 32 bits,
    // undefined, so these counts need a check before the shift. Index 255 has all eight bits set,
    // so a count that wrapped round to 0 would give 255 here.
    for (int shift : {8, 31, 32, 200, -1, -40}) {
        SCOPED_TRACE(shift);
        EXPECT_EQ(PaletteComponent(255, 3, shift), 0);
        EXPECT_EQ(PaletteComponent(255, 1, shift), 0);
    }
}

TEST(ComputePaletteEntries, ThreeThreeTwoHasThePureColoursWhereExpected) {
    RgbEntry entries[kPaletteSize];
    ComputePaletteEntries(kThreeThreeTwo, entries);
    struct Case {
        int index, red, green, blue;
    } cases[] = {
        {0, 0, 0, 0},      {255, 255, 255, 255}, {7, 255, 0, 0},      {56, 0, 255, 0},
        {63, 255, 255, 0}, {192, 0, 0, 255},     {199, 255, 0, 255},  {248, 0, 255, 255},
        {1, 36, 0, 0},     {200, 0, 36, 255},    {100, 146, 146, 85},
    };
    // Index 100 traced: 100 & 7 is 4, 12 & 7 is 4 and 100 >> 6 is 1, giving 146, 146, 85.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(entries[c.index].red, c.red);
        EXPECT_EQ(entries[c.index].green, c.green);
        EXPECT_EQ(entries[c.index].blue, c.blue);
    }
}

// The twelve static colours replace the computed entries at their indices.
struct StaticCase {
    int index;
    RgbEntry staticColour;
    // Differs from staticColour in every row, so a replacement that did not happen is noticed.
    RgbEntry computed;
};
constexpr StaticCase kStaticCases[] = {
    {3, {128, 0, 0}, {109, 0, 0}},           {24, {0, 128, 0}, {0, 109, 0}},
    {27, {128, 128, 0}, {109, 109, 0}},      {64, {0, 0, 128}, {0, 0, 85}},
    {67, {128, 0, 128}, {109, 0, 85}},       {88, {0, 128, 128}, {0, 109, 85}},
    {173, {192, 192, 192}, {182, 182, 170}}, {181, {192, 220, 192}, {182, 219, 170}},
    {236, {166, 202, 240}, {146, 182, 255}}, {247, {255, 251, 240}, {255, 219, 255}},
    {164, {160, 160, 164}, {146, 146, 170}}, {91, {128, 128, 128}, {109, 109, 85}},
};

TEST(ComputePaletteEntries, ThreeThreeTwoGetsTheTwelveStaticColours) {
    RgbEntry entries[kPaletteSize];
    ComputePaletteEntries(kThreeThreeTwo, entries);
    bool overridden[kPaletteSize] = {};
    for (const StaticCase& c : kStaticCases) {
        SCOPED_TRACE(c.index);
        overridden[c.index] = true;
        // PaletteComponent keeps returning the computed value at these indices; only the filled
        // palette holds the static colour.
        EXPECT_EQ(PaletteComponent(c.index, 3, 0), c.computed.red);
        EXPECT_EQ(PaletteComponent(c.index, 3, 3), c.computed.green);
        EXPECT_EQ(PaletteComponent(c.index, 2, 6), c.computed.blue);
        EXPECT_EQ(entries[c.index].red, c.staticColour.red);
        EXPECT_EQ(entries[c.index].green, c.staticColour.green);
        EXPECT_EQ(entries[c.index].blue, c.staticColour.blue);
    }
    // The other entries must stay computed, which catches a static colour written to a wrong
    // index.
    for (int i = 0; i < kPaletteSize; ++i) {
        if (overridden[i]) continue;
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].red, PaletteComponent(i, 3, 0));
        EXPECT_EQ(entries[i].green, PaletteComponent(i, 3, 3));
        EXPECT_EQ(entries[i].blue, PaletteComponent(i, 2, 6));
    }
}

// Seven rows differ from 3-3-2 in a single field, so a match that ignored that field would put
// static colours in and fail. For 5-6-5 and the empty layout the expected palette is all zero,
// since no component is 1 to 3 bits wide.
TEST(ComputePaletteEntries, OtherLayoutsKeepTheComputedEntries) {
    struct Case {
        const char* name;
        RgbLayout layout;
    } cases[] = {
        {"red bits", {8, 2, 0, 3, 3, 2, 6}},   {"red shift", {8, 3, 1, 3, 3, 2, 6}},
        {"green bits", {8, 3, 0, 2, 3, 2, 6}}, {"green shift", {8, 3, 0, 3, 2, 2, 6}},
        {"blue bits", {8, 3, 0, 3, 3, 3, 6}},  {"blue shift", {8, 3, 0, 3, 3, 2, 5}},
        {"2-3-3", {8, 2, 6, 3, 3, 3, 0}},      {"colour bits", {16, 3, 0, 3, 3, 2, 6}},
        {"5-6-5", {16, 5, 11, 6, 5, 5, 0}},    {"empty", {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RgbEntry entries[kPaletteSize];
        ComputePaletteEntries(c.layout, entries);
        ExpectComputedEntries(c.layout, entries);
    }
}

} // namespace
