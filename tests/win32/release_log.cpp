// The release-call recorder: import hooks that note each call and hand it on.
#include "tests/win32/release_log.h"

#include <map>

#include "saver/render_state.h"
#include "tests/win32/import_hook.h"

namespace {

// The record being made and the names of its handles; a call made while there is none is
// only handed on.
struct ReleaseLog {
    std::vector<std::string> calls;
    std::map<const void*, std::string> names;
};
ReleaseLog* activeLog = nullptr;

typedef HPALETTE(WINAPI* SelectPaletteFn)(HDC, HPALETTE, BOOL);
typedef BOOL(WINAPI* DeleteObjectFn)(HGDIOBJ);
typedef int(WINAPI* ReleaseDcFn)(HWND, HDC);
typedef BOOL(WINAPI* MakeCurrentFn)(HDC, HGLRC);
typedef HGDIOBJ(WINAPI* SelectObjectFn)(HDC, HGDIOBJ);
typedef BOOL(WINAPI* DeleteDcFn)(HDC);
typedef BOOL(WINAPI* DeleteContextFn)(HGLRC);
SelectPaletteFn realSelectPalette;
DeleteObjectFn realDeleteObject;
ReleaseDcFn realReleaseDc;
MakeCurrentFn realMakeCurrent;
SelectObjectFn realSelectObject;
DeleteDcFn realDeleteDc;
DeleteContextFn realDeleteContext;

std::string NameOf(const void* handle) {
    if (!handle) return "null";
    auto found = activeLog->names.find(handle);
    return found == activeLog->names.end() ? "other" : found->second;
}

void Note(const char* call, const void* handle) {
    if (activeLog) activeLog->calls.push_back(std::string(call) + " " + NameOf(handle));
}
void Note(const char* call, const void* first, const void* second) {
    if (activeLog) Note((std::string(call) + " " + NameOf(first)).c_str(), second);
}

HPALETTE WINAPI NoteSelectPalette(HDC dc, HPALETTE palette, BOOL background) {
    Note("SelectPalette", dc, palette);
    return realSelectPalette(dc, palette, background);
}
BOOL WINAPI NoteDeleteObject(HGDIOBJ object) {
    Note("DeleteObject", object);
    return realDeleteObject(object);
}
int WINAPI NoteReleaseDc(HWND window, HDC dc) {
    Note("ReleaseDC", window, dc);
    return realReleaseDc(window, dc);
}
BOOL WINAPI NoteMakeCurrent(HDC dc, HGLRC context) {
    Note("wglMakeCurrent", dc, context);
    return realMakeCurrent(dc, context);
}
HGDIOBJ WINAPI NoteSelectObject(HDC dc, HGDIOBJ object) {
    Note("SelectObject", dc, object);
    return realSelectObject(dc, object);
}
BOOL WINAPI NoteDeleteDc(HDC dc) {
    Note("DeleteDC", dc);
    return realDeleteDc(dc);
}
BOOL WINAPI NoteDeleteContext(HGLRC context) {
    Note("wglDeleteContext", context);
    return realDeleteContext(context);
}

template <typename Fn> void Hook(Fn* real, const char* dll, const char* name, Fn replacement) {
    *real = reinterpret_cast<Fn>(HookImport(dll, name, reinterpret_cast<void*>(replacement)));
}

// Installs the hooks once for the whole program.
void HookReleaseCalls() {
    if (realDeleteObject) return;
    Hook(&realSelectPalette, "gdi32.dll", "SelectPalette", NoteSelectPalette);
    Hook(&realDeleteObject, "gdi32.dll", "DeleteObject", NoteDeleteObject);
    Hook(&realReleaseDc, "user32.dll", "ReleaseDC", NoteReleaseDc);
    Hook(&realMakeCurrent, "opengl32.dll", "wglMakeCurrent", NoteMakeCurrent);
    Hook(&realSelectObject, "gdi32.dll", "SelectObject", NoteSelectObject);
    Hook(&realDeleteDc, "gdi32.dll", "DeleteDC", NoteDeleteDc);
    Hook(&realDeleteContext, "opengl32.dll", "wglDeleteContext", NoteDeleteContext);
}

} // namespace

std::vector<std::string> RecordReleases(HWND window, void (*release)(HWND window)) {
    HookReleaseCalls();
    const RenderState& s = renderState;
    ReleaseLog log;
    log.names = {{window, "window"},           {s.windowDc, "windowDc"},
                 {s.glContext, "glContext"},   {s.memoryDc, "memoryDc"},
                 {s.dibSection, "dibSection"}, {s.previousBitmap, "previousBitmap"},
                 {s.palette, "palette"},       {s.previousPalette, "previousPalette"}};
    activeLog = &log;
    release(window);
    activeLog = nullptr;
    return log.calls;
}
