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
    {"", SaverCommand::ConfigureUnowned, 0},
    {"   \t ", SaverCommand::ConfigureUnowned, 0},
    // Configuration: a handle only right after a colon; else the foreground window (0).
    {"/c", SaverCommand::Configure, 0},
    {"-C", SaverCommand::Configure, 0},
    {"c", SaverCommand::Configure, 0},
    {"/c:1234", SaverCommand::Configure, 1234},
    {"  -/C:65538", SaverCommand::Configure, 65538},
    {"/c 1234", SaverCommand::Configure, 0},
    {"/c:", SaverCommand::Configure, 0},
    {"/c:abc", SaverCommand::Configure, 0},
    {"/c:4294967295", SaverCommand::Configure, 4294967295u},
    {"/c:4294967296", SaverCommand::Configure, 0},
    // Full screen.
    {"/s", SaverCommand::FullScreen, 0},
    {"-S", SaverCommand::FullScreen, 0},
    {" \t/-s", SaverCommand::FullScreen, 0},
    {"s", SaverCommand::FullScreen, 0},
    // Preview: a decimal handle after blanks or a colon, nothing but blanks after it.
    {"/p 1234", SaverCommand::Preview, 1234},
    {"/P 1234  ", SaverCommand::Preview, 1234},
    {"-l\t77", SaverCommand::Preview, 77},
    {"/L:77", SaverCommand::Preview, 77},
    {"/p:  77", SaverCommand::Preview, 77},
    {"/p4294967295", SaverCommand::Preview, 4294967295u},
    {"/p", SaverCommand::Invalid, 0},
    {"/p   ", SaverCommand::Invalid, 0},
    {"/p abc", SaverCommand::Invalid, 0},
    {"/p 12x", SaverCommand::Invalid, 0},
    {"/p 12 34", SaverCommand::Invalid, 0},
    {"/p -5", SaverCommand::Invalid, 0},
    {"/p 0", SaverCommand::Invalid, 0},
    {"/p 4294967296", SaverCommand::Invalid, 0},
    {"/p 99999999999999999999999", SaverCommand::Invalid, 0},
    // Password change, for whatever handle.
    {"/a", SaverCommand::ChangePassword, 0},
    {"/A 1234", SaverCommand::ChangePassword, 0},
    // Anything else.
    {"/", SaverCommand::Invalid, 0},
    {"-", SaverCommand::Invalid, 0},
    {" / - ", SaverCommand::Invalid, 0},
    {"/x", SaverCommand::Invalid, 0},
    {"1234", SaverCommand::Invalid, 0},
    {"/?", SaverCommand::Invalid, 0},
    {"\xe9", SaverCommand::Invalid, 0},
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
              static_cast<int>(SaverCommand::ConfigureUnowned));
}

} // namespace
