// The saver window on several monitors, with the system's monitor list replaced by the
// test's: in both rendering modes each monitor's part of the frame is the whole picture of a
// client of that monitor's size, nothing is lit between them, the spin advances once per
// frame, and the list follows size and display changes; a child window stays one picture.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "render/gl.h"
#include "render/renderer.h"
#include "saver/monitors.h"
#include "saver/render_state.h"
#include "saver/screensaver_proc.h"
#include "scene/scene.h"
#include "scrnsave/scrnsave.h"
#include "settings/settings.h"
#include "tests/win32/import_hook.h"
#include "tests/win32/settings_key.h"

namespace {

// The monitors the hooked EnumDisplayMonitors reports, in screen coordinates.
std::vector<RECT> reported;
int enumerations;

typedef BOOL(WINAPI* SwapBuffersFn)(HDC);
typedef BOOL(WINAPI* StretchBltFn)(HDC, int, int, int, int, HDC, int, int, int, int, DWORD);
SwapBuffersFn realSwapBuffers;
StretchBltFn realStretchBlt;

BOOL WINAPI ReportTestMonitors(HDC, LPCRECT, MONITORENUMPROC callback, LPARAM data) {
    ++enumerations;
    for (RECT r : reported) {
        if (!callback(reinterpret_cast<HMONITOR>(&r), nullptr, &r, data)) break;
    }
    return TRUE;
}

// One picture read back from the buffer the frame is drawn into, rows from the bottom.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int yFromTop) const { return pixels[(height - 1 - yFromTop) * width + x]; }
};

Picture ReadTarget(int width, int height) {
    Picture p;
    p.width = width;
    p.height = height;
    p.pixels.assign(static_cast<size_t>(width) * height, 0);
    GLint buffer = GL_BACK;
    glGetIntegerv(GL_DRAW_BUFFER, &buffer);
    glReadBuffer(static_cast<GLenum>(buffer));
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, p.pixels.data());
    for (uint32_t& v : p.pixels)
        v &= 0xFFFFFFu;
    return p;
}

// The last frame as drawn, read just before it is shown: at the swap in direct mode, at the
// copy onto the window in bitmap mode.
Picture shown;
int shownFrames;

BOOL WINAPI CaptureSwapBuffers(HDC dc) {
    ++shownFrames;
    shown = ReadTarget(clientMonitors.width, clientMonitors.height);
    return realSwapBuffers(dc);
}
BOOL WINAPI CaptureStretchBlt(HDC dc, int x, int y, int w, int h, HDC source, int sx, int sy,
                              int sw, int sh, DWORD rop) {
    ++shownFrames;
    shown = ReadTarget(sw, sh);
    return realStretchBlt(dc, x, y, w, h, source, sx, sy, sw, sh, rop);
}

void HookWindowsCalls() {
    if (realSwapBuffers) return;
    HookImport("user32.dll", "EnumDisplayMonitors", reinterpret_cast<void*>(ReportTestMonitors));
    realSwapBuffers = reinterpret_cast<SwapBuffersFn>(
        HookImport("gdi32.dll", "SwapBuffers", reinterpret_cast<void*>(CaptureSwapBuffers)));
    realStretchBlt = reinterpret_cast<StretchBltFn>(
        HookImport("gdi32.dll", "StretchBlt", reinterpret_cast<void*>(CaptureStretchBlt)));
}

const char kDriveClass[] = "MonitorsTestOwnDc";
const char kParentClass[] = "MonitorsTestParent";

LRESULT CALLBACK DriveProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return ScreenSaverProc(window, message, wParam, lParam);
}

bool TakeMessage(UINT kind) {
    MSG message;
    return PeekMessageA(&message, nullptr, kind, kind, PM_REMOVE) != 0;
}

// A part of the client area, from its top-left corner.
struct Part {
    int left, top, width, height;
};

struct Mode {
    const char* name;
    int32_t rendertobitmap;
};
const Mode kModes[] = {{"direct", 0}, {"bitmap", 1}};

