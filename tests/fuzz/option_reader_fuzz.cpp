// Fuzz target: the option reader that every program's command line goes through, in the
// two-dash form and in veltrine's form with the delay in microseconds, and the usage line
// written into buffers of every size. Whatever is read stays within the table's ranges, a
// refusal names what it refused, and the usage line never runs past its buffer.
#include <cstring>
#include <vector>

#include "settings/setting_options.h"
#include "settings/settings_table.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

constexpr OptionUnit kMicroseconds[] = {{.field = &Settings::delay, .perField = 1000}};
constexpr SettingOptionForm kMicrosecondForm = {
    .dashes = "-", .units = kMicroseconds, .unitCount = 1};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in = {data, size};
    const uint8_t choice = TakeByte(&in);
    const SettingOptionForm& form = (choice & 1) ? kMicrosecondForm : kPlainOptionForm;
    const size_t usageSize = 1 + TakeByte(&in) * 3u;
    const std::vector<std::string> words = TakeWords(&in, 64);
    const std::vector<const char*> argv = ArgumentVector(words);

    Settings s = kDefaultSettings;
    ArgumentCursor c = StartArguments(static_cast<int>(argv.size() - 1), argv.data());
    while (ArgumentsLeft(c)) {
        const int before = c.next;
        OptionWord w;
        OptionError e = {};
        if (!ReadOptionWord(&c, &w, &e)) {
            FUZZ_CHECK(e.what && e.detail);
            continue;
        }
        FUZZ_CHECK(std::strlen(w.name) < sizeof w.name);
        const SettingOptionResult r = TakeSettingOption(form, &c, w, &s, &e);
        if (r == SettingOptionResult::kRefused) FUZZ_CHECK(e.what && e.detail);
        if (r == SettingOptionResult::kNotASetting) FUZZ_CHECK(c.next == before + 1);
        FUZZ_CHECK(c.next <= c.argc);
    }
    for (const SettingInfo& info : kSettingTable) {
        const int32_t v = s.*info.field;
        FUZZ_CHECK(v == kDefaultSettings.*info.field || (v >= info.low && v <= info.high));
    }

    std::vector<char> usage(usageSize);
    FormatSettingUsage(form, usage.data(), usage.size());
    FUZZ_CHECK(std::memchr(usage.data(), '\0', usage.size()) != nullptr);
    return 0;
}
