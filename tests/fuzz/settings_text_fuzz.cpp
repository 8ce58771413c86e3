// Fuzz target: the settings' one rule for decimal texts, StoreSettingTextInUnit, for every
// setting and unit. A text is taken exactly when it is a sign and digits; what it stores lies
// within the setting's range, and a refused text leaves the record alone.
#include <cstdlib>
#include <string>

#include "settings/settings_table.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

// Non-zero for an optional sign followed by one or more digits and nothing else.
int IsSignedDecimal(const std::string& text) {
    size_t k = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (k == text.size()) return 0;
    for (; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '9') return 0;
    return 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in = {data, size};
    const SettingInfo& setting = kSettingTable[TakeByte(&in) % kSettingCount];
    const uint8_t unit = TakeByte(&in);
    const int32_t perField = unit < 128 ? 1 : unit < 192 ? 1000 : unit - 190;
    const std::string text = TakeWords(&in, 2)[0];

    Settings s = kDefaultSettings;
    const int stored = StoreSettingTextInUnit(setting, text.c_str(), perField, &s);
    FUZZ_CHECK(stored == IsSignedDecimal(text));
    for (const SettingInfo& other : kSettingTable)
        if (&other != &setting || !stored)
            FUZZ_CHECK(s.*other.field == kDefaultSettings.*other.field);
    if (stored) {
        FUZZ_CHECK(s.*setting.field >= setting.low && s.*setting.field <= setting.high);
        // Short enough not to saturate, the text reads as the C library reads it.
        if (perField == 1 && text.size() <= 12)
            FUZZ_CHECK(s.*setting.field ==
                       ClampSetting(setting, std::strtoll(text.c_str(), nullptr, 10)));
    }
    return 0;
}
