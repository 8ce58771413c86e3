// The settings as command-line options, read the same way by every program that takes them:
// one or two dashes, "--count 40" or "--count=40" for numbers, "--wireframe" and
// "--no-wireframe" for switches, numbers clamped into the table's ranges.
#pragma once

#include <cstddef>

#include "settings/settings.h"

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

// Takes the word (and its value from the cursor) if it names a setting, into *s.
SettingOptionResult TakeSettingOption(ArgumentCursor* c, const OptionWord& w, Settings* s,
                                      OptionError* e);

// Writes the settings' part of a usage line, "[--[no-]wireframe] ... [--count 5..300]", into
// text (zero-terminated, cut short rather than overrun).
void FormatSettingUsage(char* text, size_t size);
