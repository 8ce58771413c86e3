// GDI objects and a window that the tests of the saver's pieces make for themselves, and the
// fixture that gives each case a clean render state and releases what the pieces left.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>

// A memory device context with a 32-bit DIB section of its own selected into it.
struct BitmapDc {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;

    BitmapDc(int w, int h);
    ~BitmapDc();
    BitmapDc(const BitmapDc&) = delete;
    BitmapDc& operator=(const BitmapDc&) = delete;
    // Pixel (x, y) counted from the top row, as 0x00RRGGBB.
    uint32_t At(int x, int y) const;
    void Fill(uint32_t value);
};

// A BitmapDc with an OpenGL context current on it, as bitmap mode draws.
struct GlBitmap : BitmapDc {
    HGLRC context = nullptr;

    GlBitmap(int w, int h);
    ~GlBitmap();
};

// A logical palette of the 3-3-2 layout, made the way CreateRgbPalette makes it.
HPALETTE MakeThreeThreeTwoPalette();

// A 160 by 120 popup of the saver's class style (CS_OWNDC) with the default procedure.
// Hidden unless asked: Wine without a window manager takes two seconds to take a shown
// window down, and hidden windows keep no update region.
HWND MakeOwnDcWindow(bool shown);
bool IsUpdatePending(HWND window);

// Each case starts from the default settings in bitmap mode, an empty render state, no spin
// and a hidden window of its own; afterwards the render state is released as the saver
// window releases it, and the window and the scene go.
class SaverPieceTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    HWND window = nullptr;
};
