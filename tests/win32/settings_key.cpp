// Test helpers for the settings key of the current user.
#include "tests/win32/settings_key.h"

namespace {
// The registry store test opens the same path by its own constant, so the two must stay equal.
const char kKey[] = "Software\\VeltrineW32";
}

// Kept in the order of the fields of Settings, because tests pair name k with field k.
const char* const kSettingNames[10] = {"wireframe", "addedges", "edgewidth",       "objrotX",
                                       "objrotY",   "objrotZ",  "backfaceculling", "rendertobitmap",
                                       "delay",     "count"};

void DeleteSettingsKey() {
    // The result is ignored, as a key that does not exist is already the wanted state.
    RegDeleteKeyA(HKEY_CURRENT_USER, kKey);
}

bool SettingsKeyExists() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

bool PutSettingsValue(const char* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    // Opens the key if it exists, so values stored earlier stay.
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
        return false;
    }
    const bool stored =
        RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return stored;
}

bool PutSettingsDword(const char* name, int32_t value) {
    return PutSettingsValue(name, REG_DWORD, &value, sizeof(value));
}

bool ReadSettingsDword(const char* name, int32_t* value) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    // Size goes in as the buffer's capacity and comes back as the stored length; a value over 8
    // bytes makes the query fail.
    DWORD type = 0, size = 8;
    unsigned char data[8] = {};
    const bool read = RegQueryValueExA(key, name, nullptr, &type, data, &size) == ERROR_SUCCESS &&
                      type == REG_DWORD && size == 4;
    RegCloseKey(key);
    if (read) {
        uint32_t bits = 0;
        // Builds the number from the highest byte down: 2C 01 00 00 gives 300. On failure the
        // caller's value is left untouched.
        for (int b = 3; b >= 0; --b)
            bits = bits << 8 | data[b];
        *value = static_cast<int32_t>(bits);
    }
    return read;
}
