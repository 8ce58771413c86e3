// The settings store: the ten settings as REG_DWORD values under the current user's key.
#include "settings/settings.h"

#include <windows.h>

namespace {

const char kSettingsKey[] = "Software\\VeltrineW32";

// One registry value and the field it belongs to, in the order of loading and saving.
struct StoredValue {
    const char* name;
    int32_t Settings::*field;
};

const StoredValue kStoredValues[] = {
    {"wireframe", &Settings::wireframe},
    {"addedges", &Settings::addedges},
    {"edgewidth", &Settings::edgewidth},
    {"objrotX", &Settings::objrotX},
    {"objrotY", &Settings::objrotY},
    {"objrotZ", &Settings::objrotZ},
    {"backfaceculling", &Settings::backfaceculling},
    {"rendertobitmap", &Settings::rendertobitmap},
    {"delay", &Settings::delay},
    {"count", &Settings::count},
};

} // namespace

void LoadSettings() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
        for (const StoredValue& v : kStoredValues) {
            // A value that is missing or does not fit in four bytes leaves its field alone.
            DWORD size = sizeof(int32_t);
            RegQueryValueExA(key, v.name, nullptr, nullptr,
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
    for (const StoredValue& v : kStoredValues) {
        RegSetValueExA(key, v.name, 0, REG_DWORD,
                       reinterpret_cast<const BYTE*>(&(settings.*v.field)), sizeof(int32_t));
    }
    RegCloseKey(key);
}
