// Test helpers for the settings key of the current user: clear it, fill it, read it back.
#pragma once

#include <windows.h>

#include <cstdint>

extern const char* const kSettingNames[10];

// Removes the key with its values.
void DeleteSettingsKey();
bool SettingsKeyExists();
// Stores one raw value under the key, creating the key when needed; false on failure.
bool PutSettingsValue(const char* name, DWORD type, const void* data, DWORD size);
bool PutSettingsDword(const char* name, int32_t value);
// Reads one value; false unless it is present as a 4-byte REG_DWORD.
bool ReadSettingsDword(const char* name, int32_t* value);
