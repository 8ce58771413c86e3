// Preloaded into XScreenSaver's settings GUI by its test: opens one file from another place.
// The GUI reads each program's settings description from a fixed system folder, and the test
// must give it the repository's copy without writing there or mounting anything.
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

namespace {

char from[4096];
char to[4096];

// Read once at load; the programs the GUI starts (the preview) must run without this library.
__attribute__((constructor)) void ReadRedirect() {
    const char* f = getenv("VELTRINE_REDIRECT_FROM");
    const char* t = getenv("VELTRINE_REDIRECT_TO");
    if (f != nullptr && t != nullptr && strlen(f) < sizeof from && strlen(t) < sizeof to) {
        strcpy(from, f);
        strcpy(to, t);
    }
    unsetenv("VELTRINE_REDIRECT_FROM");
    unsetenv("VELTRINE_REDIRECT_TO");
    unsetenv("LD_PRELOAD");
}

// Says so on stderr the first time, so that the test can tell the copy was read.
const char* Redirected(const char* path) {
    static bool told = false;
    if (from[0] == '\0' || path == nullptr || strcmp(path, from) != 0) return path;
    if (!told) fprintf(stderr, "path_redirect: %s read from %s\n", from, to);
    told = true;
    return to;
}

template <typename F> F Next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" FILE* fopen(const char* path, const char* mode) {
    static auto next = Next<FILE* (*)(const char*, const char*)>("fopen");
    return next != nullptr ? next(Redirected(path), mode) : nullptr;
}

extern "C" int stat(const char* path, struct stat* st) noexcept {
    static auto next = Next<int (*)(const char*, struct stat*)>("stat");
    return next != nullptr ? next(Redirected(path), st) : -1;
}
