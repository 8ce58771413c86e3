// preview-host: a window for the module's preview, in a process of its own that a test can
// end by force, as the display settings may end. Prints the window's handle, in decimal as
// the preview's command line takes it, then handles the window's messages until it ends.
#include <windows.h>

#include <cstdio>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    WNDCLASSA host = {};
    host.lpfnWndProc = DefWindowProcA;
    host.hInstance = instance;
    host.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    host.lpszClassName = "PreviewHostWindow";
    if (!RegisterClassA(&host)) return 1;
    HWND window =
        CreateWindowExA(0, host.lpszClassName, "preview host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40,
                        40, 320, 240, nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
    std::printf("%lu\n", static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(window)));
    std::fflush(stdout);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0)
        DispatchMessageA(&message);
    return 0;
}
