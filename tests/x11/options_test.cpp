// Tests of the X11 program's command line: spellings, clamping, window ids and the refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "x11/options.h"

namespace {

struct Parsed {
    int ok;
    FrontOptions front;
    Settings s;
    std::string error;
};

// Parses a command line given without the program name, starting from the defaults.
Parsed Parse(std::vector<const char*> args, const char* saverWindow = nullptr) {
    args.insert(args.begin(), "veltrine");
    Parsed p;
    p.s = kDefaultSettings;
    char error[256] = "";
    p.ok = ParseOptions(static_cast<int>(args.size()), args.data(), saverWindow, &p.front, &p.s,
                        error, sizeof error);
    p.error = error;
    return p;
}

TEST(X11Options, NoArgumentsKeepTheDefaultsAndOpenAnOwnWindow) {
    const Parsed p = Parse({});
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(0, std::memcmp(&p.s, &kDefaultSettings, sizeof p.s));
    EXPECT_FALSE(p.front.root);
    EXPECT_EQ(p.front.windowId, 0UL);
    EXPECT_FALSE(p.front.fps);
    EXPECT_EQ(p.front.frames, 0L);
}

TEST(X11Options, NumbersAreClampedIntoTheDialogRanges) {
    struct Case {
        const char* option;
        const char* value;
        int32_t Settings::*field;
        int32_t expected;
    } cases[] = {
        {"--count", "100", &Settings::count, 100},
        {"--count", "3", &Settings::count, 5},
        {"--count", "301", &Settings::count, 300},
        {"--count", "-7", &Settings::count, 5},
        {"--count", "+0040", &Settings::count, 40},
        {"--count", "99999999999999999999", &Settings::count, 300},
        {"--delay", "0", &Settings::delay, 1},
        {"--delay", "5000", &Settings::delay, 1000},
        {"--delay", "1", &Settings::delay, 1},
        {"--delay", "-99999999999999999999", &Settings::delay, 1},
        {"--edgewidth", "0", &Settings::edgewidth, 1},
        {"--edgewidth", "250", &Settings::edgewidth, 100},
        {"-edgewidth", "007", &Settings::edgewidth, 7},
        {"-count", "2147483648", &Settings::count, 300},
    };
    for (const Case& c : cases) {
        const Parsed p = Parse({c.option, c.value});
        ASSERT_TRUE(p.ok) << c.option << " " << c.value << ": " << p.error;
        EXPECT_EQ(p.s.*c.field, c.expected) << c.option << " " << c.value;
    }
    const Parsed inlineValue = Parse({"--count=7", "-delay=2000"});
    ASSERT_TRUE(inlineValue.ok);
    EXPECT_EQ(inlineValue.s.count, 7);
    EXPECT_EQ(inlineValue.s.delay, 1000);
}

TEST(X11Options, SwitchesSetAndClearTheirSettingsInEitherSpelling) {
    struct Case {
        const char* option;
        int32_t Settings::*field;
        int32_t expected;
    } cases[] = {
        {"--wireframe", &Settings::wireframe, 1},  {"-wireframe", &Settings::wireframe, 1},
        {"--no-addedges", &Settings::addedges, 0}, {"-no-addedges", &Settings::addedges, 0},
        {"--rotate-x", &Settings::objrotX, 1},     {"-rotate-y", &Settings::objrotY, 1},
        {"--rotate-z", &Settings::objrotZ, 1},     {"--culling", &Settings::backfaceculling, 1},
    };
    for (const Case& c : cases) {
        const Parsed p = Parse({c.option});
        ASSERT_TRUE(p.ok) << c.option;
        EXPECT_EQ(p.s.*c.field, c.expected) << c.option;
    }
    // The last word wins, as the settings GUI appends its options to the command.
    const Parsed p = Parse({"--no-addedges", "--addedges", "--wireframe", "--no-wireframe"});
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.s.addedges, 1);
    EXPECT_EQ(p.s.wireframe, 0);
    EXPECT_EQ(p.s.rendertobitmap, 0);
}

