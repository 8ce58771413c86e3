// The settings as command-line options, read the same way by every program that takes them:
// one or two dashes, "--count 40" or "--count=40" for numbers, "--wireframe" and
// "--no-wireframe" for switches, numbers clamped into the table's ranges.
#pragma once

#include <cstddef>
#include <cstdint>

#include "settings/settings.h"
#include "settings/settings_table.h"

// A setting that a command line gives in a finer unit than its field: `perField` of the
// option's units make one of the field's, and the option's range is the field's range times
// `perField`.
struct OptionUnit {
    int32_t Settings::*field;
    int32_t perField;
};

// How a program's command line writes the settings: the dashes of its usage line, and the
// settings it gives in units of their own (`unitCount` entries at `units`).
struct SettingOptionForm {
    const char* dashes;
    const OptionUnit* units;
    size_t unitCount;
};

// Two dashes, every setting in its field's unit.
inline constexpr SettingOptionForm kPlainOptionForm = {
    .dashes = "--", .units = nullptr, .unitCount = 0};

// How many of the option's units make one of the field's in this form: 1 unless it lists
// the setting.
int32_t OptionUnitsPerField(const SettingOptionForm& form, const SettingInfo& setting);

// Walks a program's arguments argv[1..argc-1].
struct ArgumentCursor {
    int argc;
    const char* const* argv;
    int next; // the index of the next word to read
};

// One option word as given: "-NAME", "--NAME", either with "=VALUE".
struct OptionWord {
    const char* text;        // the whole word, for messages
    char name[32];           // NAME, without the dashes and the value
    const char* inlineValue; // what follows the '=', or null
};

// Why a command line was refused, for the program's own one-line message: WHAT 'DETAIL'.
struct OptionError {
    const char* what;
    const char* detail;
};

// A word of the command line as a one-line message shows it: cut to fit `size` bytes with its
// terminating zero, every control character (a newline, an escape) shown as '?'.
void ShowableWord(const char* word, char* out, size_t size);

// Starts a cursor at argv[1].
ArgumentCursor StartArguments(int argc, const char* const* argv);
// Non-zero while words are left.
int ArgumentsLeft(const ArgumentCursor& c);

// Reads the next word as an option. Fails on a word that is none ("count", "-", "--") or
// whose name is too long to be one.
int ReadOptionWord(ArgumentCursor* c, OptionWord* w, OptionError* e);
// The option's value: its inline value, else the next word. Fails when there is none.
int ReadOptionValue(ArgumentCursor* c, const OptionWord& w, const char** value, OptionError* e);
// For an option that takes no value: fails when the word carries one.
int RefuseOptionValue(const OptionWord& w, OptionError* e);

enum class SettingOptionResult { kNotASetting, kTaken, kRefused };

// Takes the word (and its value from the cursor) if it names a setting, into *s, a number
// in the unit that the form gives it (in the field's unit without a form).
SettingOptionResult TakeSettingOption(ArgumentCursor* c, const OptionWord& w, Settings* s,
                                      OptionError* e);
SettingOptionResult TakeSettingOption(const SettingOptionForm& form, ArgumentCursor* c,
                                      const OptionWord& w, Settings* s, OptionError* e);

// Writes the settings' part of a usage line, "[--[no-]wireframe] ... [--count 5..300]", into
// text (zero-terminated, cut short rather than overrun), with the form's dashes and ranges.
void FormatSettingUsage(char* text, size_t size);
void FormatSettingUsage(const SettingOptionForm& form, char* text, size_t size);
