// The scene renderer in WebGL: the projection, view, spin, outline and fill passes and
// culling of the C++ renderer. The vertices are worked out here, in clip space, and go to
// WebGL as one plain triangle list: a software rasteriser then spends its time on the
// pixels alone. WebGL has no wide lines, so each outline edge is a parallelogram of the
// outline's width in pixels, as OpenGL rasterises a wide line.
import { createMatrix, frustum, loadIdentity, rotate, scale, translate } from './matrix.mjs';
import { frustumExtent } from './projection.mjs';

// The camera and view of every frame; none of these is a setting.
const kFrustumNear = 5;
const kFrustumFar = 60;
const kCameraDistance = 40;
const kViewScale = 4;
const kViewTiltX = -45;
const kOutlineGrey = Math.fround(0.6);

// The element table's floats per element: x, y, z, halfSize, twist, red, green, blue,
// alpha (the order of Element's fields).
const kElementFloats = 9;
// Per vertex: x, y, z, w in clip space, then red, green, blue, alpha.
export const kVertexFloats = 8;
// An element's outline comes first, each edge as two triangles, then its filled square as
// two; later elements cover earlier ones.
const kOutlineVertices = 4 * 6;
const kFillVertices = 6;
const kMaxVerticesPerElement = kOutlineVertices + kFillVertices;

const kVertexShader = `
attribute vec4 position;
attribute vec4 colour;
varying vec4 fragmentColour;
void main() {
  fragmentColour = colour;
  gl_Position = position;
}`;

// Colours at full precision where there is one, so they round to the same 8 bits as the
// C++ renderer's.
const kFragmentShader = `
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
varying vec4 fragmentColour;
void main() {
  gl_FragColor = fragmentColour;
}`;

// Renderer state. spinAngle is 0 at start, advanced by one degree per drawn frame and never
// reset, as in the C++ renderer.
export const renderer = {
  spinAngle: 0,
  gl: null,
  program: null,
  buffer: null, // the vertex buffer, with room for `capacity` elements
  capacity: 0,
  vertices: new Float32Array(0), // what goes into `buffer` every frame
  upload: new Float32Array(0), // the part of `vertices` the last frame used
  view: createMatrix(), // projection, camera, view scale and tilt, set by setProjection
  transform: createMatrix(), // the view with the frame's spin
  corners: new Float64Array(16), // an element's four corners in clip space
  halfWidth: 1, // half the viewport, in pixels
  halfHeight: 1,
  extent: [0, 0, 0, 0],
};

function compileShader(gl, type, source) {
  const shader = gl.createShader(type);
  if (!shader) return null;
  gl.shaderSource(shader, source);
  gl.compileShader(shader);
  if (gl.getShaderParameter(shader, gl.COMPILE_STATUS)) return shader;
  gl.deleteShader(shader);
  return null;
}

// The program of a plain coloured triangle list: `position` and `colour` per vertex. The
// benchmark's floor page draws with it too.
export function linkProgram(gl) {
  const vertex = compileShader(gl, gl.VERTEX_SHADER, kVertexShader);
  const fragment = compileShader(gl, gl.FRAGMENT_SHADER, kFragmentShader);
  const program = vertex && fragment ? gl.createProgram() : null;
  if (program) {
    gl.attachShader(program, vertex);
    gl.attachShader(program, fragment);
    // Some WebGL implementations need attribute 0 to be an array.
    gl.bindAttribLocation(program, 0, 'position');
    gl.bindAttribLocation(program, 1, 'colour');
    gl.linkProgram(program);
  }
  if (vertex) gl.deleteShader(vertex);
  if (fragment) gl.deleteShader(fragment);
  if (program && gl.getProgramParameter(program, gl.LINK_STATUS)) return program;
  if (program) gl.deleteProgram(program);
  return null;
}

