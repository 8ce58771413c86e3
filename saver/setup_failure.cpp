// The set-up failure box of bitmap mode and its 8-bit palette.
#include "saver/setup_failure.h"

void ShowSetupFailure(HWND window, const char* step) {
    MessageBoxA(window, step, "GLDib", MB_OK);
}
