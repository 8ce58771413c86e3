// monitor-report: prints the monitors as Windows programs are told of them, one
// "WxH+X+Y" line each, so that a screen test can tell what the system shows from what the
// X server has.
#include <windows.h>

#include <cstdio>

namespace {

BOOL CALLBACK PrintMonitor(HMONITOR, HDC, LPRECT rect, LPARAM) {
    std::printf("%ldx%ld+%ld+%ld\n", rect->right - rect->left, rect->bottom - rect->top, rect->left,
                rect->top);
    return TRUE;
}

} // namespace

int main() {
    return EnumDisplayMonitors(nullptr, nullptr, PrintMonitor, 0) ? 0 : 1;
}
