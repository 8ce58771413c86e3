// The floors' check against the renderer: two read-backs of one size and a comparison.
#include "bench/picture_check.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "bench/hand_drawn_frame.h"
#include "render/renderer.h"
#include "scene/scene.h"

// Rows of width * 4 bytes are a multiple of any pack alignment, so they come back packed.
static int ReadFrame(int width, int height, uint8_t* pixels) {
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // An error still pending from an earlier GL call, such as one made while drawing, also counts
    // as a failed read.
    return glGetError() == GL_NO_ERROR;
}

PictureCheck CompareWithRenderer(int width, int height, GLbitfield clearMask) {
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    uint8_t* byHand = static_cast<uint8_t*>(std::malloc(bytes));
    uint8_t* rendered = byHand ? static_cast<uint8_t*>(std::malloc(bytes)) : nullptr;
    // Covers both allocations, as rendered stays null when byHand is; freeing a null byHand does
    // nothing.
    if (!rendered) {
        std::free(byHand);
        return PictureCheck::kNoMemory;
    }
    // Drawn before SetProjection below, so that a projection the caller set up differently shows
    // as a difference instead of being overwritten first.
    DrawTableByHand(scene.elements, scene.count, clearMask);
    int read = ReadFrame(width, height, byHand);
    SetProjection(width, height);
    DrawScene();
    // ReadFrame stands left of && so that it runs even if the first read failed, while read keeps
    // that failure.
    read = ReadFrame(width, height, rendered) && read;
    // The buffers come uninitialised from malloc, so they are compared only once both reads
    // succeeded.
    const int same = read && std::memcmp(byHand, rendered, bytes) == 0;
    std::free(rendered);
    std::free(byHand);
    if (!read) return PictureCheck::kUnreadable;
    return same ? PictureCheck::kSame : PictureCheck::kDiffers;
}

const char* DescribePictureCheck(PictureCheck check) {
    switch (check) {
    case PictureCheck::kSame: return "the frame is the renderer's";
    case PictureCheck::kDiffers: return "the frame differs from the renderer's";
    case PictureCheck::kUnreadable: return "cannot read the frame back";
    case PictureCheck::kNoMemory: return "no memory to compare the frame with the renderer's";
    }
    return "";
}
