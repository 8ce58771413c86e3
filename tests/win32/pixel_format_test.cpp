// InitPixelFormat under Wine on each kind of device context it may be given.
#include <gtest/gtest.h>

#include <cstring>

#include "saver/pixel_format.h"
#include "tests/win32/gdi_fixtures.h"

namespace {

class PixelFormatTest : public SaverPieceTest {};

TEST_F(PixelFormatTest, InitPixelFormatByKindOfDc) {
    BitmapDc memory(16, 16);
    HDC windowDc = GetDC(window);
    HDC metafile = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    struct Case {
        const char* name;
        HDC dc;
        int expected;
        DWORD flags;
    } cases[] = {
        {"no dc", nullptr, 0, 0},
        {"memory dc with a DIB section", memory.dc, 1, 0x28},
        {"window dc", windowDc, 1, 0x24},
        {"metafile dc", metafile, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PIXELFORMATDESCRIPTOR descriptor;
        std::memset(&descriptor, 0xA5, sizeof(descriptor));
        ASSERT_EQ(InitPixelFormat(&descriptor, c.dc, 32), c.expected);
        if (!c.expected) continue;
        PIXELFORMATDESCRIPTOR expected = {};
        expected.nSize = 40;
        expected.nVersion = 1;
        expected.dwFlags = c.flags;
        expected.iPixelType = PFD_TYPE_RGBA;
        expected.cColorBits = 32;
        expected.cDepthBits = 24;
        expected.iLayerType = PFD_MAIN_PLANE;
        EXPECT_EQ(std::memcmp(&descriptor, &expected, sizeof(expected)), 0);
        EXPECT_GT(GetPixelFormat(c.dc), 0);
    }
    DeleteEnhMetaFile(CloseEnhMetaFile(metafile));
    ReleaseDC(window, windowDc);
}

} // namespace
