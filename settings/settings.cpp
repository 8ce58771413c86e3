// The settings record with the table's defaults, and the limits the rest relies on.
#include "settings/settings.h"

#include "settings/settings_table.h"

static constexpr Settings DefaultsOfTable() {
    Settings s = {};
    for (const SettingInfo& info : kSettingTable)
        s.*info.field = info.defaultValue;
    return s;
}

// Both are constants when the program starts: no code runs to set them up.
constexpr Settings kDefaultSettings = DefaultsOfTable();
Settings settings = kDefaultSettings;

void KeepSettingsInLimits(Settings* s) {
    if (s->count < 1) s->count = 1;
    if (s->count > kMaxCount) s->count = kMaxCount;
    if (s->delay < 1) s->delay = 1;
    // A longer period than the dialog offers would show a black screen until the first tick.
    constexpr int32_t kLongestDelay = FindSettingOfField(&Settings::delay)->high;
    if (s->delay > kLongestDelay) s->delay = kLongestDelay;
}
