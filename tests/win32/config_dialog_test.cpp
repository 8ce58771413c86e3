// Tests of the configuration dialog under Wine: the real dialog created from its template,
// driven with window messages, and what it leaves in the settings record and the registry.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <string>
#include <vector>

#include "resources/resource_ids.h"
#include "scrnsave/scrnsave.h"
#include "settings/settings.h"
#include "tests/win32/settings_key.h"

namespace {

// Checks the dialog at three levels: the template resource parsed field by field, a modeless
// dialog driven with messages, and a modal run whose end value and registry values are compared.
// The expected controls, switches and number fields stand in tables that the tests walk by index.
// The tests share the global settings record and one registry key, so the fixture resets both
// before each test. Modal runs pass through a wrapper procedure that starts a script from a timer
// once the dialog is visible and active.
struct TemplateControl {
    int id;
    const char* className;
    const char* text;
    short x, y, cx, cy;
    DWORD style;
};

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kCheckBox = kChild | BS_AUTOCHECKBOX | WS_TABSTOP;
// ES_NUMBER filters typed characters only. Text set by message gets past it, which is how the
// tests below put "abc12" or "-40" into a field.
constexpr DWORD kNumber = kChild | ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// UDS_AUTOBUDDY ties each spin control to the control created just before it, so the order of
// items in the template matters. UDS_NOTHOUSANDS keeps 1000 from being shown as "1,000", which
// would read back as 1.
constexpr DWORD kSpin =
    kChild | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
constexpr DWORD kLabel = kChild | SS_LEFT | WS_GROUP;
constexpr DWORD kGroup = kChild | BS_GROUPBOX;

// The dialog as it must be built, in template order.
const TemplateControl kTemplate[22] = {
    {IDOK, "Button", "OK", 245, 7, 50, 14, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP},
    {IDCANCEL, "Button", "Cancel", 245, 24, 50, 14, kChild | BS_PUSHBUTTON | WS_TABSTOP},
    {1004, "Button", "Wireframe", 13, 18, 49, 10, kCheckBox},
    {1005, "Button", "draw edges", 126, 32, 53, 10, kCheckBox},
    {1006, "Edit", "", 7, 173, 288, 54,
     kChild | ES_MULTILINE | ES_AUTOHSCROLL | ES_READONLY | WS_BORDER},
    {1008, "Edit", "", 75, 31, 31, 14, kNumber},
    {1011, "msctls_updown32", "", 106, 31, 10, 15, kSpin},
    {-1, "Button", "Rotation", 7, 95, 288, 33, kGroup},
    {1012, "Button", "X axis", 14, 109, 35, 10, kCheckBox},
    {1013, "Button", "Y axis", 67, 109, 35, 10, kCheckBox},
    {1014, "Button", "Z axis", 117, 109, 35, 10, kCheckBox},
    {-1, "Button", "Drawing", 7, 7, 208, 87, kGroup},
    {1015, "Button", "Use backface culling", 13, 46, 80, 10, kCheckBox},
    {-1, "Button", "Comaptibility", 7, 133, 288, 34, kGroup},
    {1016, "Button", "Render to bitmap (may be useful to reduce flickering with 2k/xp)", 15, 148,
     221, 10, kCheckBox},
    {-1, "Static", "Delay (ms)", 13, 62, 35, 8, kLabel},
    {1018, "Edit", "", 75, 58, 31, 14, kNumber},
    {1019, "msctls_updown32", "", 106, 58, 10, 15, kSpin},
    {-1, "Static", "Number of objecs", 13, 79, 57, 8, kLabel},
    {1020, "Edit", "", 75, 79, 31, 14, kNumber},
    {1021, "msctls_updown32", "", 106, 79, 10, 15, kSpin},
    {-1, "Static", "Edge width", 13, 33, 36, 8, kLabel},
};

// The check boxes in the order WM_INITDIALOG sets them, with the setting each edits.
struct CheckBoxSetting {
    int id;
    const char* name;
    // A pointer to member lets one loop read and write the matching field of the settings record
    // for every row.
    int32_t Settings::*field;
};
const CheckBoxSetting kCheckBoxes[7] = {
    {1004, "wireframe", &Settings::wireframe},
    {1005, "addedges", &Settings::addedges},
    {1012, "objrotX", &Settings::objrotX},
    {1013, "objrotY", &Settings::objrotY},
    {1014, "objrotZ", &Settings::objrotZ},
    {1015, "backfaceculling", &Settings::backfaceculling},
    {1016, "rendertobitmap", &Settings::rendertobitmap},
};

struct NumberSetting {
    int editId, spinId;
    const char* name;
    int32_t Settings::*field;
    int low, high;
};
// Test cases refer to these rows by index: 0 is edge width, 1 delay, 2 count. The limits serve as
// the expected spin range and match the clamping the cases below expect.
const NumberSetting kNumbers[3] = {
    {1008, 1011, "edgewidth", &Settings::edgewidth, 1, 100},
    {1018, 1019, "delay", &Settings::delay, 1, 1000},
    {1020, 1021, "count", &Settings::count, 5, 300},
};

// Text beyond 599 characters would be cut off by the buffer. The longest text read here, the About
// text, is required to stay under 500.
std::string WindowText(HWND window) {
    char text[600] = {};
    GetWindowTextA(window, text, sizeof(text));
    return text;
}

std::string FieldText(HWND dialog, int id) {
    return WindowText(GetDlgItem(dialog, id));
}

// Handles whatever the dialog's creation and its controls have queued.
void PumpMessages(HWND dialog) {
    MSG msg;
    // The null window filter takes messages for every window of this thread, child controls
    // included. PeekMessage returns at once when the queue is empty, so the loop ends instead of
    // blocking as GetMessage would.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // IsDialogMessage has already translated and dispatched a message it accepts; falling
        // through would deliver it twice.
        if (IsDialogMessageA(dialog, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Reads a value from a DLGTEMPLATEEX: a WORD-aligned string or ordinal, "#n" for ordinal n.
std::string ReadNameOrOrdinal(const WORD*& p) {
    // The pointer is passed by reference and moves past what was read, so successive calls walk
    // the template. The WORDs 0xFFFF, 128 give "#128" and advance by two; a single zero WORD gives
    // an empty string and advances by one.
    if (*p == 0xFFFF) {
        const std::string ordinal = "#" + std::to_string(p[1]);
        p += 2;
        return ordinal;
    }
    std::string name;
    while (*p != 0)
        name += static_cast<char>(*p++);
    // Steps over the terminator, so that the next read starts at the following field.
    ++p;
    return name;
}

// The standard classes a template may give as ordinals.
std::string ClassOfOrdinal(const std::string& name) {
    // Any other name passes through unchanged, as msctls_updown32 does, since it has no ordinal
    // and is stored as a string.
    if (name == "#128") return "Button";
    if (name == "#129") return "Edit";
    if (name == "#130") return "Static";
    return name;
}

// Each test begins and ends without the settings key, so stored values do not leak from one test
// into the next. The handle is kept here so that the window is destroyed even when a failed
// assertion leaves the test early.
class ConfigDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        DeleteSettingsKey();
        settings = kDefaultSettings;
        // A fatal failure here keeps the test body from running, but TearDown still runs.
        ASSERT_TRUE(RegisterDialogClasses(GetModuleHandleA(nullptr)));
    }
    void TearDown() override {
        // The handle is null in tests that run the dialog modally, and where a test has destroyed
        // the window itself.
        if (dialog_ != nullptr) DestroyWindow(dialog_);
        DeleteSettingsKey();
    }
    // Creates the dialog modelessly from its template and shows it, as the user sees it.
    HWND Open() {
        // A modeless dialog has no message loop of its own, so the test sends messages directly
        // and pumps the queue where needed.
        dialog_ =
            CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(DLG_SCRNSAVECONFIGURE),
                               nullptr, ScreenSaverConfigureDialog, 0);
        if (dialog_ != nullptr) {
            ShowWindow(dialog_, SW_SHOW);
            // The number fields react to losing the focus, so the tests need a window in which
            // SetFocus takes effect.
            SetForegroundWindow(dialog_);
            PumpMessages(dialog_);
        }
        return dialog_;
    }
    HWND dialog_ = nullptr;
};

TEST_F(ConfigDialog, TemplateResourceIsBuiltAsRequired) {
    HRSRC found = FindResourceExA(nullptr, RT_DIALOG, MAKEINTRESOURCEA(DLG_SCRNSAVECONFIGURE),
                                  MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN));
    ASSERT_NE(found, nullptr);
    const auto* base = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, found)));
    ASSERT_NE(base, nullptr);
    const WORD* p = reinterpret_cast<const WORD*>(base);
    EXPECT_EQ(p[0], 1);      // extended template
    EXPECT_EQ(p[1], 0xFFFF); // its signature
    // The three DWORDs start at WORD 2 and fill six WORDs, which puts the item count at WORD 8.
    // They are copied out with memcpy because a WORD pointer promises no DWORD alignment.
    DWORD head[3];           // help id, extended style, style
    std::memcpy(head, p + 2, sizeof(head));
    EXPECT_EQ(head[0], 0u);
    EXPECT_EQ(head[1], 0u);
    EXPECT_EQ(head[2], static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME |
                                          DS_SETFONT | DS_FIXEDSYS));
    EXPECT_EQ(p[8], 22);
    const short frame[4] = {static_cast<short>(p[9]), static_cast<short>(p[10]),
                            static_cast<short>(p[11]), static_cast<short>(p[12])};
    EXPECT_EQ(frame[0], 0);
    EXPECT_EQ(frame[1], 0);
    EXPECT_EQ(frame[2], 302);
    EXPECT_EQ(frame[3], 234);
    // The four frame values took WORDs 9 to 12, so the fields of variable length begin at 13. From
    // here each read depends on the one before it having consumed exactly its own field.
    p += 13;
    EXPECT_EQ(ReadNameOrOrdinal(p), ""); // no menu
    EXPECT_EQ(ReadNameOrOrdinal(p), ""); // the default dialog class
    EXPECT_EQ(ReadNameOrOrdinal(p), "VeltrineW32 Properties");
    EXPECT_EQ(p[0], 8);      // points
    EXPECT_EQ(p[1], 400);    // weight
    // Two single bytes, italic and then character set, read as one little-endian WORD: 0 and 1
    // give 0x0100.
    EXPECT_EQ(p[2], 0x0100); // not italic, character set 1
    p += 3;
    EXPECT_EQ(ReadNameOrOrdinal(p), "MS Shell Dlg");

    for (const TemplateControl& c : kTemplate) {
        const BYTE* at = reinterpret_cast<const BYTE*>(p);
        // The rounding counts from the start of the template. An item that would begin at offset
        // 130 begins at 132, because (130 + 3) & ~3 is 132; an offset that is already a multiple
        // of four stays.
        at = base + ((at - base + 3) & ~3); // items start on DWORD boundaries
        DWORD item[3];                      // help id, extended style, style
        std::memcpy(item, at, sizeof(item));
        short place[4];
        std::memcpy(place, at + 12, sizeof(place));
        int32_t id;
        std::memcpy(&id, at + 20, sizeof(id));
        // The fixed part of an item is 24 bytes: three DWORDs up to 12, four shorts up to 20 and a
        // 32-bit id. Class, text and the size of the creation data follow it.
        p = reinterpret_cast<const WORD*>(at + 24);
        const std::string className = ClassOfOrdinal(ReadNameOrOrdinal(p));
        const std::string text = ReadNameOrOrdinal(p);
        const WORD extra = *p++;
        // The count is in bytes, hence the cast. Skipping by it keeps the walk in step, so that
        // data on one item fails its own check without garbling the items after it.
        p = reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(p) + extra);

        // Names the control in a failure; edit fields and spin controls have no text, so their
        // class name stands in.
        SCOPED_TRACE(c.text[0] != 0 ? c.text : c.className);
        EXPECT_EQ(id, c.id);
        // Resource compilers may write a class name in capitals; the dialog manager looks
        // classes up regardless of case.
        EXPECT_EQ(lstrcmpiA(className.c_str(), c.className), 0) << className;
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(place[0], c.x);
        EXPECT_EQ(place[1], c.y);
        EXPECT_EQ(place[2], c.cx);
        EXPECT_EQ(place[3], c.cy);
        EXPECT_EQ(item[2], c.style) << std::hex << item[2] << " " << c.style;
        EXPECT_EQ(item[1], 0u);
        EXPECT_EQ(item[0], 0u);
        EXPECT_EQ(extra, 0);
    }
}

