// Records, in order, the calls through which the saver releases its handles, so that a test
// can compare the order of a teardown with the one it must have.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

// While one exists, every call of this program to SelectPalette, DeleteObject, ReleaseDC,
// wglMakeCurrent, SelectObject, DeleteDC and wglDeleteContext is recorded as its name and its
// handle arguments, such as "ReleaseDC window windowDc". Handles given a name show by it, null
// as "null", others as "other".
struct ReleaseLog {
    ReleaseLog();
    ~ReleaseLog();
    ReleaseLog(const ReleaseLog&) = delete;
    ReleaseLog& operator=(const ReleaseLog&) = delete;

    void Name(const void* handle, const char* name);
    std::vector<std::string> calls;
    std::map<const void*, std::string> names;
};
