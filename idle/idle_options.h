// The command line of veltrine-idle: when to start the saver and lock the session, and the
// options it passes to veltrine, read as every program of the project reads its options.
#pragma once

#include <cstddef>

// Seconds of idle time within which the options keep their numbers: a day.
constexpr long kMaxIdleSeconds = 86400;

struct IdleOptions {
    long timeout;            // seconds of idle time before the saver starts; 0 when not given
    long lockAfter;          // seconds of the saver before the session locks; 0: never
    const char* lockCommand; // run by /bin/sh -c; null without --lock-command
    int veltrineArgc;        // the words after "--", for veltrine after its -wayland
    const char* const* veltrineArgv;
    int help;
    int version;
};

// Writes the usage that --help prints.
void FormatIdleUsage(char* text, size_t size);

// Reads argv[1..argc-1] into *o: the program's own options up to a "--", veltrine's after it.
// veltrine's options are read as veltrine reads them with -wayland, so that one it would
// refuse is refused here, at once, instead of at every start. --timeout is required (unless
// --help or --version is given), and --lock-after and --lock-command go together. Returns
// non-zero on success, else a one-line message is in `error`.
int ParseIdleOptions(int argc, const char* const* argv, IdleOptions* o, char* error,
                     size_t errorSize);
