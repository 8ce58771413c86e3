// The WebAssembly face of the animation model for the web page: a few plain exports around
// the scene, and the settings taken from the page's query string.
#include <cstdint>
#include <cstring>

#include "scene/scene.h"
#include "settings/settings.h"

#define VELTRINE_EXPORT(name) extern "C" __attribute__((export_name(name)))

// A setting under the option name the other editions use, with the range its value is
// clamped into; the switches take 0 or 1.
struct OptionRange {
    const char* name;
    int32_t Settings::*field;
    int32_t lo, hi;
};

static const OptionRange kOptions[] = {
    {"count", &Settings::count, 5, kMaxCount},     {"delay", &Settings::delay, 1, 1000},
    {"edgewidth", &Settings::edgewidth, 1, 100},   {"wireframe", &Settings::wireframe, 0, 1},
    {"addedges", &Settings::addedges, 0, 1},       {"rotate-x", &Settings::objrotX, 0, 1},
    {"rotate-y", &Settings::objrotY, 0, 1},        {"rotate-z", &Settings::objrotZ, 0, 1},
    {"culling", &Settings::backfaceculling, 0, 1},
};

static const OptionRange* FindOption(const char* name) {
    for (const OptionRange& o : kOptions)
        if (std::strcmp(name, o.name) == 0) return &o;
    return nullptr;
}

// Far beyond every range, so a longer run of digits still clamps to the right end.
static constexpr int64_t kSaturation = 1000000000000LL;

// Reads an optionally signed run of decimal digits, the whole text; saturates long runs.
static int ParseDecimal(const char* text, int64_t* out) {
    const char* p = text;
    const int negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    if (*p < '0' || *p > '9') return 0;
    int64_t v = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        if (v < kSaturation) v = v * 10 + (*p - '0');
    if (*p != '\0') return 0;
    *out = negative ? -v : v;
    return 1;
}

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

// Stores the decimal `value` into the setting named `option`, clamped into its range.
// Returns 1 when stored; 0 for an unknown option or a value that is no number, which
// leaves the setting as it was.
VELTRINE_EXPORT("veltrine_set_option")
int32_t VeltrineSetOption(const char* option, const char* value) {
    const OptionRange* o = FindOption(option);
    int64_t v = 0;
    if (!o || !ParseDecimal(value, &v)) return 0;
    if (v < o->lo) v = o->lo;
    if (v > o->hi) v = o->hi;
    settings.*(o->field) = static_cast<int32_t>(v);
    return 1;
}

// The setting named `option`; -1 for an unknown name, which no setting of the table holds.
VELTRINE_EXPORT("veltrine_get_option") int32_t VeltrineGetOption(const char* option) {
    const OptionRange* o = FindOption(option);
    return o ? settings.*(o->field) : -1;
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
