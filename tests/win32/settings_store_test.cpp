// Tests of the registry store under Wine: what loading takes from the key, what saving writes.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>

#include "settings/settings.h"

namespace {

const char kKey[] = "Software\\VeltrineW32";
const char* const kNames[10] = {"wireframe", "addedges", "edgewidth",       "objrotX",
                                "objrotY",   "objrotZ",  "backfaceculling", "rendertobitmap",
                                "delay",     "count"};

// The record's fields in load order, for comparing whole records.
void FieldsOf(const Settings& s, int32_t out[10]) {
    std::memcpy(out, &s, sizeof(Settings));
}

// Removes the key so that each test starts with nothing stored.
void DeleteKey() {
    RegDeleteKeyA(HKEY_CURRENT_USER, kKey);
}

bool KeyExists() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

// Stores one raw value under the key, creating the key when needed.
void PutValue(const char* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(
        RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

void PutDword(const char* name, int32_t value) {
    PutValue(name, REG_DWORD, &value, sizeof(value));
}

class SettingsStore : public ::testing::Test {
  protected:
    void SetUp() override {
        DeleteKey();
        settings = kDefaultSettings;
    }
    void TearDown() override { DeleteKey(); }
};

TEST_F(SettingsStore, NoKeyKeepsDefaultsAndCreatesNothing) {
    LoadSettings();
    int32_t actual[10];
    FieldsOf(settings, actual);
    const int32_t expected[10] = {0, 1, 5, 0, 0, 0, 0, 0, 15, 40};
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(actual[k], expected[k]) << kNames[k];
    EXPECT_FALSE(KeyExists());
}

TEST_F(SettingsStore, OnlyCountStoredChangesCountAlone) {
    PutDword("count", 100);
    LoadSettings();
    Settings expected = kDefaultSettings;
    expected.count = 100;
    int32_t actual[10], wanted[10];
    FieldsOf(settings, actual);
    FieldsOf(expected, wanted);
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(actual[k], wanted[k]) << kNames[k];
}

TEST_F(SettingsStore, OversizedValueIsSkippedAndLaterValuesLoad) {
    const int64_t wide = 0x0000000700000009LL;
    PutDword("wireframe", 1);
    PutValue("edgewidth", REG_QWORD, &wide, sizeof(wide));
    PutDword("objrotZ", 1);
    PutDword("delay", 33);
    PutDword("count", 77);
    LoadSettings();
    EXPECT_EQ(settings.wireframe, 1);
    EXPECT_EQ(settings.edgewidth, 5);
    EXPECT_EQ(settings.objrotZ, 1);
    EXPECT_EQ(settings.delay, 33);
    EXPECT_EQ(settings.count, 77);
}

TEST_F(SettingsStore, TypeOfAFourByteValueIsNotExamined) {
    const unsigned char bytes[4] = {0x2a, 0, 0, 0};
    PutValue("delay", REG_BINARY, bytes, sizeof(bytes));
    LoadSettings();
    EXPECT_EQ(settings.delay, 42);
}

TEST_F(SettingsStore, SaveWritesTenDwordsThatLoadBackUnchanged) {
    const Settings saved = {7, 0, 100, 1, -1, 1, 1, 1, 1000, 300};
    settings = saved;
    SaveSettings();
    ASSERT_TRUE(KeyExists());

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
        EXPECT_EQ(RegQueryValueExA(key, kNames[k], nullptr, &type, data, &size), ERROR_SUCCESS)
            << kNames[k];
        EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD)) << kNames[k];
        EXPECT_EQ(size, 4u) << kNames[k];
        // Least significant byte first.
        const uint32_t bits = static_cast<uint32_t>(wanted[k]);
        for (int b = 0; b < 4; ++b)
            EXPECT_EQ(data[b], static_cast<unsigned char>(bits >> (8 * b))) << kNames[k];
    }
    RegCloseKey(key);

    settings = kDefaultSettings;
    LoadSettings();
    int32_t actual[10];
    FieldsOf(settings, actual);
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(actual[k], wanted[k]) << kNames[k];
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
        PutDword("count", c.count);
        PutDword("delay", c.delay);
        PutDword("wireframe", 7);
        settings = kDefaultSettings;
        LoadSettings();
        EXPECT_EQ(settings.count, c.keptCount) << "count " << c.count;
        EXPECT_EQ(settings.delay, c.keptDelay) << "delay " << c.delay;
        EXPECT_EQ(settings.wireframe, 7);
    }
}

} // namespace
