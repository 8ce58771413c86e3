// The saver window procedure driven on a window of the test's own CS_OWNDC class, and the
// library's saver window around it: set-up, frames, sizes, teardown, closing on input,
// display power and the preview child.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "render/gl.h"
#include "render/renderer.h"
#include "saver/render_state.h"
#include "saver/screensaver_proc.h"
#include "scene/scene.h"
#include "scrnsave/saver_library.h"
#include "scrnsave/scrnsave.h"
#include "settings/settings.h"
#include "tests/win32/import_hook.h"
#include "tests/win32/settings_key.h"
#include "tests/win32/test_deadline.h"

namespace {

// What the hooked Windows calls saw.
struct Calls {
    // Both SetUp and some cases zero the whole record with `calls = {}`, so a count runs from the
    // last reset. Cases that do not reset compare with a value saved just before the step under
    // test.
    int swaps;
    int releaseDc;
    HWND releaseDcWindow;
    HDC releaseDcDc;
    int deleteContext;
    HGLRC deletedContext;
    int setTimer;
    UINT_PTR timerId;
    UINT timerPeriod;
    int killTimer;
    UINT_PTR killedTimer;
    // When set, each swap first counts the pixels of the frame it presents that are not black.
    int readPresentedFrames;
    // Holds the count of the latest swap alone. It keeps its old value while readPresentedFrames
    // is 0, so a case clears it before each frame it checks.
    int litInPresentedFrame;
};
Calls calls;

// The pixels of the back buffer of the window of `dc` that are not black.
int LitBackPixels(HDC dc) {
    // glReadPixels reads from the current OpenGL context, not from `dc`, which serves here just to
    // find the window's size. The caller must therefore have the context of that same window
    // current.
    RECT client = {};
    GetClientRect(WindowFromDC(dc), &client);
    // Four bytes per pixel make each row a multiple of four bytes long, so OpenGL's default pack
    // alignment adds no padding. A client area of 320 by 200 takes 256000 bytes.
    std::vector<GLubyte> pixels(static_cast<size_t>(client.right) * client.bottom * 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, client.right, client.bottom, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    int lit = 0;
    // Each pixel adds 0 or 1, however bright it is. The alpha byte at k + 3 is left out, because
    // an opaque black pixel would otherwise count as lit.
    for (size_t k = 0; k < pixels.size(); k += 4)
        lit += pixels[k] || pixels[k + 1] || pixels[k + 2];
    return lit;
}

typedef BOOL(WINAPI* SwapBuffersFn)(HDC);
typedef int(WINAPI* ReleaseDcFn)(HWND, HDC);
typedef BOOL(WINAPI* DeleteContextFn)(HGLRC);
typedef UINT_PTR(WINAPI* SetTimerFn)(HWND, UINT_PTR, UINT, TIMERPROC);
typedef BOOL(WINAPI* KillTimerFn)(HWND, UINT_PTR);
// Filled in by HookWindowsCalls. The hooks below forward through these pointers, since a call by
// the plain name could lead back into the hook itself.
SwapBuffersFn realSwapBuffers;
ReleaseDcFn realReleaseDc;
DeleteContextFn realDeleteContext;
SetTimerFn realSetTimer;
KillTimerFn realKillTimer;

// The pixels have to be read before the real swap: afterwards the contents of the back buffer are
// undefined. The hook runs inside the saver's own frame, while its context is still current.
BOOL WINAPI CountSwapBuffers(HDC dc) {
    ++calls.swaps;
    if (calls.readPresentedFrames) calls.litInPresentedFrame = LitBackPixels(dc);
    return realSwapBuffers(dc);
}
// Notes the arguments before forwarding them. Only those of the last call are kept, so a test that
// checks them also checks that the count is 1.
int WINAPI CountReleaseDc(HWND window, HDC dc) {
    ++calls.releaseDc;
    calls.releaseDcWindow = window;
    calls.releaseDcDc = dc;
    return realReleaseDc(window, dc);
}
BOOL WINAPI CountDeleteContext(HGLRC context) {
    ++calls.deleteContext;
    calls.deletedContext = context;
    return realDeleteContext(context);
}
UINT_PTR WINAPI CountSetTimer(HWND window, UINT_PTR id, UINT period, TIMERPROC procedure) {
    ++calls.setTimer;
    calls.timerId = id;
    calls.timerPeriod = period;
    return realSetTimer(window, id, period, procedure);
}
BOOL WINAPI CountKillTimer(HWND window, UINT_PTR id) {
    ++calls.killTimer;
    calls.killedTimer = id;
    return realKillTimer(window, id);
}

// Installs the counting hooks once for the whole program.
void HookWindowsCalls() {
    // The first pointer doubles as the "already installed" mark. Hooking a second time could store
    // a hook as the real function, which would then call itself without end.
    if (realSwapBuffers) return;
    realSwapBuffers = reinterpret_cast<SwapBuffersFn>(
        HookImport("gdi32.dll", "SwapBuffers", reinterpret_cast<void*>(CountSwapBuffers)));
    realReleaseDc = reinterpret_cast<ReleaseDcFn>(
        HookImport("user32.dll", "ReleaseDC", reinterpret_cast<void*>(CountReleaseDc)));
    realDeleteContext = reinterpret_cast<DeleteContextFn>(HookImport(
        "opengl32.dll", "wglDeleteContext", reinterpret_cast<void*>(CountDeleteContext)));
    realSetTimer = reinterpret_cast<SetTimerFn>(
        HookImport("user32.dll", "SetTimer", reinterpret_cast<void*>(CountSetTimer)));
    realKillTimer = reinterpret_cast<KillTimerFn>(
        HookImport("user32.dll", "KillTimer", reinterpret_cast<void*>(CountKillTimer)));
}

// Windows reads 0 from WM_CREATE as success and -1 as refusal, so -2 stands for "WM_CREATE has not
// been answered yet".
LRESULT createResult = -2;

// The test's class procedure: ScreenSaverProc as it stands, with WM_CREATE's answer kept.
LRESULT CALLBACK DriveProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // CreateWindowExA sends WM_CREATE before it returns, so createResult is already set when
    // CreateDriven hands back the window.
    const LRESULT result = ScreenSaverProc(window, message, wParam, lParam);
    if (message == WM_CREATE) createResult = result;
    return result;
}

const char kDriveClass[] = "SaverWindowTestOwnDc";
const char kParentClass[] = "SaverWindowTestParent";

// Registers the test's classes and the library's class once.
void RegisterClasses() {
    // A window class stays registered for the life of the process, and a second registration under
    // the same name fails. The flag lets each test's SetUp call this freely.
    static bool done = false;
    if (done) return;
    done = true;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA drive = {};
    // With CS_OWNDC the window keeps one device context for its whole life and GetDC returns the
    // same handle each time. The creation test relies on this when it compares
    // renderState.windowDc with a fresh GetDC.
    drive.style = CS_OWNDC;
    drive.lpfnWndProc = DriveProc;
    drive.hInstance = instance;
    drive.lpszClassName = kDriveClass;
    RegisterClassA(&drive);
    WNDCLASSA parent = {};
    parent.lpfnWndProc = DefWindowProcA;
    parent.hInstance = instance;
    parent.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    parent.lpszClassName = kParentClass;
    RegisterClassA(&parent);
    RegisterSaverClass(instance);
}

// Handles this thread's messages for `ms` milliseconds; true if the quit message came.
bool PumpFor(DWORD ms) {
    // With `ms` at 0 the queue is emptied once and the function returns without waiting, which the
    // tests use to flush pending messages.
    const DWORD end = GetTickCount() + ms;
    bool quit = false;
    for (;;) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            // The quit message is remembered but does not end the pumping: the loop still runs for
            // its full time. As it has been taken out of the queue, a later TakeMessage(WM_QUIT)
            // will not find it.
            if (message.message == WM_QUIT) quit = true;
            DispatchMessageA(&message);
        }
        const DWORD now = GetTickCount();
        // The signed difference stays right when the tick count wraps to 0. With `end` at 5 and
        // `now` at 0xFFFFFFFB, end - now is 10, so the wait goes on; a plain `now >= end` would
        // stop at once.
        if (static_cast<LONG>(end - now) <= 0) return quit;
        // Sleeps until a message arrives or the time is up. The check above has made sure that end
        // - now is positive here; a negative rest would become a huge unsigned timeout.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, end - now, QS_ALLINPUT);
    }
}

