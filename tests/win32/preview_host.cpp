// preview-host: a window for the module's preview, in a process of its own that a test can
// end by force, as the display settings may end. Handles the window's messages until then.
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    WNDCLASSA host = {};
    host.lpfnWndProc = DefWindowProcA;
    host.hInstance = instance;
    host.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    host.lpszClassName = "PreviewHostWindow";
    if (!RegisterClassA(&host)) return 1;
    if (!CreateWindowExA(0, host.lpszClassName, "preview host", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                         40, 40, 320, 240, nullptr, nullptr, instance, nullptr)) {
        return 1;
    }
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0)
        DispatchMessageA(&message);
    return 0;
}
