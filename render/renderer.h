// The scene renderer: one OpenGL 1.1 frame of the element table into the current context.
#pragma once

// Renderer state; only DrawScene changes it and nothing resets it.
struct Renderer {
    float spinAngle; // degrees, advanced by one on every drawn frame
};

extern Renderer renderer;

// Viewport, frustum and camera for a client area of width x height pixels. Leaves
// GL_MODELVIEW current. A width of zero (or less) keeps the previous viewport and projection.
void SetProjection(int width, int height);
// Clears and draws every element of the scene as the settings say, then glFinish.
void DrawScene();
// DrawScene clearing the colour buffer only: for a target whose depth and stencil buffers are
// forced on it, where clearing them costs as much as the colour clear and changes no pixel.
void DrawSceneColourOnly();