TEST_F(ConfigDialog, CreatedDialogHasTheControlsInTemplateOrder) {
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(WindowText(dialog), "VeltrineW32 Properties");
    std::vector<HWND> children;
    // The dialog manager creates the controls in template order and GW_HWNDNEXT follows the same
    // order, so position k here is row k of the table.
    for (HWND w = GetWindow(dialog, GW_CHILD); w != nullptr; w = GetWindow(w, GW_HWNDNEXT))
        children.push_back(w);
    // Must be fatal: with more children than rows, the loop below would index past the end of
    // kTemplate.
    ASSERT_EQ(children.size(), 22u);
    for (size_t k = 0; k < children.size(); ++k) {
        const TemplateControl& c = kTemplate[k];
        HWND w = children[k];
        SCOPED_TRACE(c.text[0] != 0 ? c.text : c.className);
        // An id of -1 may come back as -1 or as 65535, depending on how it was stored. Cut to a
        // WORD, both are 0xFFFF.
        EXPECT_EQ(static_cast<WORD>(GetDlgCtrlID(w)), static_cast<WORD>(c.id));
        char className[64] = {};
        GetClassNameA(w, className, sizeof(className));
        EXPECT_STREQ(className, c.className);
        // Edit fields are left out because the dialog has already filled them with settings or the
        // About text by now.
        if (std::strcmp(c.className, "Edit") != 0) {
            EXPECT_EQ(WindowText(w), c.text);
        }
        const DWORD style = static_cast<DWORD>(GetWindowLongA(w, GWL_STYLE));
        EXPECT_NE(style & WS_VISIBLE, 0u);
        EXPECT_EQ(style & WS_TABSTOP, c.style & WS_TABSTOP);
        if (std::strcmp(c.className, "msctls_updown32") == 0) {
            // An auto-buddy takes the control before it: its own edit field.
            EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(w, UDM_GETBUDDY, 0, 0)), children[k - 1]);
            // The up-down styles used in kSpin all lie in the low byte, so this compares them
            // without the general window styles above.
            EXPECT_EQ(style & 0xFF, c.style & 0xFF);
        }
    }
}

