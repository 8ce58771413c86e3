// 4x4 matrices in OpenGL's column-major order, composed as the fixed-function matrix stack
// does: each operation multiplies the matrix on the right, in place, with no garbage.

const scratch = new Float64Array(16);
const operand = new Float64Array(16);

export function createMatrix() {
  const m = new Float64Array(16);
  loadIdentity(m);
  return m;
}

export function loadIdentity(m) {
  m.fill(0);
  m[0] = m[5] = m[10] = m[15] = 1;
}

// m = m × operand
function multiplyOperand(m) {
  for (let col = 0; col < 4; ++col) {
    for (let row = 0; row < 4; ++row) {
      let sum = 0;
      for (let k = 0; k < 4; ++k) sum += m[k * 4 + row] * operand[col * 4 + k];
      scratch[col * 4 + row] = sum;
    }
  }
  m.set(scratch);
}

// As glFrustum.
export function frustum(m, left, right, bottom, top, near, far) {
  operand.fill(0);
  operand[0] = (2 * near) / (right - left);
  operand[5] = (2 * near) / (top - bottom);
  operand[8] = (right + left) / (right - left);
  operand[9] = (top + bottom) / (top - bottom);
  operand[10] = -(far + near) / (far - near);
  operand[11] = -1;
  operand[14] = -(2 * far * near) / (far - near);
  multiplyOperand(m);
}

// m = m × (the identity with x, y and z at the indices i, j and k).
function multiplyPlaced(m, i, j, k, x, y, z) {
  loadIdentity(operand);
  operand[i] = x;
  operand[j] = y;
  operand[k] = z;
  multiplyOperand(m);
}

export function translate(m, x, y, z) {
  multiplyPlaced(m, 12, 13, 14, x, y, z);
}

export function scale(m, x, y, z) {
  multiplyPlaced(m, 0, 5, 10, x, y, z);
}

// As glRotatef: `degrees` about the axis (x, y, z), which need not have unit length.
// (Math.hypot would make garbage: the renderer rotates in every frame.)
export function rotate(m, degrees, x, y, z) {
  const length = Math.sqrt(x * x + y * y + z * z);
  if (length === 0) return;
  x /= length;
  y /= length;
  z /= length;
  const radians = (degrees * Math.PI) / 180;
  const c = Math.cos(radians);
  const s = Math.sin(radians);
  const t = 1 - c;
  loadIdentity(operand);
  operand[0] = x * x * t + c;
  operand[1] = y * x * t + z * s;
  operand[2] = x * z * t - y * s;
  operand[4] = x * y * t - z * s;
  operand[5] = y * y * t + c;
  operand[6] = y * z * t + x * s;
  operand[8] = x * z * t + y * s;
  operand[9] = y * z * t - x * s;
  operand[10] = z * z * t + c;
  multiplyOperand(m);
}
