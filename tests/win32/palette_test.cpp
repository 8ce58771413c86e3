// The 8-bit palette's pieces under Wine: which pixel formats get a palette, and the answers
// to the two palette messages on a true-colour and on an 8-bit screen.
#include <gtest/gtest.h>

#include "saver/palette.h"
#include "saver/pixel_format.h"
#include "saver/render_state.h"
#include "tests/win32/gdi_facts.h"
#include "tests/win32/gdi_fixtures.h"

namespace {

class PaletteTest : public SaverPieceTest {};

TEST_F(PaletteTest, CreateRgbPaletteNeedsAPaletteFormat) {
    BitmapDc noFormat(16, 16);
    BitmapDc trueColour(16, 16);
    PIXELFORMATDESCRIPTOR descriptor;
    ASSERT_EQ(InitPixelFormat(&descriptor, trueColour.dc, 32), 1);
    EXPECT_EQ(CreateRgbPalette(noFormat.dc), nullptr);
    EXPECT_EQ(CreateRgbPalette(trueColour.dc), nullptr);
    EXPECT_EQ(CreateRgbPalette(nullptr), nullptr);
}

TEST_F(PaletteTest, MessagesOnATrueColourDisplayRealiseWhatTheDcHolds) {
    renderState.windowDc = GetDC(window);
    ASSERT_EQ(SelectRgbPalette(window), 1);
    ASSERT_EQ(renderState.palette, nullptr);
    HWND other = MakeOwnDcWindow(false);
    EXPECT_EQ(PaletteChanged(window, window), 0);
    EXPECT_EQ(PaletteChanged(window, other), 1);
    EXPECT_EQ(PaletteQueryNew(window), 1);
    DestroyWindow(other);
}

// Cases for a screen of 8 bits per pixel; the suite runs them again on such a screen.
class EightBitDisplayTest : public PaletteTest {
  protected:
    void SetUp() override {
        if (!IsScreenEightBit()) GTEST_SKIP() << "needs an 8-bit display";
        PaletteTest::SetUp();
    }
};

TEST_F(EightBitDisplayTest, PaletteMessagesRealiseThePalette) {
    renderState.windowDc = GetDC(window);
    renderState.palette = MakeThreeThreeTwoPalette();
    ASSERT_NE(renderState.palette, nullptr);
    renderState.previousPalette = SelectPalette(renderState.windowDc, renderState.palette, FALSE);
    HWND other = MakeOwnDcWindow(false);
    EXPECT_EQ(PaletteQueryNew(window), 1);
    EXPECT_EQ(GetCurrentObject(renderState.windowDc, OBJ_PAL), renderState.palette);
    EXPECT_EQ(PaletteChanged(window, window), 0);
    EXPECT_EQ(PaletteChanged(window, other), 1);
    EXPECT_EQ(GetCurrentObject(renderState.windowDc, OBJ_PAL), renderState.palette);
    DestroyWindow(other);
}

} // namespace
