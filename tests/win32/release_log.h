// Records, in order, the calls through which the saver releases its handles, so that a test
// can compare the order of a teardown with the one it must have.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Runs `release` on the window and returns the calls it made to SelectPalette, DeleteObject,
// ReleaseDC, wglMakeCurrent, SelectObject, DeleteDC and wglDeleteContext, each as its name
// and its handle arguments, such as "ReleaseDC window windowDc". Handles are named after the
// window and the members of renderState as they were before the call; null shows as "null",
// any other handle as "other".
std::vector<std::string> RecordReleases(HWND window, void (*release)(HWND window));
