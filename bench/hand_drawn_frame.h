// The frame of the default settings written out by hand, GL call for GL call, without the
// renderer: the floor that the renderer's own frame is measured against. The viewport,
// projection and camera are the renderer's (SetProjection), set once before the frames.
#pragma once

#include "render/gl.h"
#include "scene/scene.h"

// Clears `clearMask` and draws elements[0..count-1] as outlined squares with no spin, no
// culling and 5-pixel outlines (the default settings), then glFinish.
void DrawTableByHand(const Element* elements, int count, GLbitfield clearMask);
