// Parsing of the screen saver command line; kept free of Windows so it is tested natively.
#include "scrnsave/command_line.h"

// True for the blanks that may separate the parts of the command line.
static int IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Reads an unsigned decimal window handle at `text`; sets `end` past its digits. Zero when
// there are no digits or the number does not fit in 32 bits.
static uint32_t ReadHandle(const char* text, const char** end) {
    uint64_t value = 0;
    const char* p = text;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + static_cast<uint64_t>(*p - '0');
        if (value > UINT32_MAX) {
            *end = text;
            return 0;
        }
        ++p;
    }
    *end = p;
    return static_cast<uint32_t>(value);
}

// The handle of a p or l argument, or 0 when it is missing or malformed.
static uint32_t ReadPreviewHandle(const char* text) {
    if (*text == ':') ++text;
    while (IsBlank(*text))
        ++text;
    const char* end = text;
    const uint32_t window = ReadHandle(text, &end);
    if (end == text) return 0;
    while (IsBlank(*end))
        ++end;
    return *end == '\0' ? window : 0;
}

CommandLine ParseCommandLine(const char* text) {
    if (text == nullptr) return {SaverCommand::kConfigureUnowned, 0};
    const char* p = text;
    int marked = 0;
    while (IsBlank(*p) || *p == '-' || *p == '/') {
        if (!IsBlank(*p)) marked = 1;
        ++p;
    }
    if (*p == '\0') return {marked ? SaverCommand::kInvalid : SaverCommand::kConfigureUnowned, 0};

    const char letter = (*p >= 'A' && *p <= 'Z') ? static_cast<char>(*p - 'A' + 'a') : *p;
    const char* rest = p + 1;
    switch (letter) {
    case 'c': {
        if (*rest != ':') return {SaverCommand::kConfigure, 0};
        const char* end = rest + 1;
        const uint32_t owner = ReadHandle(rest + 1, &end);
        return {SaverCommand::kConfigure, owner};
    }
    case 's': return {SaverCommand::kFullScreen, 0};
    case 'p':
    case 'l': {
        const uint32_t window = ReadPreviewHandle(rest);
        if (window == 0) return {SaverCommand::kInvalid, 0};
        return {SaverCommand::kPreview, window};
    }
    case 'a': return {SaverCommand::kChangePassword, 0};
    default: return {SaverCommand::kInvalid, 0};
    }
}
