// The settings store: the ten settings as REG_DWORD values under the current user's key,
// named and ordered as the settings table gives them.
#include "settings/settings.h"
#include "settings/settings_table.h"

#include <windows.h>

static const char kSettingsKey[] = "Software\\VeltrineW32";

void LoadSettings() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
        for (const SettingInfo& v : kSettingTable) {
            // A value that is missing or does not fit in four bytes leaves its field alone.
            DWORD size = sizeof(int32_t);
            RegQueryValueExA(key, v.valueName, nullptr, nullptr,
                             reinterpret_cast<BYTE*>(&(settings.*v.field)), &size);
        }
        RegCloseKey(key);
    }
    KeepSettingsInLimits(&settings);
}

void SaveSettings() {
    HKEY key = nullptr;
    char emptyClass[] = "";
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, emptyClass, REG_OPTION_NON_VOLATILE,
                        KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return;
    }
    for (const SettingInfo& v : kSettingTable) {
        RegSetValueExA(key, v.valueName, 0, REG_DWORD,
                       reinterpret_cast<const BYTE*>(&(settings.*v.field)), sizeof(int32_t));
    }
    RegCloseKey(key);
}
