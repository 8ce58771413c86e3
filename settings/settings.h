// The ten persisted settings: one process-wide record, read directly by every subsystem.
#pragma once

#include <cstdint>

// Field order is the order of loading and saving; the registry values carry these names.
struct Settings {
    int32_t wireframe;
    int32_t addedges;
    int32_t edgewidth;
    int32_t objrotX;
    int32_t objrotY;
    int32_t objrotZ;
    int32_t backfaceculling;
    int32_t rendertobitmap;
    int32_t delay;
    int32_t count;
};

// The built-in defaults, as settings/settings_table.h gives them.
extern const Settings kDefaultSettings;

// The element count the animation supports: every delay line holds this many slots.
constexpr int32_t kMaxCount = 300;

extern Settings settings;

// Moves what a hand-edited registry may hold into what every edition accepts: each number
// into its range in the settings table, the nearer end for one outside it. A switch keeps what
// was stored, since any non-zero value is on.
void KeepSettingsInLimits(Settings* s);

// The store lives in the registry, so these two exist in the Windows build only.
// Reads the stored settings over the record, value by value, then keeps them in limits.
void LoadSettings();
// Writes all ten settings to the store.
void SaveSettings();
