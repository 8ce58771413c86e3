// The WebAssembly face of the animation model for the web page: a few plain exports around
// the scene, the settings table, and the settings taken from the page's texts.
#include <cstdint>

#include "scene/scene.h"
#include "settings/settings.h"
#include "settings/settings_table.h"

#define VELTRINE_EXPORT(name) extern "C" __attribute__((export_name(name)))

// Where the page writes the two texts of a veltrine_set_option call: the option name at the
// start, the value kTextBytes further on, each ending in a zero byte.
static constexpr int32_t kTextBytes = 1024;
static char texts[2 * kTextBytes];

VELTRINE_EXPORT("veltrine_texts") char* VeltrineTexts() {
    return texts;
}
VELTRINE_EXPORT("veltrine_text_bytes") int32_t VeltrineTextBytes() {
    return kTextBytes;
}

// What veltrine_set_option made of a text: stored as given, or moved into the setting's
// range; refused (the setting as it was); or no setting has the name.
static constexpr int32_t kStored = 1;
static constexpr int32_t kClamped = 2;
static constexpr int32_t kRefused = 0;
static constexpr int32_t kUnknown = -1;

// Stores the text `value` into the setting named `option` (the command lines' names): a
// decimal, clamped into the setting's range, or for a switch also a word for on or off. A
// switch named alone ("?wireframe", an empty value) is on, as on the command lines.
VELTRINE_EXPORT("veltrine_set_option")
int32_t VeltrineSetOption(const char* option, const char* value) {
    const SettingInfo* s = FindSettingByOption(option);
    if (!s) return kUnknown;
    int32_t word = 1;
    if (IsSwitchSetting(*s) && (value[0] == '\0' || ParseSwitchWord(value, &word))) {
        settings.*(s->field) = word;
        return kStored;
    }
    if (!StoreSettingText(*s, value, &settings)) return kRefused;
    long long given = 0;
    return ParseDecimal(value, &given) && given == settings.*(s->field) ? kStored : kClamped;
}

// The setting named `option`; -1 for an unknown name, which no setting of the table holds.
VELTRINE_EXPORT("veltrine_get_option") int32_t VeltrineGetOption(const char* option) {
    const SettingInfo* s = FindSettingByOption(option);
    return s ? settings.*(s->field) : -1;
}

// The settings table, entry by entry (k in 0..veltrine_setting_count() - 1), for the page's
// settings panel.
VELTRINE_EXPORT("veltrine_setting_count") int32_t VeltrineSettingCount() {
    return kSettingCount;
}
// The entry's command-line name; null for a setting that no command line offers.
VELTRINE_EXPORT("veltrine_setting_option") const char* VeltrineSettingOption(int32_t k) {
    return kSettingTable[k].option;
}
VELTRINE_EXPORT("veltrine_setting_name") const char* VeltrineSettingName(int32_t k) {
    return kSettingTable[k].valueName;
}
VELTRINE_EXPORT("veltrine_setting_label") const char* VeltrineSettingLabel(int32_t k) {
    return kSettingTable[k].label;
}
VELTRINE_EXPORT("veltrine_setting_default") int32_t VeltrineSettingDefault(int32_t k) {
    return kSettingTable[k].defaultValue;
}
VELTRINE_EXPORT("veltrine_setting_low") int32_t VeltrineSettingLow(int32_t k) {
    return kSettingTable[k].low;
}
VELTRINE_EXPORT("veltrine_setting_high") int32_t VeltrineSettingHigh(int32_t k) {
    return kSettingTable[k].high;
}
VELTRINE_EXPORT("veltrine_setting_value") int32_t VeltrineSettingValue(int32_t k) {
    return settings.*(kSettingTable[k].field);
}

VELTRINE_EXPORT("veltrine_build") void VeltrineBuild() {
    BuildScene();
}
VELTRINE_EXPORT("veltrine_advance") void VeltrineAdvance() {
    AdvanceScene();
}
// The element table of the last build (null and 0 while the scene is empty). A build may
// grow the memory, so the page looks the table up again after each one.
VELTRINE_EXPORT("veltrine_elements") Element* VeltrineElements() {
    return scene.elements;
}
VELTRINE_EXPORT("veltrine_element_count") int32_t VeltrineElementCount() {
    return scene.count;
}
// The floats of one Element, for reading the table as one array of floats.
VELTRINE_EXPORT("veltrine_element_floats") int32_t VeltrineElementFloats() {
    return sizeof(Element) / sizeof(float);
}
