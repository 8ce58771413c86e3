// ReleaseRenderState under Wine: the order of the teardown with everything held, and the
// part-filled states that a failed set-up or direct mode leaves, each handle released once.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "saver/pixel_format.h"
#include "saver/render_state.h"
#include "tests/win32/gdi_fixtures.h"
#include "tests/win32/release_log.h"

namespace {

// Which members a case fills, with handles the test makes itself as the saver makes them.
struct Held {
    bool windowDc, palette, section, memoryDc, context;
};

class ReleaseRenderStateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        renderState = {};
        window = MakeOwnDcWindow(false);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        wglMakeCurrent(nullptr, nullptr);
        if (IsWindow(window)) DestroyWindow(window);
    }

    void Fill(const Held& held) {
        RenderState& s = renderState;
        if (held.windowDc) s.windowDc = GetDC(window);
        if (held.palette) {
            s.palette = MakeThreeThreeTwoPalette();
            s.previousPalette = SelectPalette(s.windowDc, s.palette, FALSE);
        }
        if (held.section) {
            BITMAPINFO info = {};
            info.bmiHeader = {sizeof(BITMAPINFOHEADER), 16, 16, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
            void* bits = nullptr;
            s.dibSection = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        }
        if (held.memoryDc) {
            s.memoryDc = CreateCompatibleDC(s.windowDc);
            if (s.dibSection) {
                s.previousBitmap = static_cast<HBITMAP>(SelectObject(s.memoryDc, s.dibSection));
            }
        }
        if (held.context) {
            PIXELFORMATDESCRIPTOR descriptor;
            ASSERT_EQ(InitPixelFormat(&descriptor, s.memoryDc, 32), 1);
            s.glContext = wglCreateContext(s.memoryDc);
            ASSERT_NE(s.glContext, nullptr);
            ASSERT_TRUE(wglMakeCurrent(s.memoryDc, s.glContext));
        }
    }

    HWND window = nullptr;
};

TEST_F(ReleaseRenderStateTest, ReleasesWhatIsHeldInTheTeardownOrder) {
    const std::string palette[] = {"SelectPalette windowDc previousPalette",
                                   "DeleteObject palette"};
    const std::string windowDc = "ReleaseDC window windowDc";
    const std::string noneCurrent = "wglMakeCurrent null null";
    const std::string selectBack = "SelectObject memoryDc previousBitmap";
    const std::string memoryDc = "DeleteDC memoryDc";
    const std::string section = "DeleteObject dibSection";
    const std::string context = "wglDeleteContext glContext";
    struct Case {
        const char* name;
        Held held;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"bitmap mode on an 8-bit display",
         {true, true, true, true, true},
         {palette[0], palette[1], windowDc, noneCurrent, selectBack, memoryDc, section, context}},
        {"bitmap mode on a true-colour display",
         {true, false, true, true, true},
         {windowDc, noneCurrent, selectBack, memoryDc, section, context}},
        {"no pixel format on the memory dc",
         {true, false, true, true, false},
         {windowDc, noneCurrent, selectBack, memoryDc, section}},
        {"no memory dc after the section",
         {true, false, true, false, false},
         {windowDc, noneCurrent, section}},
        {"a memory dc holding no section",
         {true, false, false, true, false},
         {windowDc, noneCurrent, memoryDc}},
        {"only the window's dc", {true, false, false, false, false}, {windowDc, noneCurrent}},
        {"nothing, as after direct mode's own release", {}, {noneCurrent}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        renderState = {};
        Fill(c.held);
        const RenderState held = renderState;
        EXPECT_EQ(RecordReleases(window, ReleaseRenderState), c.calls);
        const RenderState empty = {};
        EXPECT_EQ(std::memcmp(&renderState, &empty, sizeof(empty)), 0);
        EXPECT_EQ(wglGetCurrentContext(), nullptr);
        for (HGDIOBJ gone :
             {static_cast<HGDIOBJ>(held.palette), static_cast<HGDIOBJ>(held.memoryDc),
              static_cast<HGDIOBJ>(held.dibSection)}) {
            if (gone) {
                EXPECT_EQ(GetObjectType(gone), 0u);
            }
        }
        if (held.glContext) {
            EXPECT_FALSE(wglDeleteContext(held.glContext)) << "the context is gone";
        }
    }
}

} // namespace
