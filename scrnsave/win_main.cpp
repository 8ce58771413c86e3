// The module's entry point: reads the command line and runs the saver, the preview or the
// configuration dialog.
#include <windows.h>

#include <commctrl.h>
#include <stdint.h>

#include "scrnsave/command_line.h"
#include "scrnsave/saver_library.h"
#include "scrnsave/scrnsave.h"

// The exit code of every command line that cannot be served.
constexpr int kRefused = -1;

// A handle from the command line; 32-bit handle values widen with sign extension.
static HWND WindowFromCommandLine(uint32_t value) {
    return reinterpret_cast<HWND>(static_cast<intptr_t>(static_cast<int32_t>(value)));
}

// The configuration dialog; its end value is the exit code.
static int RunConfiguration(HINSTANCE instance, HWND owner) {
    if (!RegisterDialogClasses(instance)) return 0;
    return static_cast<int>(DialogBoxParamA(instance, MAKEINTRESOURCEA(DLG_SCRNSAVECONFIGURE),
                                            owner, ScreenSaverConfigureDialog, 0));
}

// A full-screen saver (null parent) or a preview inside `parent`, until its window closes.
static int RunSaver(HINSTANCE instance, HWND parent) {
    if (parent == nullptr) {
        HWND running = FindWindowA(kSaverClassName, nullptr);
        if (running) {
            SetForegroundWindow(running);
            return 0;
        }
    }
    if (!RegisterSaverClass(instance)) return kRefused;
    if (CreateSaverWindow(instance, parent) == nullptr) {
        // A saver whose set-up reported its failure and destroyed the window during creation
        // has run its course and posted its quit; only a window never made is refused.
        MSG quit;
        if (PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
            return static_cast<int>(quit.wParam);
        return kRefused;
    }
    return RunMessageLoop();
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR arguments, int) {
    // The classes a screen saver library asks for; RegisterDialogClasses asks for the rest.
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_TAB_CLASSES};
    InitCommonControlsEx(&controls);

    const CommandLine line = ParseCommandLine(arguments);
    switch (line.command) {
    case SaverCommand::kConfigureUnowned: return RunConfiguration(instance, nullptr);
    case SaverCommand::kConfigure: {
        HWND owner = WindowFromCommandLine(line.window);
        if (line.window == 0 || !IsWindow(owner)) owner = GetForegroundWindow();
        return RunConfiguration(instance, owner);
    }
    case SaverCommand::kFullScreen: return RunSaver(instance, nullptr);
    case SaverCommand::kPreview: {
        HWND parent = WindowFromCommandLine(line.window);
        if (!IsWindow(parent)) return kRefused;
        return RunSaver(instance, parent);
    }
    case SaverCommand::kChangePassword:
    case SaverCommand::kInvalid: break;
    }
    return kRefused;
}