TEST(X11Options, TargetWindowFromTheOptionsOrTheEnvironment) {
    struct Case {
        std::vector<const char*> args;
        const char* saverWindow;
        int root;
        unsigned long windowId;
    } cases[] = {
        {{"--root"}, nullptr, 1, 0},
        {{"-root"}, "", 1, 0},
        {{"--root"}, "0x1a00007", 1, 0x1a00007},
        {{"--root"}, "0X1A00007", 1, 0x1a00007},
        {{"--root"}, "27262983", 1, 27262983},
        {{"--window-id", "0x400001"}, nullptr, 0, 0x400001},
        {{"-window-id", "4194305"}, nullptr, 0, 4194305},
        {{"--window-id=0xffffffff"}, nullptr, 0, 0xffffffffUL},
        // Without --root the variable is not consulted; a named window wins over it.
        {{}, "0x1a00007", 0, 0},
        {{"--root", "--window-id", "0x400001"}, "0x1a00007", 1, 0x400001},
    };
    for (const Case& c : cases) {
        const Parsed p = Parse(c.args, c.saverWindow);
        ASSERT_TRUE(p.ok) << p.error;
        EXPECT_EQ(p.front.root, c.root);
        EXPECT_EQ(p.front.windowId, c.windowId);
    }
}

TEST(X11Options, FrontOptions) {
    const Parsed p = Parse({"--fps", "-frames", "12"});
    ASSERT_TRUE(p.ok);
    EXPECT_TRUE(p.front.fps);
    EXPECT_EQ(p.front.frames, 12L);
    EXPECT_EQ(Parse({"--frames", "-3"}).front.frames, 0L);
    EXPECT_TRUE(Parse({"--help"}).front.help);
}

TEST(X11Options, BadCommandLinesAreRefusedWithOneLine) {
    struct Case {
        std::vector<const char*> args;
        const char* saverWindow;
        const char* message;
    } cases[] = {
        {{"--bogus"}, nullptr, "veltrine: unknown option '--bogus' (try --help)"},
        {{"---count", "5"}, nullptr, "veltrine: unknown option '---count' (try --help)"},
        {{"-"}, nullptr, "veltrine: unknown argument '-' (try --help)"},
        {{"--"}, nullptr, "veltrine: unknown option '--' (try --help)"},
        {{"count"}, nullptr, "veltrine: unknown argument 'count' (try --help)"},
        {{"--no-root"}, nullptr, "veltrine: unknown option '--no-root' (try --help)"},
        {{"--count"}, nullptr, "veltrine: missing value after '--count' (try --help)"},
        {{"--count", "abc"}, nullptr, "veltrine: not a number: 'abc' (try --help)"},
        {{"--count", "12abc"}, nullptr, "veltrine: not a number: '12abc' (try --help)"},
        {{"--delay", ""}, nullptr, "veltrine: not a number: '' (try --help)"},
        {{"--delay", " 5"}, nullptr, "veltrine: not a number: ' 5' (try --help)"},
        {{"--edgewidth", "1.5"}, nullptr, "veltrine: not a number: '1.5' (try --help)"},
        {{"--count=", "5"}, nullptr, "veltrine: not a number: '' (try --help)"},
        {{"--frames", "x"}, nullptr, "veltrine: not a number: 'x' (try --help)"},
        {{"--wireframe=1"},
         nullptr,
         "veltrine: option takes no value '--wireframe=1' (try --help)"},
        {{"--window-id", "0"}, nullptr, "veltrine: not a window id: '0' (try --help)"},
        {{"--window-id", "0x"}, nullptr, "veltrine: not a window id: '0x' (try --help)"},
        {{"--window-id", "12g"}, nullptr, "veltrine: not a window id: '12g' (try --help)"},
        {{"--window-id", "0x100000000"},
         nullptr,
         "veltrine: not a window id: '0x100000000' (try --help)"},
        {{"--window-id", "-5"}, nullptr, "veltrine: not a window id: '-5' (try --help)"},
        {{"--root"},
         "window",
         "veltrine: XSCREENSAVER_WINDOW is not a window id: 'window' (try --help)"},
    };
    for (const Case& c : cases) {
        const Parsed p = Parse(c.args, c.saverWindow);
        EXPECT_FALSE(p.ok) << c.message;
        EXPECT_EQ(p.error, c.message);
        EXPECT_EQ(p.error.find('\n'), std::string::npos);
    }
}

} // namespace
