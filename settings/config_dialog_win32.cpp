// The configuration dialog: shows the settings record, edits it in memory and saves it on OK.
#include "scrnsave/scrnsave.h"

#include <commctrl.h>

#include <cstdio>
#include <cstring>

#include "resources/resource_ids.h"
#include "settings/settings.h"
#include "settings/settings_table.h"

// Room for every text the procedure composes, the about text included.
constexpr int kTextSize = 500;
// A field is read as at most its first nine characters, so it takes no more than nine from
// the keyboard or a paste: what it shows is what is read.
constexpr int kFieldTextSize = 10;

struct CheckBox {
    int id;
    int32_t Settings::*field;
};

const CheckBox kCheckBoxes[] = {
    {IDC_WIREFRAME, &Settings::wireframe},
    {IDC_ADDEDGES, &Settings::addedges},
    {IDC_OBJROTX, &Settings::objrotX},
    {IDC_OBJROTY, &Settings::objrotY},
    {IDC_OBJROTZ, &Settings::objrotZ},
    {IDC_BACKFACECULLING, &Settings::backfaceculling},
    {IDC_RENDERTOBITMAP, &Settings::rendertobitmap},
};

// A numeric field, its up-down control and the setting whose range both keep.
struct NumberField {
    int editId;
    int spinId;
    const SettingInfo* setting;
};

constexpr NumberField kNumberFields[] = {
    {.editId = IDC_EDGEWIDTH,
     .spinId = IDC_EDGEWIDTH_SPIN,
     .setting = FindSettingOfField(&Settings::edgewidth)},
    {.editId = IDC_DELAY,
     .spinId = IDC_DELAY_SPIN,
     .setting = FindSettingOfField(&Settings::delay)},
    {.editId = IDC_COUNT,
     .spinId = IDC_COUNT_SPIN,
     .setting = FindSettingOfField(&Settings::count)},
};

static constexpr int EveryFieldHasItsSetting() {
    for (const NumberField& f : kNumberFields)
        if (!f.setting) return 0;
    return 1;
}
static_assert(EveryFieldHasItsSetting(), "a numeric field names a field the table lacks");

// The about text, appended piece by piece: name, version, credit, origin, licence.
const char* const kAboutPieces[] = {
    "VeltrineW32 ",
    "v1.2 03/03/2002",
    "\r\nAdapted for Windows by the VeltrineW32 project, March 2002\r\n",
    "Based on the project's original spiral animation, by the VeltrineW32 authors",
    "\r\noriginal: the VeltrineW32 project",
    "\r\n\r\nLicensed under the MIT License.",
};

// Appends a piece to a zero-terminated text, cutting it short rather than overrunning.
static void AppendText(char* text, size_t size, const char* piece) {
    const size_t used = std::strlen(text);
    std::snprintf(text + used, size - used, "%s", piece);
}

// Reads one field as a number and stores it clamped; text without a number changes nothing.
static void ValidateNumberField(HWND dialog, const NumberField& f, char* text) {
    char fieldText[kFieldTextSize] = {};
    GetDlgItemTextA(dialog, f.editId, fieldText, kFieldTextSize);
    int value = 0;
    if (std::sscanf(fieldText, "%d", &value) != 1) return;
    const int32_t stored = ClampSetting(*f.setting, value);
    settings.*f.setting->field = stored;
    std::snprintf(text, kTextSize, "%d", static_cast<int>(stored));
    SetDlgItemTextA(dialog, f.editId, text);
}

// Fills the controls from the freshly loaded record.
static void InitControls(HWND dialog, char* text) {
    LoadSettings();
    for (const CheckBox& box : kCheckBoxes) {
        const WPARAM state = settings.*box.field != 0 ? BST_CHECKED : BST_UNCHECKED;
        SendDlgItemMessageA(dialog, box.id, BM_SETCHECK, state, 0);
    }
    for (const char* piece : kAboutPieces)
        AppendText(text, kTextSize, piece);
    SendDlgItemMessageA(dialog, IDC_ABOUT, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    for (const NumberField& f : kNumberFields) {
        const SettingInfo& s = *f.setting;
        std::snprintf(text, kTextSize, "%d", static_cast<int>(settings.*s.field));
        SendDlgItemMessageA(dialog, f.editId, EM_LIMITTEXT, kFieldTextSize - 1, 0);
        SendDlgItemMessageA(dialog, f.editId, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
        SendDlgItemMessageA(dialog, f.spinId, UDM_SETRANGE, 0, MAKELPARAM(s.high, s.low));
    }
}

// Acts on one command; returns whether it was this dialog's to handle.
static BOOL HandleCommand(HWND dialog, int id, int notification, char* text) {
    if (id == IDOK) {
        // Enter in a field sends OK without the field losing the focus: read all three
        // here too, so that what is saved is what the fields show.
        for (const NumberField& f : kNumberFields)
            ValidateNumberField(dialog, f, text);
        SaveSettings();
        EndDialog(dialog, TRUE);
        return TRUE;
    }
    if (id == IDCANCEL) {
        EndDialog(dialog, FALSE);
        return TRUE;
    }
    for (const CheckBox& box : kCheckBoxes) {
        if (id != box.id) continue;
        settings.*box.field = IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : 0;
        return TRUE;
    }
    for (const NumberField& f : kNumberFields) {
        if (id != f.editId) continue;
        if (notification == EN_KILLFOCUS) ValidateNumberField(dialog, f, text);
        return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK ScreenSaverConfigureDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    char text[kTextSize] = {};
    switch (message) {
    case WM_INITDIALOG: InitControls(dialog, text); return TRUE;
    case WM_COMMAND: return HandleCommand(dialog, LOWORD(wParam), HIWORD(wParam), text);
    default: return FALSE;
    }
}

BOOL WINAPI RegisterDialogClasses(HANDLE) {
    // The library's start-up asks for the tab classes only; the dialog needs the up-down too.
    INITCOMMONCONTROLSEX classes = {sizeof(classes), ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&classes);
    return TRUE;
}
