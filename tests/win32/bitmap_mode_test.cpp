// ScreenSaverProc in bitmap mode, on a window of the test's own CS_OWNDC class: creation,
// sizes, frames, paints, palette messages and teardown; and the 8-bit failure path.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "render/gl.h"
#include "render/renderer.h"
#include "saver/render_state.h"
#include "saver/screensaver_proc.h"
#include "scene/scene.h"
#include "scrnsave/scrnsave.h"
#include "settings/settings.h"
#include "tests/win32/gdi_facts.h"
#include "tests/win32/import_hook.h"
#include "tests/win32/message_box_watch.h"
#include "tests/win32/settings_key.h"

namespace {

// Calls of the saver's code into Windows that the tests count.
struct Calls {
    int createContext;
    int setTimer;
};
Calls calls;

typedef HGLRC(WINAPI* CreateContextFn)(HDC);
typedef UINT_PTR(WINAPI* SetTimerFn)(HWND, UINT_PTR, UINT, TIMERPROC);
typedef BOOL(WINAPI* StretchBltFn)(HDC, int, int, int, int, HDC, int, int, int, int, DWORD);
CreateContextFn realCreateContext;
SetTimerFn realSetTimer;
StretchBltFn realStretchBlt;
// How many of the next copies onto the window fail, as on a screen too large for the process.
int failingCopies = 0;

HGLRC WINAPI CountCreateContext(HDC dc) {
    ++calls.createContext;
    return realCreateContext(dc);
}
UINT_PTR WINAPI CountSetTimer(HWND window, UINT_PTR id, UINT period, TIMERPROC procedure) {
    ++calls.setTimer;
    return realSetTimer(window, id, period, procedure);
}

BOOL WINAPI FailingStretchBlt(HDC destination, int x, int y, int width, int height, HDC source,
                              int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                              DWORD operation) {
    if (failingCopies > 0) {
        --failingCopies;
        return FALSE;
    }
    return realStretchBlt(destination, x, y, width, height, source, sourceX, sourceY, sourceWidth,
                          sourceHeight, operation);
}

// Installs the counting hooks once for the whole program.
void HookWindowsCalls() {
    if (realCreateContext) return;
    realCreateContext = reinterpret_cast<CreateContextFn>(HookImport(
        "opengl32.dll", "wglCreateContext", reinterpret_cast<void*>(CountCreateContext)));
    realSetTimer = reinterpret_cast<SetTimerFn>(
        HookImport("user32.dll", "SetTimer", reinterpret_cast<void*>(CountSetTimer)));
    realStretchBlt = reinterpret_cast<StretchBltFn>(
        HookImport("gdi32.dll", "StretchBlt", reinterpret_cast<void*>(FailingStretchBlt)));
}

constexpr char kDriveClass[] = "BitmapModeTestOwnDc";
HWND createdWindow = nullptr;
LRESULT createResult = -2;

// ScreenSaverProc as it stands, with the window and WM_CREATE's answer kept.
LRESULT CALLBACK DriveProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) createdWindow = window;
    const LRESULT result = ScreenSaverProc(window, message, wParam, lParam);
    if (message == WM_CREATE) createResult = result;
    return result;
}

// Whether a message of this kind waits in the queue; takes it out.
bool TakeMessage(UINT kind) {
    MSG message;
    return PeekMessageA(&message, nullptr, kind, kind, PM_REMOVE) != 0;
}

class BitmapMode : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        HookWindowsCalls();
        WNDCLASSA drive = {};
        drive.style = CS_OWNDC;
        drive.lpfnWndProc = DriveProc;
        drive.hInstance = GetModuleHandleA(nullptr);
        drive.lpszClassName = kDriveClass;
        RegisterClassA(&drive);
    }

    void SetUp() override {
        DeleteSettingsKey();
        ASSERT_TRUE(PutSettingsDword("rendertobitmap", 1));
        settings = kDefaultSettings;
        renderState = {};
        calls = {};
        failingCopies = 0;
        createdWindow = nullptr;
        createResult = -2;
    }
    void TearDown() override {
        if (window && IsWindow(window)) DestroyWindow(window);
        while (TakeMessage(WM_QUIT)) {
        }
        DeleteSettingsKey();
    }

    HWND CreateDriven(int width, int height) {
        window = CreateWindowExA(0, kDriveClass, "bitmap mode", WS_POPUP | WS_VISIBLE, 0, 0, width,
                                 height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        return window;
    }
    void Resize(int width, int height) {
        SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOMOVE);
    }

    HWND window = nullptr;
};

