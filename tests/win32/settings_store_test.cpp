// Tests of the registry store under Wine: what loading takes from the key, what saving writes.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>

#include "settings/settings.h"
#include "tests/win32/settings_key.h"

namespace {

const char kKey[] = "Software\\VeltrineW32";

// The record's fields in load order, for comparing whole records.
void FieldsOf(const Settings& s, int32_t out[10]) {
    std::memcpy(out, &s, sizeof(Settings));
}

class SettingsStore : public ::testing::Test {
  protected:
    void SetUp() override {
        DeleteSettingsKey();
        settings = kDefaultSettings;
    }
    void TearDown() override { DeleteSettingsKey(); }
};

TEST_F(SettingsStore, NoKeyKeepsDefaultsAndCreatesNothing) {
    LoadSettings();
    int32_t actual[10];
    FieldsOf(settings, actual);
    const int32_t expected[10] = {0, 1, 5, 0, 0, 0, 0, 0, 15, 40};
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(actual[k], expected[k]) << kSettingNames[k];
    EXPECT_FALSE(SettingsKeyExists());
}

TEST_F(SettingsStore, OnlyCountStoredChangesCountAlone) {
    ASSERT_TRUE(PutSettingsDword("count", 100));
    LoadSettings();
    Settings expected = kDefaultSettings;
    expected.count = 100;
    int32_t actual[10], wanted[10];
    FieldsOf(settings, actual);
    FieldsOf(expected, wanted);
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(actual[k], wanted[k]) << kSettingNames[k];
}

TEST_F(SettingsStore, OversizedValueIsSkippedAndLaterValuesLoad) {
    const int64_t wide = 0x0000000700000009LL;
    ASSERT_TRUE(PutSettingsDword("wireframe", 1));
    ASSERT_TRUE(PutSettingsValue("edgewidth", REG_QWORD, &wide, sizeof(wide)));
    ASSERT_TRUE(PutSettingsDword("objrotZ", 1));
    ASSERT_TRUE(PutSettingsDword("delay", 33));
    ASSERT_TRUE(PutSettingsDword("count", 77));
    LoadSettings();
    EXPECT_EQ(settings.wireframe, 1);
    EXPECT_EQ(settings.edgewidth, 5);
    EXPECT_EQ(settings.objrotZ, 1);
    EXPECT_EQ(settings.delay, 33);
    EXPECT_EQ(settings.count, 77);
}

// Any 4 bytes are a setting, whatever type the value has (a .reg file's hex: line stores
// REG_BINARY); a value of any other size leaves its field as it was and does not disturb the
// values after it. What loads is then kept in the edge width's range, 1..100.
TEST_F(SettingsStore, FourBytesOfAnyTypeLoadAndOtherSizesLeaveTheirFieldAlone) {
    constexpr int32_t kLeft = 55; // the edge width before the load
    struct Case {
        const char* what;
        DWORD type;
        const char* data;
        DWORD size;
        int32_t loaded;
    } cases[] = {
        {"REG_DWORD", REG_DWORD, "\x2a\0\0\0", 4, 42},
        {"4-byte REG_BINARY", REG_BINARY, "\x2a\0\0\0", 4, 42},
        {"4-byte REG_BINARY beyond the range", REG_BINARY, "\xff\xff\xff\x7f", 4, 100},
        {"4-byte REG_BINARY below it", REG_BINARY, "\xfb\xff\xff\xff", 4, 1},
        {"REG_NONE", REG_NONE, "\x09\0\0\0", 4, 9},
        {"REG_DWORD_BIG_ENDIAN, taken least significant byte first", REG_DWORD_BIG_ENDIAN,
         "\x09\0\0\0", 4, 9},
        {"REG_SZ of 4 bytes", REG_SZ, "abc", 4, 100},
        {"1-byte REG_BINARY", REG_BINARY, "\x07", 1, kLeft},
        {"3-byte REG_BINARY", REG_BINARY, "\x11\x22\x33", 3, kLeft},
        {"5-byte REG_BINARY", REG_BINARY, "\x09\0\0\0\0", 5, kLeft},
        {"empty REG_BINARY", REG_BINARY, "", 0, kLeft},
        {"64-byte REG_BINARY", REG_BINARY,
         "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10"
         "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10"
         "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10"
         "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10",
         64, kLeft},
        {"empty REG_SZ", REG_SZ, "", 1, kLeft},
        {"REG_EXPAND_SZ \"x\"", REG_EXPAND_SZ, "x", 2, kLeft},
        {"REG_MULTI_SZ \"a\"", REG_MULTI_SZ, "a\0", 3, kLeft},
        {"2-byte REG_DWORD", REG_DWORD, "\x09\0", 2, kLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteSettingsKey();
        ASSERT_TRUE(PutSettingsValue("edgewidth", c.type, c.data, c.size));
        ASSERT_TRUE(PutSettingsDword("objrotZ", 1));
        ASSERT_TRUE(PutSettingsDword("count", 77));
        settings = kDefaultSettings;
        settings.edgewidth = kLeft;
        LoadSettings();
        EXPECT_EQ(settings.edgewidth, c.loaded);
        EXPECT_EQ(settings.objrotZ, 1) << "a later value still loads";
        EXPECT_EQ(settings.count, 77) << "a later value still loads";
    }
}

TEST_F(SettingsStore, SaveWritesTenDwordsThatLoadBackUnchanged) {
    const Settings saved = {7, 0, 100, 1, -1, 1, 1, 1, 1000, 300};
    settings = saved;
    SaveSettings();
    ASSERT_TRUE(SettingsKeyExists());

    int32_t wanted[10];
    FieldsOf(saved, wanted);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD valueCount = 0, subKeyCount = 0;
    RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subKeyCount, nullptr, nullptr, &valueCount,
                     nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(valueCount, 10u);
    EXPECT_EQ(subKeyCount, 0u);
    for (int k = 0; k < 10; ++k) {
        DWORD type = 0, size = 8;
        unsigned char data[8] = {};
        EXPECT_EQ(RegQueryValueExA(key, kSettingNames[k], nullptr, &type, data, &size),
                  ERROR_SUCCESS)
            << kSettingNames[k];
        EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD)) << kSettingNames[k];
        EXPECT_EQ(size, 4u) << kSettingNames[k];
        // Least significant byte first.
        const uint32_t bits = static_cast<uint32_t>(wanted[k]);
        for (int b = 0; b < 4; ++b)
            EXPECT_EQ(data[b], static_cast<unsigned char>(bits >> (8 * b))) << kSettingNames[k];
    }
    RegCloseKey(key);

