// Fuzz target: veltrine's command line, ParseOptions, with and without XSCREENSAVER_WINDOW
// and with message buffers of every size. A taken command line keeps the settings within
// the table's ranges and the geometry within X's; a refusal is one line, within its buffer.
#include <X11/Xutil.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "settings/settings_table.h"
#include "tests/fuzz/fuzz_input.h"
#include "veltrine/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in = {data, size};
    const uint8_t choice = TakeByte(&in);
    const size_t errorSize = 1 + TakeByte(&in);
    std::vector<std::string> words = TakeWords(&in, 64);
    // With the low bit set, the first word stands for XSCREENSAVER_WINDOW.
    std::string saverWindow;
    if ((choice & 1) && !words.empty()) {
        saverWindow = words.front();
        words.erase(words.begin());
    }
    const std::vector<const char*> argv = ArgumentVector(words);

    FrontOptions front;
    Settings s = kDefaultSettings;
    std::vector<char> error(errorSize, 'x');
    const int ok = ParseOptions(static_cast<int>(argv.size() - 1), argv.data(),
                                (choice & 1) ? saverWindow.c_str() : nullptr, &front, &s,
                                error.data(), error.size());
    if (!ok) {
        const char* end = static_cast<const char*>(std::memchr(error.data(), '\0', error.size()));
        FUZZ_CHECK(end != nullptr);
        const size_t length = static_cast<size_t>(end - error.data());
        FUZZ_CHECK(std::memchr(error.data(), '\n', length) == nullptr);
        FUZZ_CHECK(std::strncmp(error.data(), "veltrine: ", std::min<size_t>(length, 10)) == 0);
        FUZZ_CHECK(length > 0 || errorSize == 1);
        return 0;
    }
    for (const SettingInfo& info : kSettingTable) {
        const int32_t v = s.*info.field;
        FUZZ_CHECK(v == kDefaultSettings.*info.field || (v >= info.low && v <= info.high));
    }
    const OwnGeometry& g = front.geometry;
    if (g.mask & WidthValue) FUZZ_CHECK(g.width >= 1 && g.width <= 32767);
    if (g.mask & HeightValue) FUZZ_CHECK(g.height >= 1 && g.height <= 32767);
    if (g.mask & XValue) FUZZ_CHECK(g.x >= -32768 && g.x <= 32767);
    if (g.mask & YValue) FUZZ_CHECK(g.y >= -32768 && g.y <= 32767);
    FUZZ_CHECK(front.frames >= 0);
    FUZZ_CHECK(front.windowId <= 0xFFFFFFFFul);
    return 0;
}
