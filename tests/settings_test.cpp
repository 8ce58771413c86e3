// Tests of the settings record, its defaults and the limits kept after loading, and of the
// table that describes the ten settings to every edition.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "settings/setting_options.h"
#include "settings/settings.h"
#include "settings/settings_table.h"

TEST(Settings, DefaultsInLoadOrder) {
    const Settings d = kDefaultSettings;
    const int32_t expected[] = {0, 1, 5, 0, 0, 0, 0, 0, 15, 40};
    const int32_t actual[] = {d.wireframe, d.addedges, d.edgewidth,       d.objrotX,
                              d.objrotY,   d.objrotZ,  d.backfaceculling, d.rendertobitmap,
                              d.delay,     d.count};
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(actual[k], expected[k]) << "field " << k;
    EXPECT_EQ(settings.count, 40);
    EXPECT_EQ(sizeof(Settings), 10 * sizeof(int32_t));
}

// What a hand-edited registry may hold, one field at a time: each number goes to the nearer
// end of its table range, every other field keeps its value.
TEST(Settings, KeepInLimitsMovesEveryNumberIntoItsTableRange) {
    struct Case {
        int32_t Settings::*field;
        int32_t stored, kept;
    } cases[] = {
        {&Settings::edgewidth, INT32_MAX, 100},
        {&Settings::edgewidth, 101, 100},
        {&Settings::edgewidth, 100, 100},
        {&Settings::edgewidth, 37, 37},
        {&Settings::edgewidth, 1, 1},
        {&Settings::edgewidth, 0, 1},
        {&Settings::edgewidth, INT32_MIN, 1},
        {&Settings::delay, INT32_MAX, 1000},
        {&Settings::delay, 1001, 1000},
        {&Settings::delay, 999, 999},
        {&Settings::delay, 1, 1},
        {&Settings::delay, 0, 1},
        {&Settings::delay, -1, 1},
        {&Settings::count, INT32_MAX, 300},
        {&Settings::count, 301, 300},
        {&Settings::count, 300, 300},
        {&Settings::count, 5, 5},
        {&Settings::count, 4, 5},
        {&Settings::count, 1, 5},
        {&Settings::count, 0, 5},
        {&Settings::count, INT32_MIN, 5},
        // A switch keeps any value: every reader takes non-zero for on.
        {&Settings::wireframe, 7, 7},
        {&Settings::addedges, -3, -3},
        {&Settings::objrotX, INT32_MAX, INT32_MAX},
        {&Settings::backfaceculling, 2, 2},
        {&Settings::rendertobitmap, INT32_MIN, INT32_MIN},
        {&Settings::addedges, 0, 0},
    };
    for (const Case& c : cases) {
        Settings s = kDefaultSettings;
        s.*c.field = c.stored;
        KeepSettingsInLimits(&s);
        Settings expected = kDefaultSettings;
        expected.*c.field = c.kept;
        EXPECT_EQ(std::memcmp(&s, &expected, sizeof s), 0)
            << FindSettingOfField(c.field)->valueName << " " << c.stored << " kept as "
            << s.*c.field;
    }
}

// The store loads and saves in the table's order, and the record's defaults come from it:
// entry k is the k-th field of the record and no other, named as that field is named.
TEST(SettingsTable, EntryKIsTheKthFieldOfTheRecord) {
    Settings probe = {};
    const char* base = reinterpret_cast<const char*>(&probe);
    for (int k = 0; k < kSettingCount; ++k) {
        const SettingInfo& s = kSettingTable[k];
        EXPECT_EQ(reinterpret_cast<const char*>(&(probe.*s.field)) - base,
                  static_cast<std::ptrdiff_t>(k * sizeof(int32_t)))
            << s.valueName;
        EXPECT_EQ(FindSettingOfField(s.field), &s);
        EXPECT_EQ(kDefaultSettings.*s.field, s.defaultValue) << s.valueName;
        EXPECT_LE(s.low, s.defaultValue) << s.valueName;
        EXPECT_LE(s.defaultValue, s.high) << s.valueName;
        EXPECT_TRUE(s.label && *s.label) << s.valueName;
    }
}

