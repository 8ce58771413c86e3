// The WebAssembly face of the animation model for the web page: a few plain exports around
// the scene, and the settings taken from the page's query string.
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

// Stores the decimal `value` into the setting named `option` (the command lines' names),
// clamped into its range. Returns 1 when stored; 0 for an unknown option or a value that is
// no number, which leaves the setting as it was.
VELTRINE_EXPORT("veltrine_set_option")
int32_t VeltrineSetOption(const char* option, const char* value) {
    const SettingInfo* s = FindSettingByOption(option);
    return s && StoreSettingText(*s, value, &settings) ? 1 : 0;
}

// The setting named `option`; -1 for an unknown name, which no setting of the table holds.
VELTRINE_EXPORT("veltrine_get_option") int32_t VeltrineGetOption(const char* option) {
    const SettingInfo* s = FindSettingByOption(option);
    return s ? settings.*(s->field) : -1;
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
