// Tests of the X11 program's command line: XScreenSaver's standard options and the settings
// in both dash forms, -delay in microseconds, clamping, window ids and the refusals.
#include <gtest/gtest.h>

#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "settings/settings_table.h"
#include "veltrine/options.h"

namespace {

// The result of one parse, returned by value so that a test can look at the accepted options, the
// settings and the refusal text together. On a refusal the tests read just ok and error.
struct Parsed {
    int ok;
    // Parse sets nothing here before the call, so what a test finds in it comes from ParseOptions
    // or from the type's own initialisers.
    FrontOptions front;
    Settings s;
    std::string error;
};

// Parses a command line given without the program name, starting from the defaults.
Parsed Parse(std::vector<const char*> args, const char* saverWindow = nullptr) {
    // ParseOptions expects the program name in the first place, as main receives it. The vector is
    // the function's own copy, so the insertion leaves a table's case as it was, and Words can
    // still print it without the name. Unlike main's argv, the array has no null pointer after its
    // last word: the count passed below is its one bound.
    args.insert(args.begin(), "veltrine");
    Parsed p;
    // The defaults have to be in place before the call, because the tests expect a setting that no
    // option names to keep its default. With "-count 7" alone, Describe must report "count=7" and
    // nothing else.
    p.s = kDefaultSettings;
    // Starts as an empty string, so the copy below reads a terminated text even when the parser
    // writes no message.
    char error[256] = "";
    p.ok = ParseOptions(static_cast<int>(args.size()), args.data(), saverWindow, &p.front, &p.s,
                        error, sizeof error);
    // The buffer ends with this function, so its text is copied into the string that is returned.
    p.error = error;
    return p;
}

// Joins the words with single blanks for failure messages, so {"-count", "7"} is shown as "-count
// 7". Nothing is quoted: an empty last word shows up as no more than a trailing blank.
std::string Words(const std::vector<const char*>& args) {
    std::string text;
    for (const char* a : args)
        text += std::string(text.empty() ? "" : " ") + a;
    return text;
}

// Gives each kind the short word that the expected strings use. Several spellings on the command
// line may lead to one kind: "best" and "GL" both come out as "gl", and "grey" as "gray".
const char* VisualKindName(VisualKind k) {
    switch (k) {
    case VisualKind::kBestGl: return "gl";
    case VisualKind::kDefault: return "default";
    case VisualKind::kMono: return "mono";
    case VisualKind::kGray: return "gray";
    case VisualKind::kColor: return "color";
    case VisualKind::kClass: return "class";
    case VisualKind::kId: return "id";
    }
    // Reached when the value matches no case. As the switch has no default label, a compiler that
    // warns about unhandled enumerators can point out a kind added later.
    return "?";
}

// What a parsed command line asks for, as far as it differs from no options at all: the
// program's own options first, then every setting that is not at its default.
std::string Describe(const FrontOptions& f, const Settings& s) {
    // Each part is written with a blank in front of it, so no part needs to know whether another
    // came before. The one surplus blank at the start is cut off at the end.
    std::ostringstream out;
    if (f.display) out << " display=" << f.display;
    if (f.root) out << " root";
    // Zero stands for no window, which fits the parser's refusal of "-window-id 0". std::hex stays
    // in force on a stream until it is changed, so std::dec must follow: without it a later
    // frames=12 would be printed as "frames=c".
    if (f.windowId) out << " window=0x" << std::hex << f.windowId << std::dec;
    // Tests the text and not the kind, because kBestGl is also the kind when no option was given.
    // Comparing kinds would make "-visual best" look the same as no option at all.
    if (f.visual.text) {
        out << " visual=" << VisualKindName(f.visual.kind);
        // The number is X11's visual class and follows the word directly: TrueColor is 4, giving
        // "class4", and StaticGray is 0, giving "class0".
        if (f.visual.kind == VisualKind::kClass) out << f.visual.visualClass;
        // Ids are printed in hexadecimal whichever way they were written, so "0x21" and "33" both
        // give "id0x21".
        if (f.visual.kind == VisualKind::kId) out << "0x" << std::hex << f.visual.id << std::dec;
    }
    const OwnGeometry& g = f.geometry;
    // The mask holds Xlib's geometry flags and tells which parts were given. A zero mask means no
    // geometry, so the numbers are not looked at then.
    if (g.mask) {
        out << " geometry=";
        if (g.mask & (WidthValue | HeightValue)) out << g.width << "x" << g.height;
        // The sign is taken from the flags, since a number cannot hold minus zero: "-0-0" means
        // the far edges and must not turn into "+0+0". std::abs then keeps a negative offset from
        // getting two signs. For "+5-7", y is -7 with YNegative set, which prints "-" and 7.
        if (g.mask & (XValue | YValue))
            out << ((g.mask & XNegative) ? "-" : "+") << std::abs(g.x)
                << ((g.mask & YNegative) ? "-" : "+") << std::abs(g.y);
    }
    if (f.wayland) out << " wayland";
    if (f.fps) out << " fps";
    // A count of zero prints nothing, so the case "--frames=-3", which expects an empty
    // description, requires a negative count to end up as zero.
    if (f.frames) out << " frames=" << f.frames;
    if (f.help) out << " help";
    if (f.version) out << " version";
    // Walks the table and reads each setting through its pointer to member, so a new row is
    // reported without a change here. The words come out in the table's order, not the command
    // line's, and the expected strings must follow it: "--culling" given before "-rotate-y" is
    // still described after it. The table's default values must also agree with kDefaultSettings,
    // from which Parse starts, or even an empty command line would be described as changing
    // something.
    for (const SettingInfo& t : kSettingTable)
        if (s.*t.field != t.defaultValue) out << " " << t.valueName << "=" << s.*t.field;
    const std::string text = out.str();
    // The empty case is kept apart because substr(1) on an empty string throws std::out_of_range.
    return text.empty() ? text : text.substr(1);
}

// The base on which the other tables rest: since no arguments give an empty description, any word
// in another case's description is the work of its options.
TEST(X11Options, NoArgumentsKeepTheDefaultsAndOpenAnOwnWindow) {
    const Parsed p = Parse({});
    ASSERT_TRUE(p.ok);
    // Compares the whole structure, so a field that has no row in the settings table is covered
    // too; Describe would pass over it.
    EXPECT_EQ(0, std::memcmp(&p.s, &kDefaultSettings, sizeof p.s));
    EXPECT_EQ(Describe(p.front, p.s), "");
    EXPECT_EQ(p.front.display, nullptr);
    // Checked directly, because Describe mentions the visual's kind only when an option named one.
    EXPECT_EQ(p.front.visual.kind, VisualKind::kBestGl);
    EXPECT_EQ(p.front.geometry.mask, 0);
}

// Command lines as XScreenSaver, its settings GUI and a user write them, each option in its
// one-dash and its two-dash form: what the program makes of them.
TEST(X11Options, CommandLinesInEitherDashForm) {
    // saverWindow takes the place of the XSCREENSAVER_WINDOW variable and is passed as an
    // argument, so the test need not touch the real environment. The decimal and hexadecimal ids
    // are the same numbers: 27262983 is 0x1a00007 and 4194305 is 0x400001. An option that sets a
    // default value leaves no trace in expected, as "--delay 15000 --count 40" shows.
    struct Case {
        std::vector<const char*> args;
        const char* saverWindow;
        const char* expected;
    } cases[] = {
        // The daemon and the settings GUI.
        {{"-root"}, "0x1a00007", "root window=0x1a00007"},
        {{"--root"}, "27262983", "root window=0x1a00007"},
        {{"-root"}, nullptr, "root"},
        {{"--root"}, "", "root"},
        {{"--window-id", "0x400001", "--delay", "15000", "--count", "40"},
         nullptr,
         "window=0x400001"},
        {{"-window-id", "4194305", "-delay", "20000", "-count", "100", "-fps"},
         nullptr,
         "window=0x400001 fps delay=20 count=100"},
        {{"--window-id=0xffffffff", "--no-addedges", "--rotate-x"},
         nullptr,
         "window=0xffffffff addedges=0 objrotX=1"},
        // Without -root the variable is not consulted; a named window wins over it.
        {{}, "0x1a00007", ""},
        {{"-root", "-window-id", "0x400001"}, "0x1a00007", "root window=0x400001"},
        // The standard options of every hack.
        {{"-display", ":5"}, nullptr, "display=:5"},
        {{"--display=host:0.1"}, nullptr, "display=host:0.1"},
        {{"-window"}, nullptr, ""},
        {{"--window"}, nullptr, ""},
        {{"-root", "-window"}, "0x1a00007", ""},
        {{"--window", "--root"}, nullptr, "root"},
        {{"-install"}, nullptr, ""},
        {{"--install", "-root"}, nullptr, "root"},
        // Accepted as the collection's programs accept them; they change nothing here.
        {{"-noinstall"}, nullptr, ""},
        {{"--noinstall", "-install"}, nullptr, ""},
        {{"-mono"}, nullptr, ""},
        {{"--mono", "-root"}, "0x1a00007", "root window=0x1a00007"},
        {{"-pair"}, nullptr, ""},
        {{"--pair", "-window", "-mono", "-noinstall", "-count", "7"}, nullptr, "count=7"},
        {{"-visual", "TrueColor"}, nullptr, "visual=class4"},
        {{"--visual=directcolor"}, nullptr, "visual=class5"},
        {{"-visual", "PseudoColor"}, nullptr, "visual=class3"},
        {{"-visual", "StaticGray"}, nullptr, "visual=class0"},
        {{"-visual", "default"}, nullptr, "visual=default"},
        {{"--visual", "GL"}, nullptr, "visual=gl"},
        {{"-visual", "best"}, nullptr, "visual=gl"},
        {{"-visual", "mono"}, nullptr, "visual=mono"},
        {{"-visual", "grey"}, nullptr, "visual=gray"},
        {{"-visual", "Colour"}, nullptr, "visual=color"},
        {{"-visual", "0x21"}, nullptr, "visual=id0x21"},
        {{"--visual", "33"}, nullptr, "visual=id0x21"},
        {{"-geometry", "640x480+10+20"}, nullptr, "geometry=640x480+10+20"},
        {{"--geometry=320x200"}, nullptr, "geometry=320x200"},
        {{"-geometry", "=200x100-0-0"}, nullptr, "geometry=200x100-0-0"},
        {{"-geometry", "+5-7"}, nullptr, "geometry=+5-7"},
        {{"-geometry", "32767x32767+32767-32768"}, nullptr, "geometry=32767x32767+32767-32768"},
        {{"-fps"}, nullptr, "fps"},
        {{"--fps", "-no-fps"}, nullptr, ""},
        {{"-h"}, nullptr, "help"},
        {{"--h"}, nullptr, "help"},
        {{"-help"}, nullptr, "help"},
        {{"--help"}, nullptr, "help"},
        {{"-version"}, nullptr, "version"},
        {{"--version"}, nullptr, "version"},
        {{"-frames", "12"}, nullptr, "frames=12"},
        // A Wayland client, as an idle daemon starts it.
        {{"-wayland"}, nullptr, "wayland"},
        {{"--wayland", "-fps", "-delay", "20000", "-frames", "5"},
         nullptr,
         "wayland fps frames=5 delay=20"},
        {{"--frames=-3"}, nullptr, ""},
        // The settings.
        {{"-wireframe", "--culling", "-rotate-y", "--rotate-z"},
         nullptr,
         "wireframe=1 objrotY=1 objrotZ=1 backfaceculling=1"},
        {{"-edgewidth", "9", "--count=7"}, nullptr, "edgewidth=9 count=7"},
        // The last word wins, as the settings GUI appends its options to the command.
        {{"--no-addedges", "-addedges", "-wireframe", "--no-wireframe"}, nullptr, ""},
        {{"-delay", "50000", "--delay=30000"}, nullptr, "delay=30"},
    };
    for (const Case& c : cases) {
        const Parsed p = Parse(c.args, c.saverWindow);
        // A refusal ends the whole test here, with the parser's message, since describing
        // half-parsed options would only mislead.
        ASSERT_TRUE(p.ok) << Words(c.args) << ": " << p.error;
        EXPECT_EQ(Describe(p.front, p.s), c.expected) << Words(c.args);
    }
}

// -delay is in microseconds, turned into the field's milliseconds by rounding and then
// clamped into the table's range; the other numbers are clamped as they are.
TEST(X11Options, NumbersAreConvertedAndClampedIntoTheTableRanges) {
    // Traced for -delay: 16667 rounds to 17, 1499 to 1 and 1500 to 2, while 20 rounds to 0 and is
    // then raised to 1. Numbers too large for the field must stop at the near limit and not wrap:
    // 2147483648 is one above the int32_t maximum, and wrapped to a negative count it would give 5
    // instead of 300. Leading zeros do not mean octal, where "+0040" would be 32.
    struct Case {
        const char* option;
        const char* value;
        // A pointer to member lets one table check different settings with the same loop.
        int32_t Settings::*field;
        int32_t expected;
    } cases[] = {
        {"-delay", "15000", &Settings::delay, 15},
        {"--delay", "20000", &Settings::delay, 20},
        {"-delay", "16667", &Settings::delay, 17},
        {"-delay", "1499", &Settings::delay, 1},
        {"-delay", "1500", &Settings::delay, 2},
        {"-delay", "1000", &Settings::delay, 1},
        {"-delay", "1000000", &Settings::delay, 1000},
        // XScreenSaver's "as fast as it goes", and the old milliseconds, are the fastest pace.
        {"-delay", "0", &Settings::delay, 1},
        {"-delay", "20", &Settings::delay, 1},
        {"-delay", "5000000", &Settings::delay, 1000},
        {"--delay", "-99999999999999999999", &Settings::delay, 1},
        {"--delay", "99999999999999999999", &Settings::delay, 1000},
        {"-count", "100", &Settings::count, 100},
        {"--count", "3", &Settings::count, 5},
        {"-count", "301", &Settings::count, 300},
        {"--count", "-7", &Settings::count, 5},
        {"-count", "+0040", &Settings::count, 40},
        {"-count", "2147483648", &Settings::count, 300},
        {"-edgewidth", "0", &Settings::edgewidth, 1},
        {"--edgewidth", "250", &Settings::edgewidth, 100},
        {"-edgewidth", "007", &Settings::edgewidth, 7},
    };
    for (const Case& c : cases) {
        const Parsed p = Parse({c.option, c.value});
        ASSERT_TRUE(p.ok) << c.option << " " << c.value << ": " << p.error;
        EXPECT_EQ(p.s.*c.field, c.expected) << c.option << " " << c.value;
        // The same option and value as one word, such as "-delay=16667", must give the same result
        // as two words. The string has a name because Parse receives just a pointer to its
        // characters, which must live until the parse is over.
        const std::string inlineWord = std::string(c.option) + "=" + c.value;
        EXPECT_EQ(Parse({inlineWord.c_str()}).s.*c.field, c.expected) << inlineWord;
    }
}

// The texts are compared whole, so they also fix which word is quoted. A lone "-" is an argument
// but "--" is an option. "--count=" followed by "5" is refused for its empty value; the next word
// is not taken instead. Window ids must be non-zero and fit 32 bits: 0x100000000 is one too many.
// Geometry sides end at 32767 and offsets at -32768 and 32767. In a clash with -wayland the X11
// option is named, even when -wayland comes last.
TEST(X11Options, BadCommandLinesAreRefusedWithOneLine) {
    struct Case {
        std::vector<const char*> args;
        const char* saverWindow;
        const char* message;
    } cases[] = {
        {{"--bogus"}, nullptr, "veltrine: unknown option '--bogus' (try --help)"},
        {{"-bogus"}, nullptr, "veltrine: unknown option '-bogus' (try --help)"},
        {{"---count", "5"}, nullptr, "veltrine: unknown option '---count' (try --help)"},
        {{"-"}, nullptr, "veltrine: unknown argument '-' (try --help)"},
        {{"--"}, nullptr, "veltrine: unknown option '--' (try --help)"},
        {{"count"}, nullptr, "veltrine: unknown argument 'count' (try --help)"},
        {{"--no-root"}, nullptr, "veltrine: unknown option '--no-root' (try --help)"},
        {{"-no-count", "5"}, nullptr, "veltrine: unknown option '-no-count' (try --help)"},
        // -window takes no id; the id goes with -window-id.
        {{"-window", "0x400001"}, nullptr, "veltrine: unknown argument '0x400001' (try --help)"},
        {{"--count"}, nullptr, "veltrine: missing value after '--count' (try --help)"},
        {{"-delay"}, nullptr, "veltrine: missing value after '-delay' (try --help)"},
        {{"-count", "abc"}, nullptr, "veltrine: not a number: 'abc' (try --help)"},
        {{"--count", "12abc"}, nullptr, "veltrine: not a number: '12abc' (try --help)"},
        {{"--delay", ""}, nullptr, "veltrine: not a number: '' (try --help)"},
        {{"-delay", " 5"}, nullptr, "veltrine: not a number: ' 5' (try --help)"},
        {{"-delay", "15ms"}, nullptr, "veltrine: not a number: '15ms' (try --help)"},
        {{"-delay", "1.5e4"}, nullptr, "veltrine: not a number: '1.5e4' (try --help)"},
        {{"--edgewidth", "1.5"}, nullptr, "veltrine: not a number: '1.5' (try --help)"},
        {{"--count=", "5"}, nullptr, "veltrine: not a number: '' (try --help)"},
        {{"-frames", "x"}, nullptr, "veltrine: not a number: 'x' (try --help)"},
        {{"--wireframe=1"},
         nullptr,
         "veltrine: option takes no value '--wireframe=1' (try --help)"},
        {{"-root=yes"}, nullptr, "veltrine: option takes no value '-root=yes' (try --help)"},
        {{"-install=1"}, nullptr, "veltrine: option takes no value '-install=1' (try --help)"},
        {{"-noinstall=0"}, nullptr, "veltrine: option takes no value '-noinstall=0' (try --help)"},
        {{"--mono=1"}, nullptr, "veltrine: option takes no value '--mono=1' (try --help)"},
        {{"-pair=2"}, nullptr, "veltrine: option takes no value '-pair=2' (try --help)"},
        {{"-no-mono"}, nullptr, "veltrine: unknown option '-no-mono' (try --help)"},
        {{"-fps=1"}, nullptr, "veltrine: option takes no value '-fps=1' (try --help)"},
        {{"-h=1"}, nullptr, "veltrine: option takes no value '-h=1' (try --help)"},
        {{"--version=2"}, nullptr, "veltrine: option takes no value '--version=2' (try --help)"},
        {{"-window-id", "0"}, nullptr, "veltrine: not a window id: '0' (try --help)"},
        {{"--window-id", "0x"}, nullptr, "veltrine: not a window id: '0x' (try --help)"},
        {{"-window-id", "12g"}, nullptr, "veltrine: not a window id: '12g' (try --help)"},
        {{"--window-id", "0x100000000"},
         nullptr,
         "veltrine: not a window id: '0x100000000' (try --help)"},
        {{"-window-id", "-5"}, nullptr, "veltrine: not a window id: '-5' (try --help)"},
        {{"-window-id"}, nullptr, "veltrine: missing value after '-window-id' (try --help)"},
        {{"-display"}, nullptr, "veltrine: missing value after '-display' (try --help)"},
        {{"--display="}, nullptr, "veltrine: not a display name: '' (try --help)"},
        {{"-visual", "bogus"}, nullptr, "veltrine: not a visual: 'bogus' (try --help)"},
        {{"-visual", "0"}, nullptr, "veltrine: not a visual: '0' (try --help)"},
        {{"--visual", "true color"}, nullptr, "veltrine: not a visual: 'true color' (try --help)"},
        {{"-visual"}, nullptr, "veltrine: missing value after '-visual' (try --help)"},
        {{"-geometry", "0x0"}, nullptr, "veltrine: not a geometry: '0x0' (try --help)"},
        {{"-geometry", "640x"}, nullptr, "veltrine: not a geometry: '640x' (try --help)"},
        {{"-geometry", "640x480+"}, nullptr, "veltrine: not a geometry: '640x480+' (try --help)"},
        {{"--geometry", "big"}, nullptr, "veltrine: not a geometry: 'big' (try --help)"},
        {{"-geometry", ""}, nullptr, "veltrine: not a geometry: '' (try --help)"},
        {{"-geometry", "40000x10"}, nullptr, "veltrine: not a geometry: '40000x10' (try --help)"},
        {{"-geometry", "100x100+99999999+99999999"},
         nullptr,
         "veltrine: not a geometry: '100x100+99999999+99999999' (try --help)"},
        {{"-geometry", "+32768+0"}, nullptr, "veltrine: not a geometry: '+32768+0' (try --help)"},
        {{"-geometry", "+0-32769"}, nullptr, "veltrine: not a geometry: '+0-32769' (try --help)"},
        {{"-geometry", "10x10+4294967296+0"},
         nullptr,
         "veltrine: not a geometry: '10x10+4294967296+0' (try --help)"},
        {{"-geometry"}, nullptr, "veltrine: missing value after '-geometry' (try --help)"},
        // A word's control characters would break the message's one line or drive the
        // terminal.
        {{"-geometry", "1\n2"}, nullptr, "veltrine: not a geometry: '1?2' (try --help)"},
        {{"\x1b[2J"}, nullptr, "veltrine: unknown argument '?[2J' (try --help)"},
        {{"--root"},
         "window",
         "veltrine: XSCREENSAVER_WINDOW is not a window id: 'window' (try --help)"},
        // A Wayland client has no X windows, visuals or colormaps.
        {{"-wayland", "-root"},
         nullptr,
         "veltrine: -wayland cannot take the X11 option '-root' (try --help)"},
        {{"--geometry=300x200", "-visual", "best", "--wayland"},
         nullptr,
         "veltrine: -wayland cannot take the X11 option '--geometry=300x200' (try --help)"},
        {{"-display", ":0", "-wayland"},
         nullptr,
         "veltrine: -wayland cannot take the X11 option '-display' (try --help)"},
        {{"-wayland=1"}, nullptr, "veltrine: option takes no value '-wayland=1' (try --help)"},
    };
    for (const Case& c : cases) {
        const Parsed p = Parse(c.args, c.saverWindow);
        // These are EXPECT checks, so one wrong message does not hide the results of the cases
        // after it.
        EXPECT_FALSE(p.ok) << c.message;
        EXPECT_EQ(p.error, c.message);
        // Holds the table to the rule as well: a line break present in both the expected and the
        // actual message would pass the comparison above but fail here.
        EXPECT_EQ(p.error.find('\n'), std::string::npos);
    }
}

// Wayland is chosen by -wayland, or by the environment of a Wayland session without X (no
// DISPLAY, so no Xwayland) as long as nothing asks for X11's windows.
TEST(X11Options, WaylandIsChosenByTheOptionOrByASessionWithoutX) {
    // The two display values are handed over as arguments in place of the environment, with
    // nullptr for an unset variable; an empty one counts the same as unset. Options such as
    // -install and -mono, which Describe shows as changing nothing, still keep the program on X11,
    // so the parser must record that they were given.
    struct Case {
        std::vector<const char*> args;
        const char* waylandDisplay;
        const char* xDisplay;
        int wayland;
    } cases[] = {
        {{"-wayland"}, nullptr, ":0", 1},
        {{"-wayland"}, nullptr, nullptr, 1},
        {{}, "wayland-1", nullptr, 1},
        {{}, "wayland-1", "", 1},
        {{"-count", "100", "-fps", "-frames", "9"}, "/run/user/1000/wayland-0", nullptr, 1},
        {{}, "wayland-1", ":0", 0},
        {{}, "", nullptr, 0},
        {{}, nullptr, nullptr, 0},
        {{}, nullptr, ":1", 0},
        {{"-root"}, "wayland-1", nullptr, 0},
        {{"-window"}, "wayland-1", nullptr, 0},
        {{"-window-id", "0x400001"}, "wayland-1", nullptr, 0},
        {{"-display", ":3"}, "wayland-1", nullptr, 0},
        {{"-visual", "default"}, "wayland-1", nullptr, 0},
        {{"-geometry", "200x100"}, "wayland-1", nullptr, 0},
        {{"-install"}, "wayland-1", nullptr, 0},
        {{"-noinstall"}, "wayland-1", nullptr, 0},
        {{"-mono"}, "wayland-1", nullptr, 0},
        {{"--pair"}, "wayland-1", nullptr, 0},
    };
    for (const Case& c : cases) {
        const Parsed p = Parse(c.args);
        ASSERT_TRUE(p.ok) << Words(c.args) << ": " << p.error;
        // The unset variables are replaced by a word in the message because streaming a null char
        // pointer is undefined behaviour.
        EXPECT_EQ(ChoosesWayland(p.front, c.waylandDisplay, c.xDisplay), c.wayland)
            << Words(c.args)
            << " WAYLAND_DISPLAY=" << (c.waylandDisplay ? c.waylandDisplay : "(unset)")
            << " DISPLAY=" << (c.xDisplay ? c.xDisplay : "(unset)");
    }
}

// One axis at a time. From the near edge the offset is the position itself; from the far edge it
// is screenSide - windowSide + offset, so 480 - 100 - 10 gives 370, and a window larger than the
// screen gives 480 - 1280 + 0 = -800. The result is then held within 16 signed bits, as X11
// carries window positions: 480 - 1000 - 32768 is -33288 and becomes -32768, while 40000 - 100 is
// 39900 and becomes 32767.
TEST(X11Options, OwnWindowEdgesStayWhereTheProtocolCanPlaceThem) {
    // offset carries its own sign, so it is added for the far edge too. fromFarEdge has to be
    // separate because an offset of 0 can be meant from either edge.
    struct Case {
        int screenSide, windowSide, offset, fromFarEdge, edge;
    } cases[] = {
        {480, 160, 30, 0, 30},           {480, 100, -10, 1, 370},
        {480, 1280, 0, 1, -800},         {480, 1000, -32768, 1, -32768},
        {360, 32767, -32768, 1, -32768}, {480, 100, 32767, 0, 32767},
        {40000, 100, 0, 1, 32767},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OwnWindowEdge(c.screenSide, c.windowSide, c.offset, c.fromFarEdge), c.edge)
            << c.screenSide << " " << c.windowSide << " " << c.offset << " " << c.fromFarEdge;
    }
}

} // namespace
