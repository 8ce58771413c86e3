// Writing a frame from an RGBA buffer as a PNG picture.
#pragma once

#include <cstdint>

// Writes the width x height RGBA pixels, whose rows run bottom to top as OpenGL leaves them,
// to `path` as an 8-bit RGB PNG with the top row first; alpha is dropped, as a screen shows
// it. The picture is written under a temporary name in the same folder and renamed when it is
// complete, so a failed write leaves neither a partial picture nor the temporary file.
// Returns non-zero on success; on failure errno says why, where the system said.
int WritePng(const char* path, const uint8_t* pixels, int width, int height);
