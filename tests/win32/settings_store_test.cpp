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

TEST_F(SettingsStore, TypeOfAFourByteValueIsNotExamined) {
    const unsigned char bytes[4] = {0x2a, 0, 0, 0};
    ASSERT_TRUE(PutSettingsValue("delay", REG_BINARY, bytes, sizeof(bytes)));
    LoadSettings();
    EXPECT_EQ(settings.delay, 42);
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
        {INT32_MAX, 5000, 300, 5000},
        {3, 1000, 3, 1000},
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
