// The ten settings described once: registry value, field, default, range, command-line option
// and label. The store, the dialog, every command line and the X11 documents follow it.
#pragma once

#include <cstdint>

#include "settings/settings.h"

// One setting. Its range is what the dialog and the command lines accept, in the unit of the
// field; an edition that offers another unit converts before it clamps. A setting whose range
// is 0..1 is a switch.
struct SettingInfo {
    const char* valueName; // the registry value, named like the field
    int32_t Settings::*field;
    int32_t defaultValue;
    int32_t low;
    int32_t high;
    const char* option; // the command-line name, without dashes; null where there is none
    const char* label;  // a short label for a settings GUI
};

constexpr int kSettingCount = 10;

// In the order of the record's fields, which is the order of loading and saving.
inline constexpr SettingInfo kSettingTable[kSettingCount] = {
    {.valueName = "wireframe",
     .field = &Settings::wireframe,
     .defaultValue = 0,
     .low = 0,
     .high = 1,
     .option = "wireframe",
     .label = "Wireframe"},
    {.valueName = "addedges",
     .field = &Settings::addedges,
     .defaultValue = 1,
     .low = 0,
     .high = 1,
     .option = "addedges",
     .label = "Draw edges"},
    {.valueName = "edgewidth",
     .field = &Settings::edgewidth,
     .defaultValue = 5,
     .low = 1,
     .high = 100,
     .option = "edgewidth",
     .label = "Edge width"},
    {.valueName = "objrotX",
     .field = &Settings::objrotX,
     .defaultValue = 0,
     .low = 0,
     .high = 1,
     .option = "rotate-x",
     .label = "Spin about X"},
    {.valueName = "objrotY",
     .field = &Settings::objrotY,
     .defaultValue = 0,
     .low = 0,
     .high = 1,
     .option = "rotate-y",
     .label = "Spin about Y"},
    {.valueName = "objrotZ",
     .field = &Settings::objrotZ,
     .defaultValue = 0,
     .low = 0,
     .high = 1,
     .option = "rotate-z",
     .label = "Spin about Z"},
    {.valueName = "backfaceculling",
     .field = &Settings::backfaceculling,
     .defaultValue = 0,
     .low = 0,
     .high = 1,
     .option = "culling",
     .label = "Back-face culling"},
    // Bitmap mode exists in the Windows saver only, so no command line offers it.
    {.valueName = "rendertobitmap",
     .field = &Settings::rendertobitmap,
     .defaultValue = 0,
     .low = 0,
     .high = 1,
     .option = nullptr,
     .label = "Render to bitmap"},
    {.valueName = "delay",
     .field = &Settings::delay,
     .defaultValue = 15,
     .low = 1,
     .high = 1000,
     .option = "delay",
     .label = "Milliseconds per frame"},
    {.valueName = "count",
     .field = &Settings::count,
     .defaultValue = 40,
     .low = 5,
     .high = kMaxCount,
     .option = "count",
     .label = "Number of squares"},
};

constexpr int IsSwitchSetting(const SettingInfo& s) {
    return s.low == 0 && s.high == 1;
}

// The table's entry for a field; null for none (every field has one).
constexpr const SettingInfo* FindSettingOfField(int32_t Settings::*field) {
    for (const SettingInfo& s : kSettingTable)
        if (s.field == field) return &s;
    return nullptr;
}

// The setting with this command-line name ("count", "rotate-x"); null for none.
const SettingInfo* FindSettingByOption(const char* option);

// Reads a whole decimal text, with an optional sign, into *out; runs of digits too long for
// any range saturate far beyond it. Returns 0, leaving *out alone, for anything else
// (empty, blanks, a decimal point, trailing characters).
int ParseDecimal(const char* text, long long* out);

// The value moved into the setting's range: below it to the low end, above it to the high end.
int32_t ClampSetting(const SettingInfo& setting, long long value);

// Stores a decimal text into the setting of *s, clamped into its range. Text that holds no
// whole number leaves the setting as it was (so a record that started from the defaults keeps
// the default) and returns 0; otherwise returns non-zero.
int StoreSettingText(const SettingInfo& setting, const char* text, Settings* s);

// The words people write for a switch where a text carries it (the web page's query string):
// yes, true, on into *out as 1 and no, false, off as 0, in any case. Returns 0, leaving *out
// alone, for any other text; digits are no word, as the decimal rule takes them.
int ParseSwitchWord(const char* text, int32_t* out);

// As StoreSettingText, for a text in a finer unit than the field's, of which `perField` make
// one of the field's (1000 for microseconds into milliseconds): rounded to the nearest unit
// of the field before it is clamped.
int StoreSettingTextInUnit(const SettingInfo& setting, const char* text, int32_t perField,
                           Settings* s);
