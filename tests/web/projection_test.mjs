// The renderer's projection rule and matrix stack, as plain functions under node.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createMatrix, frustum, rotate, scale, translate } from '../../web/matrix.mjs';
import { frustumExtent } from '../../web/projection.mjs';

// [width, height, left, right, bottom, top]
const kExtents = [
  [640, 480, -1, 1, -0.75, 0.75],
  [400, 300, -1, 1, -0.75, 0.75],
  [480, 640, -1, 1, -Math.fround(640 / 480), Math.fround(640 / 480)],
  [1000, 1000, -1, 1, -1, 1],
  [1280, 1024, -1, 1, -0.8, 0.8].map(Math.fround),
  [1920, 1080, -4 / 3, 4 / 3, -0.75, 0.75],
  [2560, 1080, -0.75 * 2560 / 1080, 0.75 * 2560 / 1080, -0.75, 0.75],
  [3840, 1080, -8 / 3, 8 / 3, -0.75, 0.75],
];

test('the frustum: 4:3 and taller keep ±1 across, wider ones a 4:3 height', () => {
  for (const [width, height, ...expected] of kExtents) {
    const e = [0, 0, 0, 0];
    assert.ok(frustumExtent(width, height, e));
    for (let k = 0; k < 4; ++k) assert.ok(Math.abs(e[k] - expected[k]) < 1e-12, `${width}x${height}: ${e}`);
    // Square pixels: the extent has the client's ratio.
    const ratio = (e[1] - e[0]) / (e[3] - e[2]);
    assert.ok(Math.abs(ratio / (width / height) - 1) < 1e-6, `${width}x${height}: ${e}`);
  }
});

test('a size with no ratio keeps the previous frustum', () => {
  for (const [width, height] of [[0, 480], [640, 0], [-640, 480], [640, -480], [0, 0], [NaN, 1]]) {
    const e = [1, 2, 3, 4];
    assert.equal(frustumExtent(width, height, e), false);
    assert.deepEqual(e, [1, 2, 3, 4]);
  }
});

function apply(m, x, y, z) {
  const out = [0, 0, 0, 0];
  for (let row = 0; row < 4; ++row)
    out[row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row];
  return out;
}

function assertNear(actual, expected, what) {
  for (let k = 0; k < expected.length; ++k)
    assert.ok(Math.abs(actual[k] - expected[k]) < 1e-12, `${what}: ${actual} is not ${expected}`);
}

test('matrices compose as the OpenGL matrix stack: each operation on the right', () => {
  const m = createMatrix();
  translate(m, 0, 0, -40);
  scale(m, 4, 4, 4);
  assertNear(apply(m, 1, 2, 3), [4, 8, -28, 1], 'translate then scale');
  const r = createMatrix();
  rotate(r, 90, 0, 0, 1);
  assertNear(apply(r, 1, 0, 0), [0, 1, 0, 1], 'a quarter turn about z');
  const unnormalised = createMatrix();
  rotate(unnormalised, 30, 2, 2, 2);
  const normalised = createMatrix();
  rotate(normalised, 30, 1, 1, 1);
  assertNear(unnormalised, normalised, 'the axis needs no unit length');
  // About the diagonal, a third of a turn carries x onto y.
  const third = createMatrix();
  rotate(third, 120, 1, 1, 1);
  assertNear(apply(third, 1, 0, 0), [0, 1, 0, 1], 'a third of a turn about (1, 1, 1)');
});

test('the frustum maps its near and far corners onto the corners of clip space', () => {
  const m = createMatrix();
  frustum(m, -2, 2, -0.75, 0.75, 5, 60);
  const near = apply(m, -2, -0.75, -5);
  assertNear(near.map((v) => v / near[3]), [-1, -1, -1, 1], 'near corner');
  const far = apply(m, 2 * 12, 0.75 * 12, -60);
  assertNear(far.map((v) => v / far[3]), [1, 1, 1, 1], 'far corner');
});