TEST_F(ConfigDialog, InitDialogShowsTheLoadedSettings) {
    // Entries 2, 8 and 9 of the stored values are edge width, delay and count; the remaining seven
    // are the switches in the order of kCheckBoxes. In the second case the 250 at entry 2 becomes
    // 100 and the 400 at entry 9 becomes 300, while the 500 at entry 8 lies within 1 to 1000 and
    // stays.
    struct Case {
        const char* what;
        int32_t stored[10]; // in load order; INT32_MIN: not stored
        bool checked[7];
        const char* shown[3]; // edge width, delay, count
    } cases[] = {
        {"no key: defaults",
         {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN,
          INT32_MIN, INT32_MIN},
         {false, true, false, false, false, false, false},
         {"5", "15", "40"}},
        {"any non-zero switch is on; numbers above the ranges load as the highest",
         {7, 0, 250, -1, 1, 0, 2, 1, 500, 400},
         {true, false, true, true, false, true, true},
         {"100", "500", "300"}},
        {"numbers below the ranges load as the lowest",
         {0, 1, 0, 0, 0, 1, 0, 0, 0, 2},
         {false, true, false, false, true, false, false},
         {"1", "1", "5"}},
        {"a delay beyond the dialog's longest loads as the longest",
         {0, 1, 5, 0, 0, 0, 0, 0, 5000, 40},
         {false, true, false, false, false, false, false},
         {"5", "1000", "40"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Values left by the previous case would otherwise hide whether a missing one falls back
        // to its default.
        DeleteSettingsKey();
        settings = kDefaultSettings;
        for (int k = 0; k < 10; ++k) {
            if (c.stored[k] != INT32_MIN) {
                ASSERT_TRUE(PutSettingsDword(kSettingNames[k], c.stored[k]));
            }
        }
        HWND dialog = Open();
        ASSERT_NE(dialog, nullptr);
        for (int k = 0; k < 7; ++k) {
            EXPECT_EQ(IsDlgButtonChecked(dialog, kCheckBoxes[k].id),
                      c.checked[k] ? BST_CHECKED : BST_UNCHECKED)
                << kCheckBoxes[k].name;
        }
        for (int k = 0; k < 3; ++k) {
            const NumberSetting& n = kNumbers[k];
            EXPECT_EQ(FieldText(dialog, n.editId), c.shown[k]) << n.name;
            // The record must hold the clamped number too, not just the field, or saving an
            // untouched dialog would write something other than what it shows.
            EXPECT_EQ(std::to_string(settings.*n.field), c.shown[k]) << n.name;
            int low = 0, high = 0;
            SendDlgItemMessageA(dialog, n.spinId, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low),
                                reinterpret_cast<LPARAM>(&high));
            EXPECT_EQ(low, n.low) << n.name;
            EXPECT_EQ(high, n.high) << n.name;
        }
        DestroyWindow(dialog);
        // Cleared so that TearDown does not destroy the same handle again after the last case.
        dialog_ = nullptr;
    }
}

TEST_F(ConfigDialog, AboutTextHasSixLinesThatEachFitOnOneRow) {
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    HWND about = GetDlgItem(dialog, 1006);
    const std::string text = WindowText(about);
    EXPECT_LT(text.size() + 1, 500u);
    std::vector<std::string> lines;
    // Splits at each line break. For the last line find returns npos, so substr takes the rest and
    // the loop ends. Two breaks in a row give an empty line, as expected at index 4, and a break
    // at the very end would count as a seventh line.
    for (size_t start = 0;;) {
        const size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 2;
    }
    ASSERT_EQ(lines.size(), 6u) << text;
    EXPECT_EQ(lines[0], "VeltrineW32 v1.2 03/03/2002");
    for (int k = 1; k <= 3; ++k) {
        EXPECT_FALSE(lines[k].empty()) << k;
        EXPECT_NE(lines[k].find("VeltrineW32"), std::string::npos) << lines[k];
        // No address of any kind.
        EXPECT_EQ(lines[k].find('@'), std::string::npos) << lines[k];
        EXPECT_EQ(lines[k].find("://"), std::string::npos) << lines[k];
        EXPECT_EQ(lines[k].find("www."), std::string::npos) << lines[k];
    }
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(lines[3].rfind("original: ", 0), 0u) << lines[3];
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], "Licensed under the MIT License.");
    // The control's own count must agree with the split above; a wrapped line would raise it.
    EXPECT_EQ(SendMessageA(about, EM_GETLINECOUNT, 0, 0), 6);

    // Nothing wraps, so a line wider than the field would be cut off at its right edge.
    RECT client;
    GetClientRect(about, &client);
    HDC dc = GetDC(about);
    ASSERT_NE(dc, nullptr);
    // Widths depend on the font, so the field's own font is selected for measuring in place of the
    // one a fresh device context starts with.
    HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(about, WM_GETFONT, 0, 0)));
    for (const std::string& line : lines) {
        SIZE extent = {};
        GetTextExtentPoint32A(dc, line.c_str(), static_cast<int>(line.size()), &extent);
        EXPECT_LT(extent.cx, client.right - client.left) << line;
    }
    // The font belongs to the dialog, so the device context gets its previous one back before it
    // is released.
    SelectObject(dc, previous);
    ReleaseDC(about, dc);
}

