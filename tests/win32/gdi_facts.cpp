// Screen depth, DIB section sizes and the off-screen set, read through GDI and WGL.
#include "tests/win32/gdi_facts.h"

#include "saver/pixel_format.h"
#include "saver/render_state.h"

// These helpers check the handles that renderState holds against what GDI and WGL report about
// them. The two off-screen checks stop at the first condition that fails and describe it in the
// assertion result. ReplacedOffscreen first judges the old handles, then leaves the new set to
// HoldsCurrentOffscreen.
bool IsScreenEightBit() {
    HDC screen = GetDC(nullptr);
    const int depth = DisplayDepth(screen);
    ReleaseDC(nullptr, screen);
    return depth == 8;
}

SIZE SectionSize(HBITMAP section) {
    // The zeros matter: for a plain bitmap GetObjectA fills only the leading BITMAP part, so
    // dsBmih still reads 0 by 0.
    DIBSECTION dib = {};
    GetObjectA(section, sizeof(dib), &dib);
    return {dib.dsBmih.biWidth, dib.dsBmih.biHeight};
}

testing::AssertionResult HoldsCurrentOffscreen(LONG width, LONG height) {
    const RenderState& s = renderState;
    if (!s.dibSection || !s.memoryDc || !s.glContext) {
        return testing::AssertionFailure() << "section " << s.dibSection << ", memory dc "
                                           << s.memoryDc << ", context " << s.glContext;
    }
    const SIZE size = SectionSize(s.dibSection);
    if (size.cx != width || size.cy != height) {
        return testing::AssertionFailure() << "section of " << size.cx << "x" << size.cy;
    }
    if (GetCurrentObject(s.memoryDc, OBJ_BITMAP) != s.dibSection) {
        return testing::AssertionFailure() << "the section is not selected into the memory dc";
    }
    // Both are compared, since the right context could be current on another device context.
    if (wglGetCurrentContext() != s.glContext || wglGetCurrentDC() != s.memoryDc) {
        return testing::AssertionFailure() << "the context is not current on the memory dc";
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult ReplacedOffscreen(const RenderState& before, LONG width, LONG height) {
    const RenderState& s = renderState;
    if (s.glContext != before.glContext) return testing::AssertionFailure() << "a new context";
    if (s.dibSection == before.dibSection || s.memoryDc == before.memoryDc) {
        return testing::AssertionFailure() << "the section or the memory dc was kept";
    }
    // GetObjectType returns 0 for a handle that no longer names an object. The handles are known
    // to differ by now, so a live one is a leftover.
    if (GetObjectType(before.dibSection) != 0 || GetObjectType(before.memoryDc) != 0) {
        return testing::AssertionFailure() << "the previous section or memory dc still exists";
    }
    return HoldsCurrentOffscreen(width, height);
}