TEST(SettingsTable, LookupByOptionName) {
    struct Case {
        const char* option;
        int32_t Settings::*field; // null: no setting has this option
    } cases[] = {
        {"count", &Settings::count},
        {"delay", &Settings::delay},
        {"edgewidth", &Settings::edgewidth},
        {"rotate-x", &Settings::objrotX},
        {"rotate-z", &Settings::objrotZ},
        {"culling", &Settings::backfaceculling},
        {"wireframe", &Settings::wireframe},
        {"addedges", &Settings::addedges},
        // Registry names are not option names, bitmap mode has none, and a switch's "no-"
        // form is the command line's business.
        {"objrotX", nullptr},
        {"backfaceculling", nullptr},
        {"rendertobitmap", nullptr},
        {"no-wireframe", nullptr},
        {"Count", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const SettingInfo* s = FindSettingByOption(c.option);
        if (!c.field) {
            EXPECT_EQ(s, nullptr) << c.option;
            continue;
        }
        ASSERT_NE(s, nullptr) << c.option;
        EXPECT_EQ(s->field, c.field) << c.option;
    }
}

// What a query string such as ?count=100&rotate-x=1&delay=20 hands over, value by value.
TEST(SettingsTable, DecimalTextIsStoredClampedOrLeftAlone) {
    struct Case {
        const char* option;
        const char* text;
        int stored;
        int32_t expected;
    } cases[] = {
        {"count", "100", 1, 100},
        {"count", "3", 1, 5},
        {"count", "301", 1, 300},
        {"count", "-7", 1, 5},
        {"count", "+0040", 1, 40},
        {"count", "99999999999999999999", 1, 300},
        {"count", "-99999999999999999999", 1, 5},
        {"delay", "0", 1, 1},
        {"delay", "20", 1, 20},
        {"delay", "5000", 1, 1000},
        {"edgewidth", "007", 1, 7},
        {"wireframe", "1", 1, 1},
        {"wireframe", "7", 1, 1},
        {"rotate-x", "-1", 1, 0},
        // No whole number: the setting keeps what it had, here the default.
        {"count", "", 0, 40},
        {"count", "abc", 0, 40},
        {"count", "12x", 0, 40},
        {"count", " 12", 0, 40},
        {"count", "1.5", 0, 40},
        {"count", "-", 0, 40},
        {"delay", "0x10", 0, 15},
        {"addedges", "yes", 0, 1},
    };
    for (const Case& c : cases) {
        const SettingInfo* s = FindSettingByOption(c.option);
        ASSERT_NE(s, nullptr);
        Settings record = kDefaultSettings;
        EXPECT_EQ(StoreSettingText(*s, c.text, &record), c.stored) << c.option << "=" << c.text;
        EXPECT_EQ(record.*s->field, c.expected) << c.option << "=" << c.text;
        // Nothing but the named setting changes.
        record.*s->field = kDefaultSettings.*s->field;
        EXPECT_EQ(0, std::memcmp(&record, &kDefaultSettings, sizeof record));
    }
}

// The words of a switch in any case; anything else, digits included, is no word and leaves
// the value alone.
TEST(SettingsTable, SwitchWordsInAnyCase) {
    struct Case {
        const char* text;
        int parsed;
        int32_t value;
    } cases[] = {
        {"yes", 1, 1},  {"YES", 1, 1},  {"True", 1, 1},  {"on", 1, 1},   {"oN", 1, 1},
        {"no", 1, 0},   {"No", 1, 0},   {"false", 1, 0}, {"OFF", 1, 0},  {"1", 0, 7},
        {"0", 0, 7},    {"", 0, 7},     {"y", 0, 7},     {"yess", 0, 7}, {"ye", 0, 7},
        {" yes", 0, 7}, {"yes ", 0, 7}, {"of", 0, 7},    {"onn", 0, 7},  {"maybe", 0, 7},
        {"9es", 0, 7},
    };
    for (const Case& c : cases) {
        int32_t value = 7;
        EXPECT_EQ(ParseSwitchWord(c.text, &value), c.parsed) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

// A command line that gives a setting in a finer unit: rounded to the field's unit, then
// clamped; the text rules are those of every other setting.
TEST(SettingsTable, TextInAFinerUnitIsRoundedThenClamped) {
    const SettingInfo* delay = FindSettingOfField(&Settings::delay);
    ASSERT_NE(delay, nullptr);
    struct Case {
        const char* text;
        int32_t perField;
        int stored;
        int32_t expected;
    } cases[] = {
        {"15000", 1000, 1, 15},
        {"14500", 1000, 1, 15},
        {"14499", 1000, 1, 14},
        {"999", 1000, 1, 1},
        {"0", 1000, 1, 1},
        {"-2500", 1000, 1, 1},
        {"1000000", 1000, 1, 1000},
        {"1000500", 1000, 1, 1000},
        {"99999999999999999999", 1000, 1, 1000},
        {"20", 1, 1, 20},
        {"25", 10, 1, 3},
        {"1.5e4", 1000, 0, 15},
        {"", 1000, 0, 15},
    };
    for (const Case& c : cases) {
        Settings record = kDefaultSettings;
        EXPECT_EQ(StoreSettingTextInUnit(*delay, c.text, c.perField, &record), c.stored)
            << c.text << " / " << c.perField;
        EXPECT_EQ(record.delay, c.expected) << c.text << " / " << c.perField;
    }
}

TEST(SettingsTable, UsageNamesEveryOptionWithItsRange) {
    char usage[512];
    FormatSettingUsage(usage, sizeof usage);
    EXPECT_STREQ(usage, "[--[no-]wireframe] [--[no-]addedges] [--edgewidth 1..100] "
                        "[--[no-]rotate-x] [--[no-]rotate-y] [--[no-]rotate-z] [--[no-]culling] "
                        "[--delay 1..1000] [--count 5..300]");
    // A short buffer gets a cut-off text, never an overrun.
    char shortText[12];
    std::memset(shortText, 'x', sizeof shortText);
    FormatSettingUsage(shortText, 8);
    EXPECT_STREQ(shortText, "[--[no-");
    EXPECT_EQ(shortText[8], 'x');
    // A form with one dash and the delay in microseconds shows both.
    const OptionUnit microseconds[] = {{.field = &Settings::delay, .perField = 1000}};
    FormatSettingUsage(SettingOptionForm{.dashes = "-", .units = microseconds, .unitCount = 1},
                       usage, sizeof usage);
    EXPECT_STREQ(usage, "[-[no-]wireframe] [-[no-]addedges] [-edgewidth 1..100] "
                        "[-[no-]rotate-x] [-[no-]rotate-y] [-[no-]rotate-z] [-[no-]culling] "
                        "[-delay 1000..1000000] [-count 5..300]");
}

TEST(SettingOptions, WordsAreShownOnOneLineWithinTheirBuffer) {
    const struct {
        const char* word;
        size_t size;
        const char* shown;
    } cases[] = {
        {"--count", 32, "--count"},         {"1\n2", 32, "1?2"},
        {"\x1b[2J\r\t\x7f", 32, "?[2J???"}, {"caf\xc3\xa9", 32, "caf\xc3\xa9"},
        {"--edgewidth", 5, "--ed"},         {"anything", 1, ""},
    };
    for (const auto& c : cases) {
        char out[40];
        std::memset(out, 'x', sizeof out);
        ShowableWord(c.word, out, c.size);
        EXPECT_STREQ(out, c.shown) << c.size;
        EXPECT_EQ(out[c.size], 'x') << "wrote beyond " << c.size << " bytes";
    }
}
