// Display on/off reports, so that a saver nobody can see draws nothing. The registration
// calls are looked up at run time: the module must still start where they are missing.
#include "scrnsave/saver_library.h"

// The console display-state power setting; Data holds a DWORD: 0 off, 1 on, 2 dimmed.
static const GUID kConsoleDisplayState = {
    0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}};

typedef HANDLE(WINAPI* RegisterPowerSettingNotificationFn)(HANDLE, const GUID*, DWORD);
typedef BOOL(WINAPI* UnregisterPowerSettingNotificationFn)(HANDLE);

// The address of a user32 function, or null where this Windows lacks it.
static FARPROC FindUser32Function(const char* name) {
    HMODULE user32 = GetModuleHandleA("user32.dll");
    return user32 ? GetProcAddress(user32, name) : nullptr;
}

void WatchDisplayPower(HWND window) {
    auto registerNotification = reinterpret_cast<RegisterPowerSettingNotificationFn>(
        reinterpret_cast<void (*)()>(FindUser32Function("RegisterPowerSettingNotification")));
    if (registerNotification == nullptr) return;
    saverLibrary.powerNotify =
        registerNotification(window, &kConsoleDisplayState, DEVICE_NOTIFY_WINDOW_HANDLE);
}

void EndDisplayPowerWatch() {
    if (saverLibrary.powerNotify == nullptr) return;
    auto unregisterNotification = reinterpret_cast<UnregisterPowerSettingNotificationFn>(
        reinterpret_cast<void (*)()>(FindUser32Function("UnregisterPowerSettingNotification")));
    if (unregisterNotification) unregisterNotification(saverLibrary.powerNotify);
    saverLibrary.powerNotify = nullptr;
}

int ReadDisplayPowerMessage(WPARAM wParam, LPARAM lParam) {
    if (wParam != PBT_POWERSETTINGCHANGE || lParam == 0) return 0;
    const auto* setting = reinterpret_cast<const POWERBROADCAST_SETTING*>(lParam);
    if (!IsEqualGUID(setting->PowerSetting, kConsoleDisplayState) ||
        setting->DataLength < sizeof(DWORD))
        return 0;
    DWORD state = 0;
    CopyMemory(&state, setting->Data, sizeof(state));
    saverLibrary.displayOff = state == 0;
    return 1;
}
