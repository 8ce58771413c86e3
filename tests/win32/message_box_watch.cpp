// The message-box watcher: a hook that reads each box once it has set itself up and ends it
// before it is shown.
#include "tests/win32/message_box_watch.h"

namespace {

MessageBoxWatch* activeWatch = nullptr;
HHOOK hook = nullptr;

// The text of a window or of a dialog's child control.
std::string TextOf(HWND window) {
    char buffer[512] = {};
    GetWindowTextA(window, buffer, sizeof(buffer));
    return buffer;
}

// True when the box would show a button other than OK.
bool HasOtherButtons(HWND box) {
    for (int id : {IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO}) {
        HWND button = GetDlgItem(box, id);
        if (button && (GetWindowLongA(button, GWL_STYLE) & WS_VISIBLE)) return true;
    }
    return false;
}

LRESULT CALLBACK WatchBoxes(int code, WPARAM wParam, LPARAM lParam) {
    const CWPRETSTRUCT* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && activeWatch && call->message == WM_INITDIALOG) {
        char className[32] = {};
        GetClassNameA(call->hwnd, className, sizeof(className));
        if (lstrcmpA(className, "#32770") == 0) {
            // 0xFFFF is the identifier of a message box's text control.
            activeWatch->seen.push_back({TextOf(call->hwnd), TextOf(GetDlgItem(call->hwnd, 0xFFFF)),
                                         GetWindow(call->hwnd, GW_OWNER),
                                         HasOtherButtons(call->hwnd)});
            // Ended while it initialises, the box is never shown and answers OK.
            EndDialog(call->hwnd, IDOK);
        }
    }
    return CallNextHookEx(hook, code, wParam, lParam);
}

} // namespace

bool operator==(const SeenMessageBox& a, const SeenMessageBox& b) {
    return a.caption == b.caption && a.text == b.text && a.owner == b.owner &&
           a.hasCancel == b.hasCancel;
}

std::ostream& operator<<(std::ostream& out, const SeenMessageBox& box) {
    return out << '"' << box.caption << "\": \"" << box.text << "\", owner " << box.owner
               << (box.hasCancel ? ", other buttons" : ", OK only");
}

MessageBoxWatch::MessageBoxWatch() {
    activeWatch = this;
    hook = SetWindowsHookExA(WH_CALLWNDPROCRET, WatchBoxes, nullptr, GetCurrentThreadId());
}

MessageBoxWatch::~MessageBoxWatch() {
    if (hook) UnhookWindowsHookEx(hook);
    hook = nullptr;
    activeWatch = nullptr;
}
