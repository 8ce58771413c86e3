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
            // Only a 4-byte REG_DWORD is a setting: a value of another type or size, as a hand
            // edit may leave, keeps the field as it was. The query goes to a local, since
            // Windows may write into the buffer even when the data does not fit.
            DWORD type = REG_NONE;
            DWORD size = sizeof(int32_t);
            int32_t value = 0;
            if (RegQueryValueExA(key, v.valueName, nullptr, &type, reinterpret_cast<BYTE*>(&value),
                                 &size) == ERROR_SUCCESS &&
                type == REG_DWORD && size == sizeof(int32_t)) {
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
