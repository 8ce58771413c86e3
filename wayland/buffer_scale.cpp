// The buffer size of a surface at its output's scale.
#include "wayland/buffer_scale.h"

// The side at scale120 / 120, rounded half away from zero; sides are positive.
static int ScaledSide(int logical, int scale120) {
    const long long unit = kFractionalScaleUnit;
    return static_cast<int>((logical * static_cast<long long>(scale120) + unit / 2) / unit);
}

BufferSize ChooseBufferSize(int logicalWidth, int logicalHeight, int scale120, int outputScale,
                            int hasViewport) {
    if (scale120 > 0 && hasViewport)
        return BufferSize{ScaledSide(logicalWidth, scale120), ScaledSide(logicalHeight, scale120),
                          1, 1};
    const int scale = outputScale > 0 ? outputScale : 1;
    return BufferSize{logicalWidth * scale, logicalHeight * scale, scale, 0};
}
