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

// Only a 4-byte REG_DWORD is a setting; any other value, whatever its size, leaves its field
// as it was and does not disturb the values after it.
TEST_F(SettingsStore, ValuesOfOtherTypesOrSizesLeaveTheirFieldAlone) {
    struct Case {
        const char* what;
        DWORD type;
        const char* data;
        DWORD size;
    } cases[] = {
        {"4-byte REG_BINARY", REG_BINARY, "\x2a\0\0\0", 4},
        {"1-byte REG_BINARY", REG_BINARY, "\x07", 1},
        {"3-byte REG_BINARY", REG_BINARY, "\x11\x22\x33", 3},
        {"empty REG_BINARY", REG_BINARY, "", 0},
        {"64-byte REG_BINARY", REG_BINARY,
         "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10"
         "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10"
         "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10"
         "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10",
         64},
        {"REG_SZ \"abc\"", REG_SZ, "abc", 4},
        {"empty REG_SZ", REG_SZ, "", 1},
        {"REG_EXPAND_SZ \"x\"", REG_EXPAND_SZ, "x", 2},
        {"REG_MULTI_SZ \"a\"", REG_MULTI_SZ, "a\0", 3},
        {"REG_DWORD_BIG_ENDIAN", REG_DWORD_BIG_ENDIAN, "\0\0\0\x09", 4},
        {"REG_NONE", REG_NONE, "\x09\0\0\0", 4},
        {"2-byte REG_DWORD", REG_DWORD, "\x09\0", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteSettingsKey();
        for (const char* name : {"wireframe", "edgewidth", "delay", "count"})
            ASSERT_TRUE(PutSettingsValue(name, c.type, c.data, c.size));
        ASSERT_TRUE(PutSettingsDword("objrotZ", 1));
        settings = kDefaultSettings;
        settings.edgewidth = 55;
        settings.delay = 33;
        LoadSettings();
        EXPECT_EQ(settings.wireframe, 0);
        EXPECT_EQ(settings.edgewidth, 55);
        EXPECT_EQ(settings.delay, 33);
        EXPECT_EQ(settings.count, 40);
        EXPECT_EQ(settings.objrotZ, 1) << "a later value still loads";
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

TEST_F(SettingsStore, StoredCountAndDelayAreKeptInLimits) {
    struct Case {
        int32_t count, delay, keptCount, keptDelay;
    } cases[] = {
        {0, 0, 1, 1},
        {-7, -20, 1, 1},
        {301, 1, 300, 1},
        {INT32_MIN, INT32_MIN, 1, 1},
        {INT32_MAX, 5000, 300, 1000},
        {3, 1000, 3, 1000},
        {40, 100000, 40, 1000},
        {40, INT32_MAX, 40, 1000},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(PutSettingsDword("count", c.count));
        ASSERT_TRUE(PutSettingsDword("delay", c.delay));
        ASSERT_TRUE(PutSettingsDword("wireframe", 7));
        settings = kDefaultSettings;
        LoadSettings();
        EXPECT_EQ(settings.count, c.keptCount) << "count " << c.count;
        EXPECT_EQ(settings.delay, c.keptDelay) << "delay " << c.delay;
        EXPECT_EQ(settings.wireframe, 7);
    }
}

} // namespace