TEST_F(ConfigDialog, LeavingANumberFieldClampsStoresAndShowsItsValue) {
    struct Outcome {
        int stored; // kUnchanged: the setting keeps its value and the field its text
        const char* shown;
    };
    // Cannot be mistaken for a result, since the lowest value any of the three ranges allows is 1.
    constexpr int kUnchanged = -99;
    // Leading digits are read and then clamped. "1,000" stops at the comma and gives 1, which the
    // count raises to 5, and "-40" falls to each range's lowest value. "0000000050" loses its
    // tenth character and reads as 5. Text with no leading number changes neither the setting nor
    // the field.
    struct Case {
        const char* typed;
        Outcome field[3]; // edge width 1..100, delay 1..1000, count 5..300
    } cases[] = {
        {"0", {{1, "1"}, {1, "1"}, {5, "5"}}},
        {"250", {{100, "100"}, {250, "250"}, {250, "250"}}},
        {"5000", {{100, "100"}, {1000, "1000"}, {300, "300"}}},
        {"3", {{3, "3"}, {3, "3"}, {5, "5"}}},
        {"301", {{100, "100"}, {301, "301"}, {300, "300"}}},
        {"1000", {{100, "100"}, {1000, "1000"}, {300, "300"}}},
        {"007", {{7, "7"}, {7, "7"}, {7, "7"}}},
        {"12abc", {{12, "12"}, {12, "12"}, {12, "12"}}},
        {"-40", {{1, "1"}, {1, "1"}, {5, "5"}}},
        {"+8", {{8, "8"}, {8, "8"}, {8, "8"}}},
        {" 42", {{42, "42"}, {42, "42"}, {42, "42"}}},
        {"1,000", {{1, "1"}, {1, "1"}, {5, "5"}}},
        // Ten characters: only the first nine are read.
        {"1234567890", {{100, "100"}, {1000, "1000"}, {300, "300"}}},
        {"0000000050", {{5, "5"}, {5, "5"}, {5, "5"}}},
        {"", {{kUnchanged, ""}, {kUnchanged, ""}, {kUnchanged, ""}}},
        {"   ", {{kUnchanged, "   "}, {kUnchanged, "   "}, {kUnchanged, "   "}}},
        {"abc12", {{kUnchanged, "abc12"}, {kUnchanged, "abc12"}, {kUnchanged, "abc12"}}},
        {"-", {{kUnchanged, "-"}, {kUnchanged, "-"}, {kUnchanged, "-"}}},
    };
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    HWND elsewhere = GetDlgItem(dialog, IDCANCEL);
    // 77 lies inside all three ranges and is typed in no case, so finding it afterwards means that
    // the setting was not written.
    const int32_t before[3] = {77, 77, 77};
    for (const Case& c : cases) {
        for (int k = 0; k < 3; ++k) {
            const NumberSetting& n = kNumbers[k];
            SCOPED_TRACE(std::string(n.name) + " typed \"" + c.typed + "\"");
            // The other fields hold text that validation would change, so a stray read shows.
            for (const NumberSetting& other : kNumbers) {
                settings.*other.field = 77;
                SetDlgItemTextA(dialog, other.editId, "0");
            }
            HWND edit = GetDlgItem(dialog, n.editId);
            // The focus comes from the Cancel button after the first round, so entering this field
            // does not validate another one. It must be here before the text changes, because
            // leaving the field is what triggers the check.
            SetFocus(edit);
            ASSERT_EQ(GetFocus(), edit);
            SetDlgItemTextA(dialog, n.editId, c.typed);
            EXPECT_EQ(settings.*n.field, 77) << "changed before the field lost the focus";
            SetFocus(elsewhere);
            ASSERT_EQ(GetFocus(), elsewhere);

            const Outcome& o = c.field[k];
            EXPECT_EQ(settings.*n.field, o.stored == kUnchanged ? before[k] : o.stored);
            EXPECT_EQ(FieldText(dialog, n.editId), o.shown);
            for (const NumberSetting& other : kNumbers) {
                // Had the dialog validated the other fields as well, their "0" would have become
                // 1, 1 or 5 and their settings would no longer be 77.
                if (other.editId == n.editId) continue;
                EXPECT_EQ(settings.*other.field, 77) << other.name;
                EXPECT_EQ(FieldText(dialog, other.editId), "0") << other.name;
            }
        }
    }
}

