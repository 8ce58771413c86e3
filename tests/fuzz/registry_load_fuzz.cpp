// Fuzz target: the settings store's load path, LoadSettings, against a registry that the
// input describes: whether the key opens, and for every value its answer, type and bytes.
// Like Windows, the stand-in writes what fits into a buffer too small for the data and says
// how much there was. Any 4 bytes reach their field whatever the type, every number lies in its
// table range afterwards, and every key opened is closed.
#include <algorithm>
#include <cstring>

#include "settings/settings.h"
#include "settings/settings_table.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/stand_in/windows.h"

namespace {

// The registry that the current input describes, and what LoadSettings did with it.
struct StandInRegistry {
    FuzzInput in;
    int openKeys;
    // Per setting: the value that Windows would have handed over as a setting, if any.
    int servedFourBytes[kSettingCount];
    int32_t served[kSettingCount];
};

StandInRegistry registry;
StandInKey* const kSettingsKeyHandle = reinterpret_cast<StandInKey*>(&registry);

int SettingIndex(LPCSTR name) {
    for (int k = 0; k < kSettingCount; ++k)
        if (std::strcmp(kSettingTable[k].valueName, name) == 0) return k;
    return -1;
}

} // namespace

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM, HKEY* result) {
    FUZZ_CHECK(key == HKEY_CURRENT_USER && std::strcmp(subKey, "Software\\VeltrineW32") == 0);
    if (TakeByte(&registry.in) % 8 == 0) return ERROR_FILE_NOT_FOUND;
    *result = kSettingsKeyHandle;
    ++registry.openKeys;
    return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY key, LPCSTR name, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* size) {
    FUZZ_CHECK(key == kSettingsKeyHandle && reserved == nullptr && size);
    const int k = SettingIndex(name);
    FUZZ_CHECK(k >= 0);
    const uint8_t answer = TakeByte(&registry.in);
    if (answer % 4 == 0) return ERROR_FILE_NOT_FOUND;
    static constexpr DWORD kTypes[] = {REG_DWORD, REG_SZ,   REG_BINARY,
                                       REG_QWORD, REG_NONE, REG_DWORD_BIG_ENDIAN};
    const DWORD stored = kTypes[TakeByte(&registry.in) % 6];
    const size_t length = TakeByte(&registry.in) % 12;
    BYTE bytes[12] = {};
    for (size_t b = 0; b < length; ++b)
        bytes[b] = TakeByte(&registry.in);
    if (type) *type = stored;
    if (length > *size) {
        if (data) std::memcpy(data, bytes, *size);
        *size = static_cast<DWORD>(length);
        return ERROR_MORE_DATA;
    }
    if (data) std::memcpy(data, bytes, length);
    *size = static_cast<DWORD>(length);
    if (length == 4) {
        registry.servedFourBytes[k] = 1;
        std::memcpy(&registry.served[k], bytes, 4);
    }
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
    FUZZ_CHECK(key == kSettingsKeyHandle && registry.openKeys > 0);
    --registry.openKeys;
    return ERROR_SUCCESS;
}

// The load path never writes; the store's other half only has to link.
LONG RegCreateKeyExA(HKEY, LPCSTR, DWORD, LPSTR, DWORD, REGSAM, void*, HKEY*, DWORD*) {
    FUZZ_CHECK(false);
    return ERROR_ACCESS_DENIED;
}

LONG RegSetValueExA(HKEY, LPCSTR, DWORD, DWORD, const BYTE*, DWORD) {
    FUZZ_CHECK(false);
    return ERROR_ACCESS_DENIED;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    registry = StandInRegistry{};
    registry.in = FuzzInput{data, size};
    settings = kDefaultSettings;
    LoadSettings();
    FUZZ_CHECK(registry.openKeys == 0);
    for (int k = 0; k < kSettingCount; ++k) {
        const SettingInfo& info = kSettingTable[k];
        Settings expected = kDefaultSettings;
        if (registry.servedFourBytes[k]) expected.*info.field = registry.served[k];
        KeepSettingsInLimits(&expected);
        FUZZ_CHECK(settings.*info.field == expected.*info.field);
        if (!IsSwitchSetting(info))
            FUZZ_CHECK(settings.*info.field >= info.low && settings.*info.field <= info.high);
    }
    return 0;
}
