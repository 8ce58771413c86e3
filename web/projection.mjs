// The frustum's extent at the near plane for a client size, as the C++ renderer sets it:
// 4:3 and taller keep the horizontal extent ±1; wider clients keep a 4:3 view's vertical
// extent and widen, so the chain has the size of a 4:3 screen of the same height.

// The vertical half-extent of a 4:3 view; also the height ÷ width ratio of 4:3.
const kFourThirdsHalfHeight = 0.75;

// Writes left, right, bottom, top into `out` (an array of four); returns false, leaving it
// alone, for a size that has no ratio.
export function frustumExtent(width, height, out) {
  if (!(width > 0) || !(height > 0)) return false;
  const a = Math.fround(height / width);
  if (a >= kFourThirdsHalfHeight) {
    out[0] = -1;
    out[1] = 1;
    out[2] = -a;
    out[3] = a;
  } else {
    const right = (kFourThirdsHalfHeight * width) / height;
    out[0] = -right;
    out[1] = right;
    out[2] = -kFourThirdsHalfHeight;
    out[3] = kFourThirdsHalfHeight;
  }
  return true;
}
