// The settings record with its built-in defaults, and the limits the rest relies on.
#include "settings/settings.h"

Settings settings = kDefaultSettings;

void KeepSettingsInLimits(Settings* s) {
    if (s->count < 1) s->count = 1;
    if (s->count > kMaxCount) s->count = kMaxCount;
    if (s->delay < 1) s->delay = 1;
}
