// The settings record with the table's defaults, and its ranges kept on what a load brings.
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
    for (const SettingInfo& info : kSettingTable)
        if (!IsSwitchSetting(info)) s->*info.field = ClampSetting(info, s->*info.field);
}
