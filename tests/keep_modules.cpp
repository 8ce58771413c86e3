// Preloaded into the sanitizer build's programs under test: dlclose leaves every library
// loaded, so that LeakSanitizer can still place the allocations of Mesa's driver, which is
// unloaded at exit, and the leaks it reports are real ones.
extern "C" int dlclose(void*) {
    return 0;
}
