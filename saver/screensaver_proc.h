// The saver window procedure's own constants; the procedure itself is declared by the
// screen saver library (scrnsave/scrnsave.h).
#pragma once

#include <windows.h>

// The frame timer's identifier.
constexpr UINT_PTR kFrameTimer = 100;
