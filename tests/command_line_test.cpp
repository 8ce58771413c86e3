// The screen saver command line: every form Windows uses, and the malformed ones.
#include "scrnsave/command_line.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* text;
    SaverCommand command;
    uint32_t window;
};

const Case kCases[] = {
    // No argument.
    {"", SaverCommand::kConfigureUnowned, 0},
    {"   \t ", SaverCommand::kConfigureUnowned, 0},
    // Configuration: a handle only right after a colon; else the foreground window (0).
    {"/c", SaverCommand::kConfigure, 0},
    {"-C", SaverCommand::kConfigure, 0},
    {"c", SaverCommand::kConfigure, 0},
    {"/c:1234", SaverCommand::kConfigure, 1234},
    {"  -/C:65538", SaverCommand::kConfigure, 65538},
    {"/c 1234", SaverCommand::kConfigure, 0},
    {"/c:", SaverCommand::kConfigure, 0},
    {"/c:abc", SaverCommand::kConfigure, 0},
    {"/c:4294967295", SaverCommand::kConfigure, 4294967295u},
    {"/c:4294967296", SaverCommand::kConfigure, 0},
    // Full screen.
    {"/s", SaverCommand::kFullScreen, 0},
    {"-S", SaverCommand::kFullScreen, 0},
    {" \t/-s", SaverCommand::kFullScreen, 0},
    {"s", SaverCommand::kFullScreen, 0},
    // Preview: a decimal handle after blanks or a colon, nothing but blanks after it.
    {"/p 1234", SaverCommand::kPreview, 1234},
    {"/P 1234  ", SaverCommand::kPreview, 1234},
    {"-l\t77", SaverCommand::kPreview, 77},
    {"/L:77", SaverCommand::kPreview, 77},
    {"/p:  77", SaverCommand::kPreview, 77},
    {"/p4294967295", SaverCommand::kPreview, 4294967295u},
    {"/p", SaverCommand::kInvalid, 0},
    {"/p   ", SaverCommand::kInvalid, 0},
    {"/p abc", SaverCommand::kInvalid, 0},
    {"/p 12x", SaverCommand::kInvalid, 0},
    {"/p 12 34", SaverCommand::kInvalid, 0},
    {"/p -5", SaverCommand::kInvalid, 0},
    {"/p 0", SaverCommand::kInvalid, 0},
    {"/p 4294967296", SaverCommand::kInvalid, 0},
    {"/p 99999999999999999999999", SaverCommand::kInvalid, 0},
    // Password change, for whatever handle.
    {"/a", SaverCommand::kChangePassword, 0},
    {"/A 1234", SaverCommand::kChangePassword, 0},
    // Anything else.
    {"/", SaverCommand::kInvalid, 0},
    {"-", SaverCommand::kInvalid, 0},
    {" / - ", SaverCommand::kInvalid, 0},
    {"/x", SaverCommand::kInvalid, 0},
    {"1234", SaverCommand::kInvalid, 0},
    {"/?", SaverCommand::kInvalid, 0},
    {"\xe9", SaverCommand::kInvalid, 0},
};

TEST(CommandLine, EveryFormGivesItsModeAndHandle) {
    for (const Case& c : kCases) {
        const CommandLine line = ParseCommandLine(c.text);
        EXPECT_EQ(static_cast<int>(line.command), static_cast<int>(c.command))
            << '"' << c.text << '"';
        EXPECT_EQ(line.window, c.window) << '"' << c.text << '"';
    }
}

TEST(CommandLine, NullTextIsNoArgument) {
    EXPECT_EQ(static_cast<int>(ParseCommandLine(nullptr).command),
              static_cast<int>(SaverCommand::kConfigureUnowned));
}

} // namespace