// The cases that need a true-colour screen.
class TrueColourBitmapMode : public BitmapMode {
  protected:
    void SetUp() override {
        if (IsScreenEightBit()) GTEST_SKIP() << "needs a true-colour display";
        BitmapMode::SetUp();
    }
};

TEST_F(TrueColourBitmapMode, CreationMakesTheOffscreenSetAndStartsTheTimer) {
    ASSERT_TRUE(CreateDriven(320, 200));
    EXPECT_EQ(createResult, 0);
    EXPECT_EQ(calls.setTimer, 1);
    EXPECT_EQ(renderState.windowDc, GetDC(window));
    EXPECT_EQ(GetPixelFormat(renderState.windowDc), 0) << "no format on the window itself";
    EXPECT_EQ(renderState.palette, nullptr);
    EXPECT_TRUE(HoldsCurrentOffscreen(320, 200));
    EXPECT_EQ(scene.count, 40);
}

TEST_F(TrueColourBitmapMode, SizesRebuildTheBitmapButNeverTheContext) {
    ASSERT_TRUE(CreateDriven(320, 200));
    const RenderState first = renderState;
    Resize(400, 300);
    EXPECT_TRUE(ReplacedOffscreen(first, 400, 300));

    const RenderState second = renderState;
    settings.count = 9;
    Resize(0, 0);
    EXPECT_EQ(std::memcmp(&renderState, &second, sizeof(second)), 0);
    EXPECT_EQ(scene.count, 9) << "an empty client area still rebuilds the scene";
    Resize(200, 100);
    EXPECT_EQ(SectionSize(renderState.dibSection).cx, 200);
    EXPECT_EQ(calls.createContext, 1);
    EXPECT_EQ(SendMessageA(window, WM_SIZE, SIZE_RESTORED, 0), 0);
}

TEST_F(TrueColourBitmapMode, TimerInvalidatesAndPaintDrawsTheFrame) {
    ASSERT_TRUE(CreateDriven(320, 200));
    ValidateRect(window, nullptr);
    const float spin = renderer.spinAngle;
    for (UINT_PTR id : {kFrameTimer, static_cast<UINT_PTR>(7)}) {
        EXPECT_EQ(SendMessageA(window, WM_TIMER, id, 0), 0);
        EXPECT_TRUE(GetUpdateRect(window, nullptr, FALSE)) << "timer " << id;
        EXPECT_EQ(renderer.spinAngle, spin) << "the tick itself draws nothing";
    }
    UpdateWindow(window);
    EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE));
    EXPECT_EQ(renderer.spinAngle, spin + 1.0f);

    // The frame in the bitmap is the default scene, and the window shows it.
    DIBSECTION dib = {};
    GetObjectA(renderState.dibSection, sizeof(dib), &dib);
    ASSERT_EQ(dib.dsBm.bmBitsPixel, 32);
    const uint32_t* pixels = static_cast<const uint32_t*>(dib.dsBm.bmBits);
    int grey = 0, coloured = 0, differing = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            const uint32_t p = pixels[(199 - y) * 320 + x] & 0xFFFFFF;
            if (p == 0x999999) ++grey;
            const int r = p >> 16, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if (r != g || g != b) ++coloured;
            if (x % 4 == 0 && y % 4 == 0 && GetPixel(renderState.windowDc, x, y) != RGB(r, g, b)) {
                ++differing;
            }
        }
    }
    EXPECT_GT(grey, 50);
    EXPECT_GT(coloured, 50);
    EXPECT_EQ(differing, 0);
}

