// Command-line options of veltrine-idle, read with the project's option words
// (settings/setting_options.h); veltrine's own options checked by veltrine's own reader.
#include "idle/idle_options.h"

#include <cstdio>
#include <cstring>

#include "settings/setting_options.h"
#include "settings/settings.h"
#include "settings/settings_table.h"
#include "veltrine/options.h"

// Turns the command line into an IdleOptions and refuses what cannot work, with one line of text
// for the user. ParseIdleOptions cuts the arguments at the first "--": the words before it are
// matched against two tables, one of flags and one of options with a value, and those after it go
// through veltrine's own parser as a trial. Checks that involve several options wait until every
// word has been read. Whichever step refuses, the message is in the caller's buffer and the result
// is 0.
void FormatIdleUsage(char* text, size_t size) {
    std::snprintf(text, size,
                  "usage: veltrine-idle --timeout SECONDS [--lock-after SECONDS --lock-command "
                  "COMMAND] [-- VELTRINE OPTIONS] | -h | --help | --version\n"
                  "Starts 'veltrine -wayland VELTRINE OPTIONS' after SECONDS of idle time, waits "
                  "for it to end and watches again.\n"
                  "With --lock-after, COMMAND (run by /bin/sh -c) locks the session once the "
                  "saver has run that long, and the saver ends when the command has returned.\n"
                  "SECONDS are 1..%ld.",
                  kMaxIdleSeconds);
}

// Zero is refused along with other values out of range, so a 0 in timeout or lockAfter can stand
// for "not given" later. The range is checked before the cast to long, and *out keeps its old
// value on refusal.
static int TakeSeconds(const char* value, long* out) {
    long long seconds = 0;
    if (!ParseDecimal(value, &seconds) || seconds < 1 || seconds > kMaxIdleSeconds) return 0;
    *out = static_cast<long>(seconds);
    return 1;
}

static int TakeTimeout(const char* value, IdleOptions* o) {
    return TakeSeconds(value, &o->timeout);
}

static int TakeLockAfter(const char* value, IdleOptions* o) {
    return TakeSeconds(value, &o->lockAfter);
}

static int TakeLockCommand(const char* value, IdleOptions* o) {
    if (!*value) return 0;
    // Keeps the pointer and copies nothing, so the text must live as long as the options do.
    o->lockCommand = value;
    return 1;
}

// The options that take a value: how each reads it, and the refusal of a bad one.
struct IdleValueOption {
    const char* name;
    int (*take)(const char* value, IdleOptions* o);
    const char* refusal;
};

static const IdleValueOption kValueOptions[] = {
    {.name = "timeout", .take = TakeTimeout, .refusal = "not a number of seconds (1..86400):"},
    {.name = "lock-after", .take = TakeLockAfter, .refusal = "not a number of seconds (1..86400):"},
    {.name = "lock-command", .take = TakeLockCommand, .refusal = "not a command:"},
};

struct IdleFlagOption {
    const char* name;
    // A pointer to member, so that several names can set the same field, as h and help do.
    int IdleOptions::*field;
};

static const IdleFlagOption kFlagOptions[] = {
    {.name = "h", .field = &IdleOptions::help},
    {.name = "help", .field = &IdleOptions::help},
    {.name = "version", .field = &IdleOptions::version},
};

// Returns 0 so that a caller can return the call itself as its failure. A null detail is shown as
// an empty word.
static int Fail(char* error, size_t size, const OptionError& e) {
    char detail[256];
    ShowableWord(e.detail ? e.detail : "", detail, sizeof detail);
    std::snprintf(error, size, "veltrine-idle: %s '%s' (try --help)", e.what, detail);
    return 0;
}

// Applies one option word, taking its value through the cursor when it needs one. A repeated
// option overwrites the earlier value, so the last one wins.
static int TakeIdleOption(ArgumentCursor* c, const OptionWord& w, IdleOptions* o, OptionError* e) {
    for (const IdleFlagOption& f : kFlagOptions) {
        if (std::strcmp(w.name, f.name) != 0) continue;
        if (!RefuseOptionValue(w, e)) return 0;
        o->*f.field = 1;
        return 1;
    }
    for (const IdleValueOption& v : kValueOptions) {
        if (std::strcmp(w.name, v.name) != 0) continue;
        const char* value = nullptr;
        if (!ReadOptionValue(c, w, &value, e)) return 0;
        if (v.take(value, o)) return 1;
        *e = OptionError{v.refusal, value};
        return 0;
    }
    *e = OptionError{"unknown option", w.text};
    return 0;
}

// veltrine's options as veltrine reads them after its -wayland: the refusal in its words.
static int CheckVeltrineOptions(const IdleOptions& o, char* error, size_t errorSize) {
    constexpr int kMaxWords = 256;
    // Two of the 256 slots hold the leading words, which leaves 254 for options; this must come
    // before the copy below.
    if (o.veltrineArgc > kMaxWords - 2)
        return Fail(error, errorSize, OptionError{"too many options for", "veltrine"});
    const char* words[kMaxWords] = {"veltrine", "-wayland"};
    for (int k = 0; k < o.veltrineArgc; ++k)
        words[k + 2] = o.veltrineArgv[k];
    // The parsed results are dropped except for help and version, which parse without error and so
    // need their own refusal.
    FrontOptions front;
    Settings s = kDefaultSettings;
    char veltrineError[256];
    if (!ParseOptions(o.veltrineArgc + 2, words, nullptr, &front, &s, veltrineError,
                      sizeof veltrineError)) {
        std::snprintf(error, errorSize, "veltrine-idle: for veltrine after '--': %s",
                      veltrineError);
        return 0;
    }
    if (front.help || front.version)
        return Fail(error, errorSize,
                    OptionError{"veltrine after '--' would not run as a saver with",
                                front.help ? "--help" : "--version"});
    return 1;
}

int ParseIdleOptions(int argc, const char* const* argv, IdleOptions* o, char* error,
                     size_t errorSize) {
    *o = IdleOptions{};
    // With "veltrine-idle --timeout 300 -- -x", argc is 5 and "--" is at 3: own becomes 3,
    // veltrineArgc 1, and veltrineArgv points at "-x" inside argv.
    int own = argc;
    for (int k = 1; k < argc; ++k) {
        if (std::strcmp(argv[k], "--") == 0) {
            own = k;
            o->veltrineArgc = argc - k - 1;
            o->veltrineArgv = argv + k + 1;
            break;
        }
    }
    ArgumentCursor c = StartArguments(own, argv);
    OptionError e = {};
    while (ArgumentsLeft(c)) {
        OptionWord w;
        if (!ReadOptionWord(&c, &w, &e) || !TakeIdleOption(&c, w, o, &e))
            return Fail(error, errorSize, e);
    }
    // Help and version need no --timeout, so they return before the checks for required and paired
    // options.
    if (o->help || o->version) return 1;
    if (!o->timeout) return Fail(error, errorSize, OptionError{"missing option", "--timeout"});
    if (o->lockAfter && !o->lockCommand)
        return Fail(error, errorSize, OptionError{"--lock-after needs", "--lock-command"});
    if (o->lockCommand && !o->lockAfter)
        return Fail(error, errorSize, OptionError{"--lock-command needs", "--lock-after"});
    return CheckVeltrineOptions(*o, error, errorSize);
}
