// The bitmap-mode preview's copy onto its parent, for Wine's preview children of another
// process's window.
#include "saver/foreign_parent.h"

// Wine's ntdll exports its version; Windows' has no such function.
static int RunsOnWine() {
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

int DrawsThroughForeignParent(HWND window) {
    static const int onWine = RunsOnWine();
    if (!onWine || !(GetWindowLongA(window, GWL_STYLE) & WS_CHILD)) return 0;
    HWND parent = GetParent(window);
    DWORD owner = 0;
    return parent && GetWindowThreadProcessId(parent, &owner) && owner != GetCurrentProcessId();
}

void CopyToForeignParent(HWND window, HDC source, int sourceWidth, int sourceHeight) {
    HWND parent = GetParent(window);
    RECT client = {};
    if (!parent || !GetClientRect(parent, &client)) return;
    HDC parentDc = GetDC(parent);
    if (!parentDc) return;
    StretchBlt(parentDc, 0, 0, client.right, client.bottom, source, 0, 0, sourceWidth, sourceHeight,
               SRCCOPY);
    ReleaseDC(parent, parentDc);
}
