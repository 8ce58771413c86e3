// The --fps overlay, with a small built-in font so that it needs no X fonts.
#include "render/fps_overlay.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "render/gl.h"

FpsOverlay fpsOverlay = {};

// Glyphs of 5 x 7 pixels, rows from the top, the leftmost pixel in bit 4.
struct Glyph {
    char c;
    uint8_t rows[7];
};

static const Glyph kGlyphs[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {'/', {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'a', {0x00, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F}},
    {'e', {0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E}},
    {'f', {0x06, 0x09, 0x08, 0x1C, 0x08, 0x08, 0x08}},
    {'m', {0x00, 0x00, 0x1A, 0x15, 0x15, 0x11, 0x11}},
    {'r', {0x00, 0x00, 0x16, 0x19, 0x10, 0x10, 0x10}},
    {'s', {0x00, 0x00, 0x0E, 0x10, 0x0E, 0x01, 0x1E}},
};

// Every glyph pixel becomes a square of this many screen pixels.
static constexpr int kScale = 2;
static constexpr int kGlyphWidth = 5 * kScale;
static constexpr int kGlyphHeight = 7 * kScale;
static constexpr int kAdvance = 6 * kScale;
static constexpr int kLineHeight = 9 * kScale;
static constexpr int kMargin = 8;
static constexpr int kRowBytes = (kGlyphWidth + 7) / 8;
static constexpr int kGlyphCount = sizeof kGlyphs / sizeof kGlyphs[0];

// The scaled glyphs as glBitmap wants them: rows from the bottom, byte-aligned.
static uint8_t bitmaps[kGlyphCount][kGlyphHeight * kRowBytes];

// Expands the 5 x 7 glyphs into the scaled, bottom-up bitmaps.
static void BuildBitmaps() {
    for (int g = 0; g < kGlyphCount; ++g) {
        std::memset(bitmaps[g], 0, sizeof bitmaps[g]);
        for (int y = 0; y < kGlyphHeight; ++y) {
            const uint8_t row = kGlyphs[g].rows[6 - y / kScale];
            for (int x = 0; x < kGlyphWidth; ++x)
                if (row & (0x10 >> (x / kScale)))
                    bitmaps[g][y * kRowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
    }
}

void StartFpsOverlay(double now, double cpuNow) {
    BuildBitmaps();
    fpsOverlay.windowStart = now;
    fpsOverlay.cpuStart = cpuNow;
    fpsOverlay.frames = 0;
    std::snprintf(fpsOverlay.rate, sizeof fpsOverlay.rate, "FPS: --");
    std::snprintf(fpsOverlay.cost, sizeof fpsOverlay.cost, "CPU: -- ms/frame");
}

void CountFpsFrame(double now, double cpuNow) {
    FpsOverlay& o = fpsOverlay;
    ++o.frames;
    const double elapsed = now - o.windowStart;
    if (elapsed < 1.0) return;
    std::snprintf(o.rate, sizeof o.rate, "FPS: %.1f", o.frames / elapsed);
    std::snprintf(o.cost, sizeof o.cost, "CPU: %.2f ms/frame",
                  1000.0 * (cpuNow - o.cpuStart) / o.frames);
    o.windowStart = now;
    o.cpuStart = cpuNow;
    o.frames = 0;
}

// Draws one line from the current raster position; characters without a glyph are blanks.
static void DrawLine(const char* text) {
    for (const char* c = text; *c; ++c) {
        const uint8_t* bits = nullptr;
        for (int g = 0; g < kGlyphCount; ++g)
            if (kGlyphs[g].c == *c) bits = bitmaps[g];
        glBitmap(bits ? kGlyphWidth : 0, bits ? kGlyphHeight : 0, 0.0f, 0.0f,
                 static_cast<float>(kAdvance), 0.0f, bits);
    }
}

void DrawFpsOverlay(int width, int height) {
    if (width <= 0 || height <= 0) return;
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, width, 0.0, height, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
    glRasterPos2i(kMargin, kMargin + kLineHeight);
    DrawLine(fpsOverlay.rate);
    glRasterPos2i(kMargin, kMargin);
    DrawLine(fpsOverlay.cost);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}