TEST_F(ConfigDialog, ArrowsShowPlainDigitsThatReadBackAsShown) {
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    // Covers a step up to each kind of limit and a further press at the limit, which must stay
    // there and not wrap. The step from 999 to 1000 would also expose a thousands separator.
    const struct {
        int field;
        const char* start;
        WPARAM key;
        const char* shown;
    } cases[] = {
        {1, "999", VK_UP, "1000"}, {1, "1000", VK_UP, "1000"}, {0, "1", VK_DOWN, "1"},
        {2, "299", VK_UP, "300"},  {2, "6", VK_DOWN, "5"},
    };
    for (const auto& c : cases) {
        const NumberSetting& n = kNumbers[c.field];
        SCOPED_TRACE(std::string(n.name) + " from " + c.start);
        HWND edit = GetDlgItem(dialog, n.editId);
        SetFocus(edit);
        SetWindowTextA(edit, c.start);
        // The key goes to the edit field, whose spin control handles the arrows for it because of
        // UDS_ARROWKEYS and takes the start value from the field's text.
        SendMessageA(edit, WM_KEYDOWN, c.key, 0);
        // Bits 30 and 31 are set in every key-up message: the key was down before and is now being
        // released.
        SendMessageA(edit, WM_KEYUP, c.key, 0xC0000000);
        EXPECT_EQ(WindowText(edit), c.shown);
        // Moving the focus away makes the dialog read the shown text back into the settings
        // record.
        SetFocus(GetDlgItem(dialog, IDCANCEL));
        EXPECT_EQ(std::to_string(settings.*n.field), c.shown);
    }
}

