// The screen saver command line: which mode Windows asked for, and the window it named.
#pragma once

#include <cstdint>

enum class SaverCommand {
    kConfigureUnowned, // no argument: the configuration dialog without an owner
    kConfigure,        // c: the dialog owned by `window`, or by the foreground window when 0
    kFullScreen,       // s
    kPreview,          // p or l: the preview inside `window`, never 0
    kChangePassword,   // a: the password-change dialog of Windows 95, 98 and Me
    kInvalid,          // anything else, including p or l without a usable handle
};

struct CommandLine {
    SaverCommand command;
    uint32_t window; // a window handle's 32 significant bits, 0 for none
};

// Reads the arguments after the program name. The mode is the first letter, in either case,
// after any run of blanks, '-' and '/'. Only a ':' right after c introduces its handle; p and
// l take a decimal handle after an optional ':' and blanks, with nothing but blanks after it.
// A null or blank text means no argument.
CommandLine ParseCommandLine(const char* text);
