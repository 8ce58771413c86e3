// The saver window around ScreenSaverProc: its class, its creation full screen or as a
// preview child, the library's own share of its messages, and the message loop.
#include "scrnsave/saver_library.h"
#include "scrnsave/scrnsave.h"

SaverLibrary saverLibrary = {};

const char kSaverClassName[] = "WindowsScreenSaverClass";

typedef HANDLE(WINAPI* GetWindowDpiAwarenessContextFn)(HWND);
typedef HANDLE(WINAPI* SetThreadDpiAwarenessContextFn)(HANDLE);
typedef HANDLE(WINAPI* ImmAssociateContextFn)(HWND, HANDLE);

// The address of a function of an already loaded system module, or null where it is missing.
static void (*FindSystemFunction(const char* module, const char* name))() {
    HMODULE handle = GetModuleHandleA(module);
    return handle ? reinterpret_cast<void (*)()>(GetProcAddress(handle, name)) : nullptr;
}

// A preview child lives in another process's window; it takes that window's DPI awareness,
// or Windows would scale one of the two.
static void MatchParentDpiAwareness(HWND parent) {
    auto getContext = reinterpret_cast<GetWindowDpiAwarenessContextFn>(
        FindSystemFunction("user32.dll", "GetWindowDpiAwarenessContext"));
    auto setContext = reinterpret_cast<SetThreadDpiAwarenessContextFn>(
        FindSystemFunction("user32.dll", "SetThreadDpiAwarenessContext"));
    if (getContext == nullptr || setContext == nullptr) return;
    HANDLE context = getContext(parent);
    if (context) setContext(context);
}

// Keeps the input method away from the saver, so typing closes it instead of composing.
static void DetachInputMethod(HWND window) {
    HMODULE imm = LoadLibraryA("imm32.dll");
    if (imm == nullptr) return;
    auto associate = reinterpret_cast<ImmAssociateContextFn>(
        reinterpret_cast<void (*)()>(GetProcAddress(imm, "ImmAssociateContext")));
    if (associate) associate(window, nullptr);
    FreeLibrary(imm);
}

// A preview follows its parent's client area, which the settings window may resize.
static void FollowParentSize(HWND window) {
    HWND parent = GetParent(window);
    RECT wanted = {};
    RECT current = {};
    if (parent == nullptr || !GetClientRect(parent, &wanted) || !GetClientRect(window, &current))
        return;
    if (wanted.right != current.right || wanted.bottom != current.bottom)
        MoveWindow(window, 0, 0, wanted.right, wanted.bottom, TRUE);
}

// System commands that would switch away from a full-screen saver or start another one.
static int IsBlockedSystemCommand(WPARAM command) {
    switch (command & 0xFFF0) {
    case SC_NEXTWINDOW:
    case SC_PREVWINDOW:
    case SC_SCREENSAVE:
    case SC_TASKLIST: return 1;
    default: return 0;
    }
}

void BeginClosing(HWND window) {
    if (saverLibrary.closing) return;
    saverLibrary.closing = 1;
    PostMessageA(window, WM_CLOSE, 0, 0);
}

LRESULT CALLBACK SaverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        saverLibrary.window = window;
        DetachInputMethod(window);
        if (saverLibrary.fullScreen) ShowCursor(FALSE);
        WatchDisplayPower(window);
        break;
    case WM_DESTROY:
        EndDisplayPowerWatch();
        PostQuitMessage(0);
        break;
    case WM_CLOSE: saverLibrary.closing = 1; break;
    case WM_TIMER:
        if (saverLibrary.closing || saverLibrary.displayOff) return 0;
        if (!saverLibrary.fullScreen) FollowParentSize(window);
        Sleep(0);
        break;
    case WM_PAINT:
        if (saverLibrary.closing) return DefWindowProcA(window, message, wParam, lParam);
        break;
    case WM_SETTEXT: return FALSE;
    case WM_SYSCOMMAND:
        if (saverLibrary.fullScreen && IsBlockedSystemCommand(wParam)) return 0;
        break;
    case WM_HELP:
    case WM_CONTEXTMENU:
        if (!saverLibrary.fullScreen)
            return SendMessageA(GetParent(window), message, wParam, lParam);
        break;
    case WM_POWERBROADCAST:
        if (ReadDisplayPowerMessage(wParam, lParam)) return TRUE;
        break;
    default: break;
    }
    return ScreenSaverProc(window, message, wParam, lParam);
}

int RegisterSaverClass(HINSTANCE instance) {
    WNDCLASSA windowClass = {};
    windowClass.style = CS_OWNDC | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = SaverWindowProc;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = kSaverClassName;
    return RegisterClassA(&windowClass) != 0;
}

HWND CreateSaverWindow(HINSTANCE instance, HWND parent) {
    saverLibrary.parent = parent;
    saverLibrary.fullScreen = parent == nullptr;
    if (parent == nullptr) {
        return CreateWindowExA(
            WS_EX_TOPMOST, kSaverClassName, "Screen Saver",
            WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
            GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
            GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN), nullptr,
            nullptr, instance, nullptr);
    }
    MatchParentDpiAwareness(parent);
    RECT client = {};
    GetClientRect(parent, &client);
    return CreateWindowExA(0, kSaverClassName, "Preview", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                           0, 0, client.right, client.bottom, parent, nullptr, instance, nullptr);
}

// How often a preview makes sure that its parent still exists.
constexpr UINT kParentCheckMs = 250;

// A parent whose process ends by force may take the preview's window with it without any
// message to it (Wine destroys the child on the server side): no WM_DESTROY, and no timer
// of the window either. So the check runs on a timer of the thread, which needs no window.
int RunMessageLoop() {
    const UINT_PTR parentCheck =
        saverLibrary.parent ? SetTimer(nullptr, 0, kParentCheckMs, nullptr) : 0;
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (parentCheck && message.hwnd == nullptr && message.message == WM_TIMER &&
            message.wParam == parentCheck) {
            const int windowLeft = IsWindow(saverLibrary.window);
            if (windowLeft && IsWindow(saverLibrary.parent)) continue;
            // A window that is left closes the ordinary way, through WM_DESTROY and its quit
            // message; without one there is nothing left to close.
            if (!windowLeft) break;
            DestroyWindow(saverLibrary.window);
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    if (parentCheck) KillTimer(nullptr, parentCheck);
    return 0;
}