TEST_F(ConfigDialog, CheckBoxesStoreOneOrZeroAtOnce) {
    // A stored 7 tells switching apart from restoring: the first click must give 0 and the second
    // 1, not 7 again.
    ASSERT_TRUE(PutSettingsDword("wireframe", 7));
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    for (const CheckBoxSetting& box : kCheckBoxes) {
        SCOPED_TRACE(box.name);
        const int32_t loaded = settings.*box.field;
        SendDlgItemMessageA(dialog, box.id, BM_CLICK, 0, 0);
        EXPECT_EQ(settings.*box.field, loaded != 0 ? 0 : 1);
        SendDlgItemMessageA(dialog, box.id, BM_CLICK, 0, 0);
        EXPECT_EQ(settings.*box.field, loaded != 0 ? 1 : 0);
    }
    int32_t wireframe = 0;
    EXPECT_TRUE(ReadSettingsDword("wireframe", &wireframe));
    EXPECT_EQ(wireframe, 7) << "a click saves nothing";
}

// Runs the dialog modally, as the screen saver library does, with `script` acting once the
// dialog is up and idle; returns the dialog's end value.
using Script = void (*)(HWND dialog);
// Hands the script to the dialog procedure. A plain function pointer is enough because the scripts
// are lambdas without captures; whatever else they need they take from static variables.
Script runningScript = nullptr;
constexpr UINT_PTR kStartTimer = 76;
// Ends a dialog that a script failed to close, so that a failing test reports an error after ten
// seconds instead of hanging the run.
constexpr UINT_PTR kGiveUpTimer = 77;
constexpr INT_PTR kGaveUp = 99;

INT_PTR CALLBACK ScriptedDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The real procedure sees each message first and its result is returned as it stands. For
    // WM_INITDIALOG that result decides whether the dialog manager sets the initial focus.
    const INT_PTR handled = ScreenSaverConfigureDialog(dialog, message, wParam, lParam);
    if (message == WM_INITDIALOG) {
        SetTimer(dialog, kStartTimer, 10, nullptr);
        SetTimer(dialog, kGiveUpTimer, 10000, nullptr);
    } else if (message == WM_TIMER && wParam == kStartTimer) {
        // The dialog manager shows the dialog when its queue first runs empty, and on a busy
        // machine a tick can come before that; a dialog that never shows and activates ends
        // with kGaveUp, which no test accepts.
        if (!IsWindowVisible(dialog) || GetActiveWindow() != dialog) return handled;
        // Stopped before the script runs, so that a later tick cannot run it a second time.
        KillTimer(dialog, kStartTimer);
        runningScript(dialog);
    } else if (message == WM_TIMER && wParam == kGiveUpTimer) {
        EndDialog(dialog, kGaveUp);
    }
    return handled;
}

