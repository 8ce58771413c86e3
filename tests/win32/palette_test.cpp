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

// One message answered from the context as handed over above, and what the answer left.
struct Answered {
    LRESULT answer;
    HPALETTE palette; // the saver's
    Realisation realised;
    HGDIOBJ selected; // the context's palette afterwards
};

Answered AnswerFromTheHandedOverDc(const PaletteMessage& m, HWND window, HWND changer) {
    HoldRealisedPaletteThenTheStockOne(window);
    Answered a = {};
    a.answer = Answer(m, window, changer);
    a.palette = renderState.palette;
    a.realised = realised;
    a.selected = GetCurrentObject(renderState.windowDc, OBJ_PAL);
    ReleaseRenderState(window);
    return a;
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

// Each answer selects the saver's palette, whatever the context held before, and realises
// it. The palette that creation realised is still the last one realised, yet it is mapped
// afresh, every entry of it: another window may have changed the system palette. Wine maps
// palettes only on a screen of 8 bits per pixel, where the suite runs this case again. A
// change the window made itself is answered with 0 and realises nothing.
TEST_F(PaletteTest, MessagesSelectAndMapTheSaversPalette) {
    HWND other = MakeOwnDcWindow(false);
    for (const PaletteMessage& m : kPaletteMessages) {
        SCOPED_TRACE(m.name);
        const Answered a = AnswerFromTheHandedOverDc(m, window, other);
        EXPECT_EQ(a.answer, 1);
        EXPECT_EQ(a.realised.calls, 1);
        EXPECT_EQ(a.realised.palette, a.palette) << "the palette realised";
        EXPECT_EQ(a.selected, a.palette) << "the palette left selected";
        if (IsScreenEightBit()) {
            EXPECT_EQ(a.realised.mapped, static_cast<UINT>(kPaletteSize)) << "entries mapped";
        }
    }
    HoldRealisedPaletteThenTheStockOne(window);
    EXPECT_EQ(PaletteChanged(window, window), 0);
    EXPECT_EQ(realised.calls, 0);
    DestroyWindow(other);
}

} // namespace
