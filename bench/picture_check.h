// Whether a floor program draws veltrine's picture: its frame and the renderer's, read back
// from the same target and compared pixel for pixel.
#pragma once

#include "render/gl.h"

enum class PictureCheck { kSame, kDiffers, kUnreadable, kNoMemory };

// Draws the scene by hand with the viewport and projection in effect, as the floor's frames
// will, then the renderer's frame of the same scene with its own projection for width x
// height, reading each back from the current context's drawing buffer; compares the two
// (kUnreadable when OpenGL refused a read-back). Leaves the renderer's projection in effect.
PictureCheck CompareWithRenderer(int width, int height, GLbitfield clearMask);
// What a check that failed found, for a message: "the frame differs from the renderer's"...
const char* DescribePictureCheck(PictureCheck check);
