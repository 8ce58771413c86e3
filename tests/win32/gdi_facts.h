// What GDI and WGL say about the screen, a DIB section and the saver's off-screen set, for
// the bitmap-mode tests.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include "saver/render_state.h"

// True when the screen has exactly 8 bits per pixel.
bool IsScreenEightBit();
// The width and height of a DIB section; 0 by 0 for a handle that is not one.
SIZE SectionSize(HBITMAP section);
// Success when renderState holds a DIB section of width x height selected into its memory
// device context, and its context is current on that device context.
testing::AssertionResult HoldsCurrentOffscreen(LONG width, LONG height);
// Success when the off-screen set held in `before` is gone and a new one of width x height is
// held and current, for the same context.
testing::AssertionResult ReplacedOffscreen(const RenderState& before, LONG width, LONG height);
