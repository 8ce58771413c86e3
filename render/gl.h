// How the renderer, the saver and everything built on them include OpenGL 1.1, instead of
// <GL/gl.h>: Windows' <GL/gl.h> needs the calling-convention macros that <windows.h> would
// bring, so they are given here without that header.
#pragma once

#if defined(_WIN32) && !defined(APIENTRY)
#define APIENTRY __stdcall
#define WINGDIAPI __declspec(dllimport)
#define VELTRINE_DEFINED_GL_MACROS
#endif
#include <GL/gl.h>
#ifdef VELTRINE_DEFINED_GL_MACROS
#undef APIENTRY
#undef WINGDIAPI
#undef VELTRINE_DEFINED_GL_MACROS
#endif