    settings = kDefaultSettings;
    LoadSettings();
    int32_t actual[10];
    FieldsOf(settings, actual);
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(actual[k], wanted[k]) << kSettingNames[k];
}

// A hand-edited key may hold any number: each loads as the nearer end of its range in the
// settings table, as every other edition takes its settings; a switch keeps what was stored,
// since any non-zero value is on. The other fields keep their defaults.
TEST_F(SettingsStore, StoredNumbersLoadIntoTheirRanges) {
    struct Case {
        const char* name;
        int32_t stored, loaded;
    } cases[] = {
        {"edgewidth", INT32_MAX, 100},
        {"edgewidth", 101, 100},
        {"edgewidth", 100, 100},
        {"edgewidth", 1, 1},
        {"edgewidth", 0, 1},
        {"edgewidth", -5, 1},
        {"edgewidth", INT32_MIN, 1},
        {"delay", INT32_MAX, 1000},
        {"delay", 1001, 1000},
        {"delay", 1000, 1000},
        {"delay", 1, 1},
        {"delay", 0, 1},
        {"delay", -20, 1},
        {"count", INT32_MAX, 300},
        {"count", 301, 300},
        {"count", 300, 300},
        {"count", 5, 5},
        {"count", 4, 5},
        {"count", 1, 5},
        {"count", 0, 5},
        {"count", INT32_MIN, 5},
        {"wireframe", 7, 7},
        {"objrotY", -1, -1},
        {"rendertobitmap", 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " stored as " << c.stored);
        DeleteSettingsKey();
        ASSERT_TRUE(PutSettingsDword(c.name, c.stored));
        settings = kDefaultSettings;
        LoadSettings();
        int32_t actual[10], wanted[10];
        FieldsOf(settings, actual);
        FieldsOf(kDefaultSettings, wanted);
        for (int k = 0; k < 10; ++k) {
            if (std::strcmp(kSettingNames[k], c.name) == 0) wanted[k] = c.loaded;
            EXPECT_EQ(actual[k], wanted[k]) << kSettingNames[k];
        }
    }
}

} // namespace
