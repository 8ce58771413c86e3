// The message box that names a failed step of bitmap mode's set-up.
#pragma once

#include <windows.h>

// Shows `step` in a box captioned "GLDib" with only an OK button, owned by the saver window.
// Whether the window is then destroyed is the caller's to decide.
void ShowSetupFailure(HWND window, const char* step);