// Points the program's two attributes into the bound array buffer of vertices as
// writeVertices lays them out.
export function pointAttributes(gl) {
  const stride = kVertexFloats * 4;
  gl.enableVertexAttribArray(0);
  gl.vertexAttribPointer(0, 4, gl.FLOAT, false, stride, 0);
  gl.enableVertexAttribArray(1);
  gl.vertexAttribPointer(1, 4, gl.FLOAT, false, stride, 16);
}

// Sets up the program and a vertex buffer with room for `maxElements` elements. Returns
// true on success; on failure nothing is left behind.
export function createRenderer(gl, maxElements) {
  const program = linkProgram(gl);
  const buffer = program ? gl.createBuffer() : null;
  if (!buffer) {
    if (program) gl.deleteProgram(program);
    return false;
  }
  const floats = maxElements * kMaxVerticesPerElement * kVertexFloats;
  if (renderer.vertices.length !== floats) {
    renderer.vertices = new Float32Array(floats);
    renderer.upload = renderer.vertices.subarray(0, 0);
  }
  Object.assign(renderer, { gl, program, buffer, capacity: maxElements });
  gl.useProgram(program);
  gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
  gl.bufferData(gl.ARRAY_BUFFER, renderer.vertices.byteLength, gl.DYNAMIC_DRAW);
  pointAttributes(gl);
  return true;
}

// Viewport, frustum and camera for a client of width × height pixels. A size with no
// ratio keeps the previous ones.
export function setProjection(width, height) {
  const e = renderer.extent;
  if (!frustumExtent(width, height, e)) return;
  renderer.gl.viewport(0, 0, width, height);
  renderer.halfWidth = width / 2;
  renderer.halfHeight = height / 2;
  const m = renderer.view;
  loadIdentity(m);
  frustum(m, e[0], e[1], e[2], e[3], kFrustumNear, kFrustumFar);
  translate(m, 0, 0, -kCameraDistance);
  scale(m, kViewScale, kViewScale, kViewScale);
  rotate(m, kViewTiltX, 1, 0, 0);
}

// One degree per frame; at 360 it becomes 0, so the value 360 is never drawn.
export function advanceSpin() {
  renderer.spinAngle += 1;
  if (renderer.spinAngle >= 360) renderer.spinAngle = 0;
}

// Corner k of the element at `o` in the table, through `t`, into renderer.corners. The
// square stands on a corner: left, bottom, right, top, counter-clockwise; its corners are
// worked out in single precision, as the C++ renderer's.
function transformCorner(t, elements, o, k) {
  const h = elements[o + 3];
  const twist = elements[o + 4];
  const dx = k === 0 ? -h : k === 1 ? twist : k === 2 ? h : -twist;
  const dy = k === 0 ? -twist : k === 1 ? -h : k === 2 ? twist : h;
  const x = Math.fround(elements[o] + dx);
  const y = Math.fround(elements[o + 1] + dy);
  const z = elements[o + 2];
  const c = renderer.corners;
  for (let j = 0; j < 4; ++j) c[4 * k + j] = t[j] * x + t[4 + j] * y + t[8 + j] * z + t[12 + j];
}

function putVertex(out, v, x, y, z, w, red, green, blue, alpha) {
  out[v] = x;
  out[v + 1] = y;
  out[v + 2] = z;
  out[v + 3] = w;
  out[v + 4] = red;
  out[v + 5] = green;
  out[v + 6] = blue;
  out[v + 7] = alpha;
}