// Blocks until the dialog ends itself, and so runs the whole script before it returns. A dialog
// that cannot be created gives -1, which differs from the 1 and 0 the tests expect for OK and
// Cancel.
INT_PTR RunDialog(Script script) {
    runningScript = script;
    return DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(DLG_SCRNSAVECONFIGURE),
                           nullptr, ScriptedDialog, 0);
}

// The ten stored values in load order, INT32_MIN for one that is missing.
std::vector<int32_t> StoredValues() {
    std::vector<int32_t> values;
    for (const char* name : kSettingNames) {
        int32_t v = INT32_MIN;
        ReadSettingsDword(name, &v);
        values.push_back(v);
    }
    return values;
}

// Typing reaches the focused control as key messages through the dialog's own loop.
void PressKey(HWND dialog, WPARAM key) {
    // The messages are posted because the dialog loop turns Enter and Escape into commands as it
    // takes them from the queue; sent straight to the control, they would bypass that step. They
    // are handled only after the script has returned. The dialog itself receives them when no
    // control has the focus.
    PostMessageA(GetFocus() != nullptr ? GetFocus() : dialog, WM_KEYDOWN, key, 0);
    PostMessageA(GetFocus() != nullptr ? GetFocus() : dialog, WM_KEYUP, key, 0xC0000000);
}

// Saving must write every value, even those equal to their defaults, and must work when the key
// does not exist yet.
TEST_F(ConfigDialog, OkUnchangedSavesAllTenCreatingTheKey) {
    ASSERT_FALSE(SettingsKeyExists());
    EXPECT_EQ(RunDialog([](HWND d) { SendDlgItemMessageA(d, IDOK, BM_CLICK, 0, 0); }), 1);
    EXPECT_EQ(StoredValues(), (std::vector<int32_t>{0, 1, 5, 0, 0, 0, 0, 0, 15, 40}));
}

TEST_F(ConfigDialog, OkSavesTheEditedRecord) {
    ASSERT_TRUE(PutSettingsDword("wireframe", 7));
    ASSERT_TRUE(PutSettingsDword("objrotY", 3));
    EXPECT_EQ(RunDialog([](HWND d) {
                  SendDlgItemMessageA(d, 1004, BM_CLICK, 0, 0); // 7 -> off
                  SendDlgItemMessageA(d, 1012, BM_CLICK, 0, 0); // off -> on
                  SendDlgItemMessageA(d, 1016, BM_CLICK, 0, 0);
                  // The count is still being edited when OK is clicked, so this also checks that
                  // the last entry reaches the registry as 120.
                  HWND count = GetDlgItem(d, 1020);
                  SetFocus(count);
                  SetWindowTextA(count, "120");
                  SendDlgItemMessageA(d, IDOK, BM_CLICK, 0, 0);
              }),
              1);
    // An untouched switch keeps its stored value.
    EXPECT_EQ(StoredValues(), (std::vector<int32_t>{0, 1, 5, 1, 3, 0, 0, 1, 15, 120}));
}

TEST_F(ConfigDialog, CancelLeavesTheRegistryUntouched) {
    struct Case {
        const char* how;
        Script end;
    } cases[] = {
        {"Cancel button", [](HWND d) { SendDlgItemMessageA(d, IDCANCEL, BM_CLICK, 0, 0); }},
        {"Escape key", [](HWND d) { PressKey(d, VK_ESCAPE); }},
        {"close box", [](HWND d) { PostMessageA(d, WM_CLOSE, 0, 0); }},
    };
    // With no key, cancelling must not create one; with only the count stored, it must neither
    // change that value nor add the other nine.
    for (bool keyPresent : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.how) + (keyPresent ? ", key present" : ", no key"));
            DeleteSettingsKey();
            settings = kDefaultSettings;
            if (keyPresent) {
                ASSERT_TRUE(PutSettingsDword("count", 100));
            }
            const std::vector<int32_t> before = StoredValues();
            // Static so that the lambda can use it without a capture. The assignment stands apart
            // because a static initializer would run just once and keep the first case's way of
            // closing.
            static Script end;
            end = c.end;
            EXPECT_EQ(RunDialog([](HWND d) {
                          for (const CheckBoxSetting& box : kCheckBoxes)
                              SendDlgItemMessageA(d, box.id, BM_CLICK, 0, 0);
                          HWND delay = GetDlgItem(d, 1018);
                          SetFocus(delay);
                          SetWindowTextA(delay, "500");
                          // Leaving the delay field puts 500 into the settings record, so the
                          // dialog really has changes to discard when it is cancelled.
                          SetFocus(GetDlgItem(d, 1004));
                          end(d);
                      }),
                      0);
            EXPECT_EQ(SettingsKeyExists(), keyPresent);
            EXPECT_EQ(StoredValues(), before);
        }
    }
}

