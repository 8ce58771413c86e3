// Fuzz target: the Windows screen saver command line. Every text gives one of the commands,
// with a window handle only where the command takes one, and a preview always has one.
#include <string>

#include "scrnsave/command_line.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in = {data, size};
    const std::string text = TakeWords(&in, 2)[0];
    const CommandLine c = ParseCommandLine(text.c_str());
    switch (c.command) {
    case SaverCommand::kPreview: FUZZ_CHECK(c.window != 0); break;
    case SaverCommand::kConfigure: break;
    case SaverCommand::kConfigureUnowned:
    case SaverCommand::kFullScreen:
    case SaverCommand::kChangePassword:
    case SaverCommand::kInvalid: FUZZ_CHECK(c.window == 0); break;
    default: FUZZ_CHECK(false);
    }
    // Blanks alone, and nothing at all, are the unowned dialog.
    if (text.find_first_not_of(" \t") == std::string::npos)
        FUZZ_CHECK(c.command == SaverCommand::kConfigureUnowned);
    return 0;
}
