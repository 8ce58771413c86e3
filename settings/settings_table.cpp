// Lookups in the settings table and the one rule for turning a decimal text into a setting.
#include "settings/settings_table.h"

#include <cstring>

// Far beyond every range, so a longer run of digits still clamps to the right end.
static constexpr long long kSaturation = 1000000000000LL;

const SettingInfo* FindSettingByOption(const char* option) {
    // The entry for rendertobitmap has a null option, so the null test must come before strcmp.
    for (const SettingInfo& s : kSettingTable)
        if (s.option && std::strcmp(s.option, option) == 0) return &s;
    return nullptr;
}

int ParseDecimal(const char* text, long long* out) {
    const char* p = text;
    const int negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    if (*p < '0' || *p > '9') return 0;
    long long v = 0;
    // Digits past the saturation point are still consumed, so the check for trailing characters
    // sees the true end; v stays below 10^13 and cannot overflow.
    for (; *p >= '0' && *p <= '9'; ++p)
        if (v < kSaturation) v = v * 10 + (*p - '0');
    if (*p != '\0') return 0;
    *out = negative ? -v : v;
    return 1;
}

int ParseSwitchWord(const char* text, int32_t* out) {
    static constexpr struct {
        const char* word;
        int32_t value;
    } kWords[] = {{"yes", 1}, {"true", 1}, {"on", 1}, {"no", 0}, {"false", 0}, {"off", 0}};
    for (const auto& w : kWords) {
        size_t k = 0;
        // OR with 0x20 lowers ASCII capitals; the terminating zero becomes a blank, which matches
        // no letter, so the loop stops at the end of a short text.
        while (w.word[k] && (text[k] | 0x20) == w.word[k])
            ++k;
        if (w.word[k] == '\0' && text[k] == '\0') {
            *out = w.value;
            return 1;
        }
    }
    return 0;
}

int32_t ClampSetting(const SettingInfo& setting, long long value) {
    if (value < setting.low) return setting.low;
    if (value > setting.high) return setting.high;
    return static_cast<int32_t>(value);
}

int StoreSettingText(const SettingInfo& setting, const char* text, Settings* s) {
    return StoreSettingTextInUnit(setting, text, 1, s);
}

int StoreSettingTextInUnit(const SettingInfo& setting, const char* text, int32_t perField,
                           Settings* s) {
    long long value = 0;
    if (!ParseDecimal(text, &value)) return 0;
    // Division truncates toward zero, so half a unit is first added away from zero: with perField
    // 1000, 1499 gives 1 and 1500 gives 2; with perField 1, half is 0.
    const long long half = perField / 2;
    s->*setting.field = ClampSetting(setting, (value < 0 ? value - half : value + half) / perField);
    return 1;
}