// The settings are read only at creation, and so is the mode.
TEST_F(TrueColourBitmapMode, TheModeStaysWhatCreationChose) {
    ASSERT_TRUE(CreateDriven(320, 200));
    settings.rendertobitmap = 0;
    Resize(400, 300);
    EXPECT_EQ(SectionSize(renderState.dibSection).cx, 400);
    ValidateRect(window, nullptr);
    const float spin = renderer.spinAngle;
    EXPECT_EQ(SendMessageA(window, WM_TIMER, kFrameTimer, 0), 0);
    EXPECT_TRUE(GetUpdateRect(window, nullptr, FALSE));
    EXPECT_EQ(renderer.spinAngle, spin) << "the tick itself draws nothing";
    UpdateWindow(window);
    EXPECT_EQ(renderer.spinAngle, spin + 1.0f) << "the paint draws the frame";
}

TEST_F(TrueColourBitmapMode, PaletteMessagesAreAnsweredHere) {
    ASSERT_TRUE(CreateDriven(320, 200));
    EXPECT_EQ(SendMessageA(window, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(window), 0), 0);
    EXPECT_EQ(SendMessageA(window, WM_PALETTECHANGED, 0, 0), 1);
    EXPECT_EQ(SendMessageA(window, WM_QUERYNEWPALETTE, 0, 0), 1);
}

TEST_F(TrueColourBitmapMode, DestroyReleasesTheOffscreenSetLastTheContext) {
    ASSERT_TRUE(CreateDriven(320, 200));
    const RenderState held = renderState;
    ASSERT_TRUE(DestroyWindow(window));
    const RenderState empty = {};
    EXPECT_EQ(std::memcmp(&renderState, &empty, sizeof(empty)), 0);
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_EQ(GetObjectType(held.memoryDc), 0u);
    EXPECT_EQ(GetObjectType(held.dibSection), 0u);
    EXPECT_FALSE(wglDeleteContext(held.glContext)) << "the context is gone";
    EXPECT_TRUE(TakeMessage(WM_QUIT));
}

// The first copy of a new bitmap onto the window is the last step of its set-up: when it
// fails, the failure gets its box (unowned, since the window goes first) and the window
// ends. A copy that fails later is not reported, as before.
TEST_F(TrueColourBitmapMode, AFailedFirstCopyIsReportedAndEndsTheWindow) {
    ASSERT_TRUE(CreateDriven(320, 200));
    {
        MessageBoxWatch watch;
        UpdateWindow(window);
        failingCopies = 1;
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
        EXPECT_TRUE(IsWindow(window)) << "a later copy's failure ends nothing";
        EXPECT_TRUE(watch.seen.empty());
    }
    Resize(400, 300);
    MessageBoxWatch watch;
    failingCopies = 1;
    UpdateWindow(window);
    EXPECT_FALSE(IsWindow(window));
    ASSERT_EQ(watch.seen.size(), 1u);
    EXPECT_EQ(watch.seen[0],
              (SeenMessageBox{"GLDib", "WM_PAINT - StretchBlt failed", nullptr, false}));
    const RenderState empty = {};
    EXPECT_EQ(std::memcmp(&renderState, &empty, sizeof(empty)), 0);
    EXPECT_TRUE(TakeMessage(WM_QUIT)) << "the quit message waited for the box";
}

TEST_F(BitmapMode, EightBitScreenReportsThePixelFormatAndEndsCleanly) {
    if (!IsScreenEightBit()) GTEST_SKIP() << "needs an 8-bit display";
    MessageBoxWatch watch;
    EXPECT_EQ(CreateDriven(320, 200), nullptr) << "destroyed during its creation";
    ASSERT_NE(createdWindow, nullptr);
    EXPECT_FALSE(IsWindow(createdWindow));
    EXPECT_EQ(createResult, 0);
    ASSERT_EQ(watch.seen.size(), 1u);
    EXPECT_EQ(watch.seen[0],
              (SeenMessageBox{"GLDib", "WM_SIZE - SetPixelFormat failed", createdWindow, false}));
    EXPECT_EQ(calls.setTimer, 0);
    EXPECT_EQ(calls.createContext, 0);
    const RenderState empty = {};
    EXPECT_EQ(std::memcmp(&renderState, &empty, sizeof(empty)), 0);
    EXPECT_TRUE(TakeMessage(WM_QUIT));
}

} // namespace