// Enter confirms the dialog while the focus is still in the field, so saving cannot count on the
// field having been left first. Numbers are clamped on the way, such as 250 to 100 for the edge
// width, while an empty field or "x" leaves the default of 40 or 15.
TEST_F(ConfigDialog, EnterInANumberFieldSavesWhatItShows) {
    struct Case {
        int field; // index into kNumbers
        const char* typed;
        int32_t saved;
    } cases[] = {
        {0, "42", 42}, {0, "250", 100}, {1, "5000", 1000}, {1, "250", 250},
        {2, "3", 5},   {2, "123", 123}, {2, "", 40},       {1, "x", 15},
    };
    static const Case* running;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(kNumbers[c.field].name) + " typed \"" + c.typed + "\"");
        DeleteSettingsKey();
        settings = kDefaultSettings;
        running = &c;
        EXPECT_EQ(RunDialog([](HWND d) {
                      HWND edit = GetDlgItem(d, kNumbers[running->field].editId);
                      SetFocus(edit);
                      EXPECT_EQ(GetFocus(), edit);
                      SetWindowTextA(edit, running->typed);
                      PressKey(d, VK_RETURN);
                  }),
                  1);
        int32_t saved = 0;
        ASSERT_TRUE(ReadSettingsDword(kNumbers[c.field].name, &saved));
        EXPECT_EQ(saved, c.saved);
    }
}

// Typed (or pasted) into a field and confirmed with Enter: what the field shows at that
// moment is what is stored, once clamped into the field's range.
TEST_F(ConfigDialog, TypedTextIsStoredAsTheFieldShowsIt) {
    // A field accepts nine characters of input. "0000000005" therefore shows nine zeros and loses
    // its 5; the 0 is then raised to 1 for the delay. "0000000120" shows "000000012" and stores
    // 12, and the nine zeros left of the fifteen-digit entry become 5, the lowest count.
    struct Case {
        int field; // index into kNumbers
        const char* typed;
        bool pasted;
        const char* shown; // the field's text when Enter is pressed
        int32_t saved;
    } cases[] = {
        {1, "0000000005", false, "000000000", 1},
        {2, "0000000120", false, "000000012", 12},
        {0, "1234567890", false, "123456789", 100},
        {2, "000000000000250", false, "000000000", 5},
        {2, "120", false, "120", 120},
        {1, "0000000005", true, "000000000", 1},
        {0, "00000000075", true, "000000000", 1},
    };
    static const Case* running;
    // Copied out by the script, since the field no longer exists once RunDialog returns.
    static std::string shownAtEnter;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(kNumbers[c.field].name) + (c.pasted ? " pasted \"" : " typed \"") +
                     c.typed + "\"");
        DeleteSettingsKey();
        settings = kDefaultSettings;
        running = &c;
        if (c.pasted) {
            ASSERT_TRUE(OpenClipboard(nullptr));
            EmptyClipboard();
            // Clipboard text must be terminated and lie in movable memory. Once SetClipboardData
            // has accepted the block it belongs to the system, so it is not freed here.
            HGLOBAL text = GlobalAlloc(GMEM_MOVEABLE, std::strlen(c.typed) + 1);
            ASSERT_TRUE(text);
            std::strcpy(static_cast<char*>(GlobalLock(text)), c.typed);
            GlobalUnlock(text);
            SetClipboardData(CF_TEXT, text);
            CloseClipboard();
        }
        EXPECT_EQ(RunDialog([](HWND d) {
                      HWND edit = GetDlgItem(d, kNumbers[running->field].editId);
                      SetFocus(edit);
                      // Selects the number the dialog opened with, so that the input replaces it
                      // instead of adding to it.
                      SendMessageA(edit, EM_SETSEL, 0, -1);
                      if (running->pasted) {
                          SendMessageA(edit, WM_PASTE, 0, 0);
                      } else {
                          // Characters and paste messages are used because an edit control applies
                          // its length limit to user input, not to text set by SetWindowText as in
                          // the tests above. The final argument is a repeat count of one.
                          for (const char* p = running->typed; *p; ++p)
                              SendMessageA(edit, WM_CHAR, static_cast<WPARAM>(*p), 1);
                      }
                      // Read before Enter is posted, so it is the field's text as the user would
                      // see it, not yet clamped.
                      shownAtEnter = WindowText(edit);
                      PressKey(d, VK_RETURN);
                  }),
                  1);
        EXPECT_EQ(shownAtEnter, c.shown);
        int32_t saved = 0;
        ASSERT_TRUE(ReadSettingsDword(kNumbers[c.field].name, &saved));
        EXPECT_EQ(saved, c.saved);
    }
}

} // namespace