class SaverOnMonitors : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        HookWindowsCalls();
        WNDCLASSA drive = {};
        drive.style = CS_OWNDC;
        drive.lpfnWndProc = DriveProc;
        drive.hInstance = GetModuleHandleA(nullptr);
        drive.lpszClassName = kDriveClass;
        RegisterClassA(&drive);
        WNDCLASSA parentClass = {};
        parentClass.lpfnWndProc = DefWindowProcA;
        parentClass.hInstance = GetModuleHandleA(nullptr);
        parentClass.lpszClassName = kParentClass;
        RegisterClassA(&parentClass);
    }
    void SetUp() override {
        ASSERT_NE(realSwapBuffers, nullptr);
        ASSERT_NE(realStretchBlt, nullptr);
        reported.clear();
        enumerations = 0;
        clientMonitors = {};
        renderState = {};
        shown = {};
        shownFrames = 0;
    }
    void TearDown() override {
        Close();
        DeleteSettingsKey();
    }
    // The saver in `mode`, spinning about all three axes, as a popup at (x, y) on the screen
    // or, with a parent, as its child.
    void Open(const Mode& mode, int x, int y, int width, int height) {
        DeleteSettingsKey();
        for (const char* axis : {"objrotX", "objrotY", "objrotZ"})
            PutSettingsDword(axis, 1);
        PutSettingsDword("rendertobitmap", mode.rendertobitmap);
        const DWORD style = parent ? WS_CHILD | WS_VISIBLE : WS_POPUP | WS_VISIBLE;
        window = CreateWindowExA(0, kDriveClass, "monitors", style, x, y, width, height, parent,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
    }
    void Close() {
        if (window && IsWindow(window)) DestroyWindow(window);
        if (parent && IsWindow(parent)) DestroyWindow(parent);
        window = parent = nullptr;
        while (TakeMessage(WM_QUIT)) {
        }
    }
    // One tick and, in bitmap mode, the paint it asks for; `shown` then holds the frame.
    void ShowOneFrame() {
        const int frames = shownFrames;
        const float spin = renderer.spinAngle;
        SendMessageA(window, WM_TIMER, kFrameTimer, 0);
        UpdateWindow(window);
        ASSERT_EQ(shownFrames, frames + 1);
        EXPECT_EQ(renderer.spinAngle, spin >= 359.0f ? 0.0f : spin + 1.0f)
            << "the spin advances once per frame";
        spinOfShown = renderer.spinAngle;
    }
    // The picture that a client of width x height alone shows of the frame just drawn: the
    // same scene at the same spin, drawn into the same target.
    Picture WholePicture(int width, int height) {
        const int frames = shownFrames;
        renderer.spinAngle = spinOfShown == 0.0f ? 359.0f : spinOfShown - 1.0f;
        SetProjection(width, height);
        DrawScene();
        Picture p = ReadTarget(width, height);
        SetProjection(shown.width, shown.height);
        EXPECT_EQ(renderer.spinAngle, spinOfShown);
        EXPECT_EQ(shownFrames, frames);
        return p;
    }
    // The pixels of `part` of the shown frame that differ from the whole picture of its size.
    int DifferingFromWhole(const Part& part) {
        const Picture whole = WholePicture(part.width, part.height);
        int differing = 0;
        for (int y = 0; y < part.height; ++y)
            for (int x = 0; x < part.width; ++x)
                differing += shown.At(part.left + x, part.top + y) != whole.At(x, y);
        return differing;
    }
    // The frame shows the whole picture of each part's size in that part, and nothing lit
    // outside the parts.
    void ExpectPictureInEach(const std::vector<Part>& parts) {
        ASSERT_EQ(clientMonitors.count, static_cast<int>(parts.size()));
        std::vector<bool> inside(shown.pixels.size(), false);
        for (size_t k = 0; k < parts.size(); ++k) {
            const Part& p = parts[k];
            const MonitorRect& m = clientMonitors.rects[k];
            EXPECT_TRUE(m.left == p.left && m.top == p.top && m.width == p.width &&
                        m.height == p.height)
                << "monitor " << k << " is " << m.width << "x" << m.height << "+" << m.left << "+"
                << m.top;
            // Drawn at an offset, a few edge pixels may round the other way.
            EXPECT_LE(DifferingFromWhole(p), p.width * p.height / 1000)
                << "monitor " << k << ": " << p.width << "x" << p.height;
            for (int y = p.top; y < p.top + p.height; ++y)
                for (int x = p.left; x < p.left + p.width; ++x)
                    inside[(shown.height - 1 - y) * shown.width + x] = true;
        }
        int litOutside = 0;
        for (size_t i = 0; i < shown.pixels.size(); ++i)
            litOutside += !inside[i] && shown.pixels[i];
        EXPECT_EQ(litOutside, 0);
    }

    HWND window = nullptr;
    HWND parent = nullptr;
    float spinOfShown = 0.0f;
};