// The outline edge from corner a to corner b, at `v` in `out`; returns the index after it.
// As OpenGL widens a line: along the minor axis only, so its ends stay parallel to an axis.
// The offset's sign keeps the triangles counter-clockwise: outlines are never culled.
function putEdge(out, v, a, b, lineWidth) {
  const c = renderer.corners;
  const ax = c[4 * a] / c[4 * a + 3];
  const ay = c[4 * a + 1] / c[4 * a + 3];
  const az = c[4 * a + 2] / c[4 * a + 3];
  const bx = c[4 * b] / c[4 * b + 3];
  const by = c[4 * b + 1] / c[4 * b + 3];
  const bz = c[4 * b + 2] / c[4 * b + 3];
  const dx = (bx - ax) * renderer.halfWidth;
  const dy = (by - ay) * renderer.halfHeight;
  let mx = 0;
  let my = 1;
  if (Math.abs(dx) < Math.abs(dy)) {
    mx = 1;
    my = 0;
  }
  if (dx * my - dy * mx < 0) {
    mx = -mx;
    my = -my;
  }
  const ox = (0.5 * lineWidth * mx) / renderer.halfWidth;
  const oy = (0.5 * lineWidth * my) / renderer.halfHeight;
  const g = kOutlineGrey;
  putVertex(out, v, ax - ox, ay - oy, az, 1, g, g, g, 1);
  putVertex(out, v + 8, bx - ox, by - oy, bz, 1, g, g, g, 1);
  putVertex(out, v + 16, bx + ox, by + oy, bz, 1, g, g, g, 1);
  putVertex(out, v + 24, ax - ox, ay - oy, az, 1, g, g, g, 1);
  putVertex(out, v + 32, bx + ox, by + oy, bz, 1, g, g, g, 1);
  putVertex(out, v + 40, ax + ox, ay + oy, az, 1, g, g, g, 1);
  return v + 48;
}

function putCorner(out, v, k, elements, o) {
  const c = renderer.corners;
  const k4 = 4 * k;
  putVertex(out, v, c[k4], c[k4 + 1], c[k4 + 2], c[k4 + 3],
    elements[o + 5], elements[o + 6], elements[o + 7], elements[o + 8]);
  return v + kVertexFloats;
}

// Writes the triangles of the first `count` elements of the table `elements` (a
// Float32Array of the model's, at most the elements createRenderer made room for) into
// renderer.vertices, as the settings say: { wireframe, addedges, edgewidth, rotateX,
// rotateY, rotateZ }, with the current spin. Returns the number of vertices.
export function writeVertices(elements, count, s) {
  if (count <= 0 || count > renderer.capacity) return 0;
  const t = renderer.transform;
  t.set(renderer.view);
  if (s.rotateX || s.rotateY || s.rotateZ)
    rotate(t, renderer.spinAngle, s.rotateX ? 1 : 0, s.rotateY ? 1 : 0, s.rotateZ ? 1 : 0);
  const out = renderer.vertices;
  const outline = s.addedges || s.wireframe;
  let v = 0;
  for (let i = 0, o = 0; i < count; ++i, o += kElementFloats) {
    for (let k = 0; k < 4; ++k) transformCorner(t, elements, o, k);
    if (outline) for (let k = 0; k < 4; ++k) v = putEdge(out, v, k, (k + 1) & 3, s.edgewidth);
    if (s.wireframe) continue;
    v = putCorner(out, v, 0, elements, o);
    v = putCorner(out, v, 1, elements, o);
    v = putCorner(out, v, 2, elements, o);
    v = putCorner(out, v, 0, elements, o);
    v = putCorner(out, v, 2, elements, o);
    v = putCorner(out, v, 3, elements, o);
  }
  return v / kVertexFloats;
}

// The first `vertices` vertices of renderer.vertices; a new view only when their number
// changes, so a frame makes no garbage.
function uploadView(vertices) {
  if (renderer.upload.length !== vertices * kVertexFloats)
    renderer.upload = renderer.vertices.subarray(0, vertices * kVertexFloats);
  return renderer.upload;
}

// Advances the spin, clears, and draws the first `count` elements of `elements` as the
// settings say (writeVertices's, and `culling`).
export function drawScene(elements, count, s) {
  const gl = renderer.gl;
  advanceSpin();
  gl.clearColor(0, 0, 0, 0);
  gl.clear(gl.COLOR_BUFFER_BIT);
  if (s.culling) gl.enable(gl.CULL_FACE);
  else gl.disable(gl.CULL_FACE);
  const vertices = writeVertices(elements, count, s);
  if (!vertices) return;
  gl.bufferSubData(gl.ARRAY_BUFFER, 0, uploadView(vertices));
  gl.drawArrays(gl.TRIANGLES, 0, vertices);
}