// Whether a message of this kind waits in the queue; takes it out.
bool TakeMessage(UINT kind) {
    MSG message;
    // The message is removed without being dispatched, so the window never acts on it. Taking a
    // posted WM_CLOSE this way leaves the window open for further checks.
    return PeekMessageA(&message, nullptr, kind, kind, PM_REMOVE) != 0;
}

// Gives each case the default settings, no stored settings key and cleared global state. A case
// stores its windows in `window` and `parent`, whichever way it made them, so that TearDown can
// destroy them even after a failed assertion.
class SaverWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        // The hooks must be in place before a window is created, because creation already starts
        // the timer that the tests count.
        HookWindowsCalls();
        RegisterClasses();
        DeleteSettingsKey();
        settings = kDefaultSettings;
        saverLibrary = {};
        calls = {};
        createResult = -2;
    }
    void TearDown() override {
        // Some cases destroy their windows themselves and leave the handle behind, hence the
        // IsWindow checks. The child goes before its parent, whose destruction would take the
        // child with it.
        if (window && IsWindow(window)) DestroyWindow(window);
        if (parent && IsWindow(parent)) DestroyWindow(parent);
        PumpFor(0);
        // Destroying a saver window posts a quit message. One left in the thread's queue would be
        // found by the next case and pass for its own.
        while (TakeMessage(WM_QUIT)) {
        }
        DeleteSettingsKey();
    }
    // A window of the test's class driven by ScreenSaverProc.
    HWND CreateDriven(int width = 320, int height = 200) {
        // A WS_POPUP window without a border has a client area of exactly the size asked for, here
        // 320 by 200 unless the caller says otherwise. WM_CREATE and the first WM_SIZE are handled
        // inside this call.
        window = CreateWindowExA(0, kDriveClass, "driven", WS_POPUP | WS_VISIBLE, 0, 0, width,
                                 height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        return window;
    }
    HWND CreateParent(int width, int height) {
        // The caption and borders of an overlapped window take part of this size. Tests must ask
        // GetClientRect for the area that a preview has to fill.
        parent =
            CreateWindowExA(0, kParentClass, "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                            width, height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        return parent;
    }
    // Each case takes well under a second; a full-screen window whose messages never come
    // back must fail here, not hold the suite.
    TestDeadline deadline{60};
    HWND window = nullptr;
    HWND parent = nullptr;
};

TEST_F(SaverWindow, CreateReturnsZeroWithContextCurrentAndTimerStarted) {
    ASSERT_TRUE(CreateDriven());
    EXPECT_EQ(createResult, 0);
    EXPECT_EQ(renderState.windowDc, GetDC(window));
    ASSERT_NE(renderState.glContext, nullptr);
    EXPECT_EQ(wglGetCurrentContext(), renderState.glContext);
    EXPECT_EQ(calls.setTimer, 1);
    EXPECT_EQ(calls.timerId, kFrameTimer);
    EXPECT_EQ(calls.timerPeriod, 15u);
    EXPECT_EQ(scene.count, 40) << "creation's WM_SIZE builds the scene";
    // SetUp deleted the key, so if it exists now, creating the window made it.
    EXPECT_FALSE(SettingsKeyExists()) << "loading never creates the key";
}

// Stored values out of range: the saver still starts its timer, builds a scene and draws.
TEST_F(SaverWindow, OutOfRangeRegistryValuesStillRunAndDraw) {
    struct Case {
        const char* name;
        int32_t stored;
        UINT period;
        int32_t elements;
    };
    // Each row stores one value and leaves the other at its default, 15 for the period and 40 for
    // the elements. The count is held to 5 at the low end and 300 at the high end, so 1000 gives
    // 300 while 100 passes unchanged. The delay is raised to at least 1, and 1000 is kept.
    const Case cases[] = {
        {"count", 0, 15, 5},       {"count", -5, 15, 5},  {"count", 1000, 15, 300},
        {"delay", 0, 1, 40},       {"delay", -20, 1, 40}, {"count", 100, 15, 100},
        {"delay", 1000, 1000, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " = " << c.stored);
        // Removes the previous row's value. Without this a "delay" row would still find the stored
        // "count" of an earlier one and its expected 40 elements would fail.
        DeleteSettingsKey();
        settings = kDefaultSettings;
        ASSERT_TRUE(PutSettingsDword(c.name, c.stored));
        calls = {};
        ASSERT_TRUE(CreateDriven());
        EXPECT_EQ(createResult, 0);
        EXPECT_EQ(calls.timerPeriod, c.period);
        EXPECT_EQ(scene.count, c.elements);
        const float spin = renderer.spinAngle;
        // SendMessageA calls the window procedure directly and the queue is not pumped here. Ticks
        // of the real timer stay undelivered, so the swap count is exactly 1.
        SendMessageA(window, WM_TIMER, kFrameTimer, 0);
        EXPECT_EQ(calls.swaps, 1);
        EXPECT_NE(renderer.spinAngle, spin) << "a frame was drawn";
        DestroyWindow(window);
        TakeMessage(WM_QUIT);
    }
}

TEST_F(SaverWindow, AnyTimerIdentifierDrawsOneFrame) {
    ASSERT_TRUE(CreateDriven(320, 200));
    calls.readPresentedFrames = 1;
    // Apart from the saver's own timer, 7 and 0 are tried to show that the identifier is not
    // looked at.
    for (UINT_PTR id : {kFrameTimer, static_cast<UINT_PTR>(7), static_cast<UINT_PTR>(0)}) {
        const int swaps = calls.swaps;
        const float spin = renderer.spinAngle;
        // Cleared so that the lit pixels of the previous frame cannot stand in for those of this
        // one.
        calls.litInPresentedFrame = 0;
        EXPECT_EQ(SendMessageA(window, WM_TIMER, id, 0), 0);
        EXPECT_EQ(calls.swaps, swaps + 1) << "timer " << id;
        EXPECT_NE(renderer.spinAngle, spin) << "timer " << id;
        EXPECT_GT(calls.litInPresentedFrame, 0) << "timer " << id << " presented no picture";
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SaverWindow, EverySizeRebuildsTheSceneEvenWhenEmpty) {
    ASSERT_TRUE(CreateDriven());
    const struct {
        int width, height;
        int32_t count;
    } sizes[] = {{400, 300, 7}, {0, 0, 9}, {0, 120, 11}, {200, 100, 13}};
    // Each size comes with a different count, set just before the resize. Since scene.count takes
    // the new value only through a rebuild, a size that skipped the rebuild would still show the
    // count of the step before.
    for (const auto& s : sizes) {
        settings.count = s.count;
        SetWindowPos(window, nullptr, 0, 0, s.width, s.height, SWP_NOZORDER | SWP_NOMOVE);
        EXPECT_EQ(scene.count, s.count) << s.width << "x" << s.height;
    }
    // An lParam of 0 reports a client area of 0 by 0 although the window itself is still 200 by
    // 100. The frame below is therefore drawn with the empty size as the last one reported.
    EXPECT_EQ(SendMessageA(window, WM_SIZE, SIZE_RESTORED, 0),
              DefWindowProcA(window, WM_SIZE, SIZE_RESTORED, 0));
    const int swaps = calls.swaps;
    SendMessageA(window, WM_TIMER, kFrameTimer, 0);
    EXPECT_EQ(calls.swaps, swaps + 1) << "an empty client area still runs frames";
}

// The settings are read only at creation, and so is the mode.
TEST_F(SaverWindow, TheModeStaysWhatCreationChose) {
    ASSERT_TRUE(CreateDriven());
    // The resize below rebuilds the scene from the current settings, so this is the moment at
    // which a changed mode could slip in. Null bitmap handles and a frame presented through
    // SwapBuffers show that it did not.
    settings.rendertobitmap = 1;
    SetWindowPos(window, nullptr, 0, 0, 400, 300, SWP_NOZORDER | SWP_NOMOVE);
    EXPECT_EQ(renderState.memoryDc, nullptr);
    EXPECT_EQ(renderState.dibSection, nullptr);
    const float spin = renderer.spinAngle;
    EXPECT_EQ(SendMessageA(window, WM_TIMER, kFrameTimer, 0), 0);
    EXPECT_EQ(calls.swaps, 1);
    EXPECT_NE(renderer.spinAngle, spin);
}

TEST_F(SaverWindow, PaintAndPaletteMessagesGoToTheDefaultInDirectMode) {
    ASSERT_TRUE(CreateDriven());
    const float spin = renderer.spinAngle;
    InvalidateRect(window, nullptr, FALSE);
    // Sends WM_PAINT at once instead of leaving it to the queue. If the handler did not validate
    // the window, GetUpdateRect would still report a dirty area.
    UpdateWindow(window);
    RECT dirty = {};
    EXPECT_FALSE(GetUpdateRect(window, &dirty, FALSE)) << "default paint validates";
    EXPECT_EQ(SendMessageA(window, WM_QUERYNEWPALETTE, 0, 0),
              DefWindowProcA(window, WM_QUERYNEWPALETTE, 0, 0));
    EXPECT_EQ(SendMessageA(window, WM_PALETTECHANGED, 0, 0), 0);
    EXPECT_EQ(calls.swaps, 0);
    EXPECT_EQ(renderer.spinAngle, spin);
}

TEST_F(SaverWindow, DestroyReleasesEverythingOnceAndQuits) {
    ASSERT_TRUE(CreateDriven());
    // Both handles are copied first, because the teardown clears renderState and nothing would be
    // left to compare with.
    const HDC dc = renderState.windowDc;
    const HGLRC context = renderState.glContext;
    ASSERT_TRUE(DestroyWindow(window));
    EXPECT_EQ(calls.killTimer, 1);
    EXPECT_EQ(calls.killedTimer, kFrameTimer);
    EXPECT_EQ(calls.releaseDc, 1);
    EXPECT_EQ(calls.releaseDcWindow, window);
    EXPECT_EQ(calls.releaseDcDc, dc);
    EXPECT_EQ(calls.deleteContext, 1);
    EXPECT_EQ(calls.deletedContext, context);
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    const RenderState empty = {};
    // Compares every byte with a zeroed state, so a member added to RenderState later is covered
    // too and must be cleared by the teardown.
    EXPECT_EQ(memcmp(&renderState, &empty, sizeof(empty)), 0);
    EXPECT_TRUE(TakeMessage(WM_QUIT));
}

// The library's full-screen window: which input closes it.
TEST_F(SaverWindow, FullScreenClosesOnInputButNotOnJitter) {
    struct Input {
        UINT message;
        WPARAM wParam;
        int x, y;
    };
    struct Case {
        const char* what;
        Input inputs[3];
        int count;
        bool closes;
    };
    // The first mouse report has no earlier position to compare with, so it closes nothing even at
    // 500, 400. Jitter moves 4 pixels on each axis and is tolerated. In "movement" the second
    // report is 3 pixels off and the third 10 pixels from the first, which closes.
    const Case cases[] = {
        {"key", {{WM_KEYDOWN, 'A', 0, 0}}, 1, true},
        {"system key", {{WM_SYSKEYDOWN, VK_MENU, 0, 0}}, 1, true},
        {"left button", {{WM_LBUTTONDOWN, MK_LBUTTON, 5, 5}}, 1, true},
        {"right button", {{WM_RBUTTONDOWN, MK_RBUTTON, 5, 5}}, 1, true},
        {"middle button", {{WM_MBUTTONDOWN, MK_MBUTTON, 5, 5}}, 1, true},
        {"first mouse report", {{WM_MOUSEMOVE, 0, 500, 400}}, 1, false},
        {"jitter", {{WM_MOUSEMOVE, 0, 100, 100}, {WM_MOUSEMOVE, 0, 104, 96}}, 2, false},
        {"movement",
         {{WM_MOUSEMOVE, 0, 100, 100}, {WM_MOUSEMOVE, 0, 103, 100}, {WM_MOUSEMOVE, 0, 100, 110}},
         3,
         true},
        {"deactivated app", {{WM_ACTIVATEAPP, FALSE, 0, 0}}, 1, true},
        {"deactivated window", {{WM_ACTIVATE, WA_INACTIVE, 0, 0}}, 1, true},
        {"activated", {{WM_ACTIVATEAPP, TRUE, 0, 0}}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        saverLibrary = {};
        window = CreateSaverWindow(GetModuleHandleA(nullptr), nullptr);
        ASSERT_TRUE(window);
        // Showing a full-screen window can itself bring activation and mouse messages. They are
        // handled here, and any close request they caused is dropped and its flags are reset, so
        // that only the inputs of the row decide the result.
        PumpFor(0);
        TakeMessage(WM_CLOSE);
        saverLibrary.closing = false;
        saverLibrary.mouseSeen = false;
        for (int i = 0; i < c.count; ++i)
            SendMessageA(window, c.inputs[i].message, c.inputs[i].wParam,
                         MAKELPARAM(c.inputs[i].x, c.inputs[i].y));
        EXPECT_EQ(saverLibrary.closing, c.closes);
        // The close request is posted, not carried out on the spot, so the window still exists
        // here and can be sent a timer tick to show that it no longer draws.
        EXPECT_EQ(TakeMessage(WM_CLOSE), c.closes);
        if (c.closes) {
            const int swaps = calls.swaps;
            EXPECT_EQ(SendMessageA(window, WM_TIMER, kFrameTimer, 0), 0);
            EXPECT_EQ(calls.swaps, swaps) << "no frame once closing has begun";
        }
        // The posted WM_CLOSE was taken out of the queue above, so the window is closed by hand
        // before the next row creates its own.
        SendMessageA(window, WM_CLOSE, 0, 0);
        EXPECT_FALSE(IsWindow(window));
        TakeMessage(WM_QUIT);
    }
}

TEST_F(SaverWindow, FullScreenCoversTheScreenTopmostWithoutCursor) {
    window = CreateSaverWindow(GetModuleHandleA(nullptr), nullptr);
    ASSERT_TRUE(window);
    RECT rect = {};
    GetWindowRect(window, &rect);
    // The virtual screen spans all monitors, so the window has to cover more than the primary one
    // where there are several.
    EXPECT_EQ(rect.right - rect.left, GetSystemMetrics(SM_CXVIRTUALSCREEN));
    EXPECT_EQ(rect.bottom - rect.top, GetSystemMetrics(SM_CYVIRTUALSCREEN));
    EXPECT_TRUE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    char title[32] = {};
    GetWindowTextA(window, title, sizeof(title));
    EXPECT_STREQ(title, "Screen Saver");
    EXPECT_FALSE(SetWindowTextA(window, "changed"));
    // A true answer ends the handling of WM_SETCURSOR. Otherwise Windows would go on to set the
    // class cursor and the pointer could reappear.
    EXPECT_TRUE(SendMessageA(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window),
                             MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    EXPECT_EQ(GetCursor(), nullptr);
    // The default handling of SC_SCREENSAVE starts the screen saver, so the running one has to
    // answer this command itself.
    EXPECT_EQ(SendMessageA(window, WM_SYSCOMMAND, SC_SCREENSAVE, 0), 0);
    EXPECT_TRUE(IsWindow(window));
}

// Posted power reports: display off stops the frames, on and dimmed let them run.
TEST_F(SaverWindow, DisplayOffPausesFramesUntilOn) {
    ASSERT_TRUE(CreateParent(300, 220));
    window = CreateSaverWindow(GetModuleHandleA(nullptr), parent);
    ASSERT_TRUE(window);
    // A posted message carries just the pointer, and the window reads the report later, while the
    // messages are pumped. Static storage keeps it valid until then.
    static POWERBROADCAST_SETTING report[3];
    const GUID displayState = {
        0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}};
    const struct {
        DWORD state;
        bool runs;
    } steps[] = {{0, false}, {1, true}, {2, true}, {0, false}, {1, true}};
    PumpFor(150);
    EXPECT_GT(calls.swaps, 0);
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << "display state " << step.state);
        POWERBROADCAST_SETTING& r = report[step.state];
        r.PowerSetting = displayState;
        r.DataLength = sizeof(DWORD);
        // Data is declared as a single byte, but the structure's padding leaves room for the four
        // bytes of a DWORD.
        memcpy(r.Data, &step.state, sizeof(DWORD));
        PostMessageA(window, WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE,
                     reinterpret_cast<LPARAM>(&r));
        // Gives the posted report time to be handled before the count is taken, so that a frame
        // drawn just before it does not count against the "off" state.
        PumpFor(20);
        const int before = calls.swaps;
        PumpFor(200);
        // At the default period of 15 ms about 13 frames fit into 200 ms. Asking for more than 3
        // leaves room for a slow machine, while a paused display must add none at all.
        if (step.runs)
            EXPECT_GT(calls.swaps, before + 3);
        else
            EXPECT_EQ(calls.swaps, before);
    }
}

TEST_F(SaverWindow, PreviewFillsAndFollowsItsParentAndIgnoresInput) {
    ASSERT_TRUE(CreateParent(300, 220));
    window = CreateSaverWindow(GetModuleHandleA(nullptr), parent);
    ASSERT_TRUE(window);
    EXPECT_EQ(GetParent(window), parent);
    char title[32] = {};
    GetWindowTextA(window, title, sizeof(title));
    EXPECT_STREQ(title, "Preview");
    const struct { int width, height; } sizes[] = {{300, 220}, {520, 400}, {160, 120}};
    for (const auto& s : sizes) {
        // Only the parent is resized. The preview must notice this by itself while the messages
        // are pumped, and then keep drawing at its new size.
        SetWindowPos(parent, nullptr, 0, 0, s.width, s.height, SWP_NOZORDER | SWP_NOMOVE);
        PumpFor(120);
        RECT wanted = {}, got = {};
        GetClientRect(parent, &wanted);
        GetClientRect(window, &got);
        EXPECT_EQ(got.right, wanted.right);
        EXPECT_EQ(got.bottom, wanted.bottom);
        const int swaps = calls.swaps;
        PumpFor(120);
        EXPECT_GT(calls.swaps, swaps) << s.width << "x" << s.height;
    }
    // The same key and button close the full-screen window; here they must neither set the closing
    // flag nor post WM_CLOSE.
    SendMessageA(window, WM_KEYDOWN, 'A', 0);
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_FALSE(saverLibrary.closing);
    EXPECT_FALSE(TakeMessage(WM_CLOSE));
    // Windows destroys child windows along with their parent before DestroyWindow returns, so the
    // preview's teardown has already run and posted its quit message.
    DestroyWindow(parent);
    EXPECT_FALSE(IsWindow(window)) << "the preview ends with its parent";
    EXPECT_TRUE(TakeMessage(WM_QUIT));
}

} // namespace
