// Direct mode's pieces under Wine: the pixel format it asks for on the window's own device
// context, and its teardown, which lets the context go before the device context.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "saver/direct_gl.h"
#include "saver/render_state.h"
#include "tests/win32/gdi_fixtures.h"
#include "tests/win32/import_hook.h"
#include "tests/win32/release_log.h"

namespace {

// The suite redirects the program's import of ChoosePixelFormat once, to a function that counts
// the calls, keeps the descriptor and passes the call on, so a real format is still chosen. Each
// test gets a hidden window whose device context is put in renderState, the global through which
// InitDirectGl and the release code find their handles. One test compares the kept descriptor byte
// for byte; the other compares the list of release calls, order included, for a state with a
// context and for one without.
typedef int(WINAPI* ChoosePixelFormatFn)(HDC, const PIXELFORMATDESCRIPTOR*);
ChoosePixelFormatFn realChoosePixelFormat;
PIXELFORMATDESCRIPTOR asked;
int choices;

int WINAPI NoteChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor) {
    ++choices;
    // A copy is kept rather than the pointer, because the caller's descriptor may be gone when the
    // test looks.
    asked = *descriptor;
    return realChoosePixelFormat(dc, descriptor);
}

class DirectGlTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        realChoosePixelFormat = reinterpret_cast<ChoosePixelFormatFn>(HookImport(
            "gdi32.dll", "ChoosePixelFormat", reinterpret_cast<void*>(NoteChoosePixelFormat)));
    }
    void SetUp() override {
        // Null means that HookImport found no import to redirect, and then the count would prove
        // nothing.
        ASSERT_NE(realChoosePixelFormat, nullptr);
        renderState = {};
        choices = 0;
        window = MakeOwnDcWindow(false);
        ASSERT_NE(window, nullptr);
        renderState.windowDc = GetDC(window);
    }
    void TearDown() override {
        ReleaseRenderState(window);
        if (IsWindow(window)) DestroyWindow(window);
    }

    HWND window = nullptr;
};

TEST_F(DirectGlTest, InitAsksForADoubleBufferedFormatWithoutDepth) {
    InitDirectGl(window);
    ASSERT_EQ(choices, 1);
    // Fields not set below stay zero, cDepthBits among them, so asking for a depth buffer fails
    // the byte comparison.
    PIXELFORMATDESCRIPTOR expected = {};
    expected.nSize = 40;
    expected.nVersion = 1;
    expected.dwFlags = 0x21;
    expected.iPixelType = PFD_TYPE_RGBA;
    expected.cColorBits = 24;
    EXPECT_EQ(std::memcmp(&asked, &expected, sizeof(expected)), 0);
    // GetPixelFormat gives 0 until a format has been set, so this shows that the choice was also
    // applied.
    EXPECT_GT(GetPixelFormat(renderState.windowDc), 0);
    ASSERT_NE(renderState.glContext, nullptr);
    EXPECT_EQ(wglGetCurrentContext(), renderState.glContext);
    EXPECT_EQ(wglGetCurrentDC(), renderState.windowDc);
}

// WM_DESTROY's part of the mode: its own release, then the shared teardown, which finds
// nothing left but makes no context current once more.
TEST_F(DirectGlTest, DestroyDeletesTheContextBeforeReleasingTheDc) {
    const std::string noneCurrent = "wglMakeCurrent null null";
    const std::string context = "wglDeleteContext glContext";
    const std::string windowDc = "ReleaseDC window windowDc";
    struct Case {
        const char* name;
        bool withContext;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"context made", true, {noneCurrent, context, windowDc, noneCurrent}},
        {"no context", false, {noneCurrent, windowDc, noneCurrent}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared by hand, so that the second case carries over no context from the first.
        renderState = {};
        renderState.windowDc = GetDC(window);
        if (c.withContext) {
            InitDirectGl(window);
            ASSERT_NE(renderState.glContext, nullptr);
        }
        EXPECT_EQ(RecordReleases(window, directMode.destroy), c.calls);
        const RenderState empty = {};
        EXPECT_EQ(std::memcmp(&renderState, &empty, sizeof(empty)), 0);
        EXPECT_EQ(wglGetCurrentContext(), nullptr);
    }
}

} // namespace
