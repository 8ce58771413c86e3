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
            // Any 4 bytes are a setting, whatever type the value has: a .reg file's hex: line
            // stores REG_BINARY. A value of another size, as a hand edit may leave, keeps the
            // field as it was. The query goes to a local, since Windows may write into the
            // buffer even when the data does not fit.
            DWORD size = sizeof(int32_t);
            int32_t value = 0;
            if (RegQueryValueExA(key, v.valueName, nullptr, nullptr,
                                 reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
                size == sizeof(int32_t)) {
                settings.*v.field = value;
            }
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