// Two monitors of different sizes under a window away from the screen's origin, one of them
// reaching past it; the frame is drawn in each of the parts the window covers.
TEST_F(SaverOnMonitors, EachMonitorShowsTheWholePictureOfItsSize) {
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.name);
        reported = {{40, 30, 240, 270}, {240, 30, 600, 190}};
        Open(mode, 40, 30, 480, 240);
        ShowOneFrame();
        ExpectPictureInEach({{0, 0, 200, 240}, {200, 0, 280, 160}});
        ShowOneFrame();
        ExpectPictureInEach({{0, 0, 200, 240}, {200, 0, 280, 160}});
        Close();
    }
}

// One monitor, none, or only clones of one: exactly the picture of the whole client.
TEST_F(SaverOnMonitors, OneMonitorIsThePictureOfTheWholeClient) {
    const struct {
        const char* name;
        std::vector<RECT> monitors;
    } cases[] = {
        {"one monitor", {{0, 0, 1024, 768}}},
        {"none reported", {}},
        {"a clone inside the first", {{0, 0, 1024, 768}, {0, 0, 640, 480}}},
    };
    for (const Mode& mode : kModes) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << mode.name << ", " << c.name);
            reported = c.monitors;
            Open(mode, 0, 0, 320, 200);
            ShowOneFrame();
            ASSERT_EQ(clientMonitors.count, 1);
            EXPECT_EQ(DifferingFromWhole({0, 0, 320, 200}), 0);
            Close();
        }
    }
}

// The preview lies in a window of the display settings, which may well span two monitors.
TEST_F(SaverOnMonitors, AChildWindowIsOnePictureWhateverTheMonitors) {
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.name);
        reported = {{0, 0, 150, 400}, {150, 0, 400, 400}};
        parent = CreateWindowExA(0, kParentClass, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 300, 220,
                                 nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(parent, nullptr);
        Open(mode, 0, 0, 300, 220);
        ShowOneFrame();
        EXPECT_EQ(enumerations, 0) << "a child never asks for the monitors";
        ASSERT_EQ(clientMonitors.count, 1);
        EXPECT_EQ(DifferingFromWhole({0, 0, 300, 220}), 0);
        Close();
    }
}

// The list is taken again when the display configuration changes and at every size change.
TEST_F(SaverOnMonitors, TheListFollowsDisplayAndSizeChanges) {
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.name);
        reported = {{0, 0, 240, 240}, {240, 0, 480, 240}};
        Open(mode, 0, 0, 480, 240);
        ShowOneFrame();
        ExpectPictureInEach({{0, 0, 240, 240}, {240, 0, 240, 240}});

        reported = {{0, 0, 160, 120}, {160, 0, 480, 240}};
        const int taken = enumerations;
        SendMessageA(window, WM_DISPLAYCHANGE, 32, MAKELPARAM(480, 240));
        EXPECT_EQ(enumerations, taken + 1);
        ShowOneFrame();
        ExpectPictureInEach({{0, 0, 160, 120}, {160, 0, 320, 240}});

        SetWindowPos(window, nullptr, 0, 0, 400, 200, SWP_NOZORDER | SWP_NOMOVE);
        ShowOneFrame();
        ExpectPictureInEach({{0, 0, 160, 120}, {160, 0, 240, 200}});

        reported = {{0, 0, 400, 200}};
        SendMessageA(window, WM_DISPLAYCHANGE, 32, MAKELPARAM(400, 200));
        ShowOneFrame();
        EXPECT_EQ(DifferingFromWhole({0, 0, 400, 200}), 0) << "back to one monitor";
        Close();
    }
}

} // namespace
