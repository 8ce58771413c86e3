// The 8-bit palette's pieces under Wine: which pixel formats get a palette, and the answers
// to the two palette messages on a true-colour and on an 8-bit screen.
#include <gtest/gtest.h>

#include "saver/palette.h"
#include "saver/palette_entries.h"
#include "saver/pixel_format.h"
#include "saver/render_state.h"
#include "tests/win32/gdi_facts.h"
#include "tests/win32/gdi_fixtures.h"
#include "tests/win32/import_hook.h"

namespace {

// What the last RealizePalette call of the program found and did: the palette the device
// context held and how many of its entries GDI mapped into the system palette.
struct Realisation {
    int calls;
    HPALETTE palette;
    UINT mapped;
};
Realisation realised;

typedef UINT(WINAPI* RealizePaletteFn)(HDC);
RealizePaletteFn realRealizePalette;

UINT WINAPI WatchRealizePalette(HDC dc) {
    const UINT mapped = realRealizePalette(dc);
    realised = {realised.calls + 1, static_cast<HPALETTE>(GetCurrentObject(dc, OBJ_PAL)), mapped};
    return mapped;
}

class PaletteTest : public SaverPieceTest {
  protected:
    void SetUp() override {
        if (!realRealizePalette) {
            realRealizePalette = reinterpret_cast<RealizePaletteFn>(HookImport(
                "gdi32.dll", "RealizePalette", reinterpret_cast<void*>(WatchRealizePalette)));
        }
        ASSERT_NE(realRealizePalette, nullptr);
        SaverPieceTest::SetUp();
    }
};

// The two palette messages, as bitmap mode answers them; the change comes from another window.
struct PaletteMessage {
    const char* name;
    UINT message;
};
constexpr PaletteMessage kPaletteMessages[] = {
    {"WM_QUERYNEWPALETTE", WM_QUERYNEWPALETTE},
    {"WM_PALETTECHANGED", WM_PALETTECHANGED},
};

LRESULT Answer(const PaletteMessage& m, HWND window, HWND changer) {
    return m.message == WM_QUERYNEWPALETTE ? PaletteQueryNew(window)
                                           : PaletteChanged(window, changer);
}

// The palette as the saver's creation leaves it on its window's device context: selected in
// the foreground and realised, the last palette the program realised. The context is then
// handed to the message holding the stock palette, so only the answer's own selection puts
// the saver's palette back.
void HoldRealisedPaletteThenTheStockOne(HWND window) {
    renderState.windowDc = GetDC(window);
    renderState.palette = MakeThreeThreeTwoPalette();
    ASSERT_NE(renderState.palette, nullptr);
    renderState.previousPalette = SelectPalette(renderState.windowDc, renderState.palette, FALSE);
    RealizePalette(renderState.windowDc);
    SelectPalette(renderState.windowDc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)),
                  FALSE);
    realised = {};
}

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

// On any screen: each answer realises the saver's palette, whatever the context held before.
TEST_F(PaletteTest, MessagesSelectTheSaversPaletteBeforeRealisingIt) {
    HWND other = MakeOwnDcWindow(false);
    for (const PaletteMessage& m : kPaletteMessages) {
        SCOPED_TRACE(m.name);
        HoldRealisedPaletteThenTheStockOne(window);
        EXPECT_EQ(Answer(m, window, other), 1);
        EXPECT_EQ(realised.calls, 1);
        EXPECT_EQ(realised.palette, renderState.palette) << "the palette realised";
        EXPECT_EQ(GetCurrentObject(renderState.windowDc, OBJ_PAL), renderState.palette);
        ReleaseRenderState(window);
    }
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

// Another window has changed the system palette, or the saver's window comes to the front:
// the palette that creation realised is mapped afresh, every entry of it, although it is
// still the last one realised. A change the window made itself is answered with 0 and
// realises nothing.
TEST_F(EightBitDisplayTest, PaletteMessagesMapTheWholePaletteAfresh) {
    HWND other = MakeOwnDcWindow(false);
    for (const PaletteMessage& m : kPaletteMessages) {
        SCOPED_TRACE(m.name);
        HoldRealisedPaletteThenTheStockOne(window);
        EXPECT_EQ(Answer(m, window, other), 1);
        EXPECT_EQ(realised.calls, 1);
        EXPECT_EQ(realised.palette, renderState.palette) << "the palette realised";
        EXPECT_EQ(realised.mapped, static_cast<UINT>(kPaletteSize)) << "entries mapped";
        EXPECT_EQ(GetCurrentObject(renderState.windowDc, OBJ_PAL), renderState.palette);
        ReleaseRenderState(window);
    }
    HoldRealisedPaletteThenTheStockOne(window);
    EXPECT_EQ(PaletteChanged(window, window), 0);
    EXPECT_EQ(realised.calls, 0);
    DestroyWindow(other);
}

} // namespace
