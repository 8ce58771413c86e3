// The screen saver library's contract: the three things the module gives the library, and
// the default message handling the library gives the module.
#pragma once

#include <windows.h>

#include "scrnsave/configure_dialog_id.h"

// Given by the module.
// The saver window's procedure; messages it does not consume go to DefScreenSaverProc.
LRESULT WINAPI ScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The procedure of configuration dialog 2003. Declared with the dialog manager's own result
// type so that it is a DLGPROC as it stands in 64-bit builds too.
INT_PTR CALLBACK ScreenSaverConfigureDialog(HWND dialog, UINT message, WPARAM wParam,
                                            LPARAM lParam);
// Called before the configuration dialog is shown; FALSE shows nothing.
BOOL WINAPI RegisterDialogClasses(HANDLE instance);

// Given by the library.
// Closes a full-screen saver on user input and hides its cursor; everything else, and in
// preview nearly everything, goes to DefWindowProcA.
LRESULT WINAPI DefScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
