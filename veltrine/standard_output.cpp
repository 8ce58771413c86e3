// Standard output flushed with its write errors reported, for the tools and the X11 program.
#include "veltrine/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

int FinishStandardOutput(const char* program) {
    // An earlier write may have failed and been forgotten by the time the rest is flushed.
    const int failedEarlier = std::ferror(stdout);
    errno = 0;
    const int flushFailed = std::fflush(stdout) != 0;
    if (!failedEarlier && !flushFailed) return 0;
    const int reason = errno;
    std::fprintf(stderr, "%s: cannot write the output%s%s\n", program, reason ? ": " : "",
                 reason ? std::strerror(reason) : "");
    return 1;
}
