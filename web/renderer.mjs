// The scene renderer in WebGL: the projection, view, spin, outline and fill passes and
// culling of the C++ renderer. WebGL has no wide lines, so each outline edge is a
// parallelogram of the outline's width in pixels, as OpenGL rasterises a wide line.
import { createMatrix, frustum, loadIdentity, rotate, scale, translate } from './matrix.mjs';
import { frustumExtent } from './projection.mjs';

// The camera and view of every frame; none of these is a setting.
const kFrustumNear = 5;
const kFrustumFar = 60;
const kCameraDistance = 40;
const kViewScale = 4;
const kViewTiltX = -45;
const kOutlineGrey = Math.fround(0.6);

// The fields of one Element in the model's table.
const kX = 0, kY = 1, kZ = 2, kHalfSize = 3, kTwist = 4, kRed = 5;

// A vertex: the start and end of its edge in scene coordinates, where along the edge it
// lies (0 start, 1 end), its side of the edge (-1 or +1; 0 for a filled square's corner,
// which then stands at `start`), and its colour.
const kFloatsPerVertex = 12;
const kVerticesPerOutline = 4 * 6;
const kVerticesPerFill = 6;
// The six vertices of an edge's two triangles: where along the edge, and on which side.
const kEdgeVertices = [0, -1, 1, -1, 1, 1, 0, -1, 1, 1, 0, 1];

const kVertexShader = `
attribute vec3 start;
attribute vec3 end;
attribute vec2 place;
attribute vec4 colour;
uniform mat4 transform;
uniform vec2 halfViewport;
uniform float halfWidth;
varying vec4 fragmentColour;
void main() {
  fragmentColour = colour;
  vec4 a = transform * vec4(start, 1.0);
  if (place.y == 0.0) {
    gl_Position = a;
    return;
  }
  vec4 b = transform * vec4(end, 1.0);
  vec2 pa = a.xy / a.w * halfViewport;
  vec2 pb = b.xy / b.w * halfViewport;
  vec2 d = pb - pa;
  // As OpenGL widens a line: along the minor axis only, so its ends stay parallel to an
  // axis. The offset's sign keeps the triangles counter-clockwise: outlines are never culled.
  vec2 minor = abs(d.x) >= abs(d.y) ? vec2(0.0, 1.0) : vec2(1.0, 0.0);
  if (d.x * minor.y - d.y * minor.x < 0.0) minor = -minor;
  vec2 p = mix(pa, pb, place.x) + place.y * halfWidth * minor;
  gl_Position = vec4(p / halfViewport, mix(a.z / a.w, b.z / b.w, place.x), 1.0);
}`;

const kFragmentShader = `
precision mediump float;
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
  buffer: null,
  vertices: new Float32Array(0),
  capacity: 0, // elements that `vertices` has room for
  upload: new Float32Array(0), // the part of `vertices` the last frame filled
  camera: createMatrix(), // projection × camera translation, set by setProjection
  transform: createMatrix(),
  transformFloats: new Float32Array(16),
  extent: [0, 0, 0, 0],
  locations: null,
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

function linkProgram(gl) {
  const vertex = compileShader(gl, gl.VERTEX_SHADER, kVertexShader);
  const fragment = compileShader(gl, gl.FRAGMENT_SHADER, kFragmentShader);
  const program = vertex && fragment ? gl.createProgram() : null;
  if (program) {
    gl.attachShader(program, vertex);
    gl.attachShader(program, fragment);
    gl.linkProgram(program);
  }
  if (vertex) gl.deleteShader(vertex);
  if (fragment) gl.deleteShader(fragment);
  if (program && gl.getProgramParameter(program, gl.LINK_STATUS)) return program;
  if (program) gl.deleteProgram(program);
  return null;
}

// Sets up the program and one vertex buffer with room for `maxElements` elements, outlines
// and fills. Returns true on success; on failure nothing is left behind.
export function createRenderer(gl, maxElements) {
  const program = linkProgram(gl);
  const buffer = program ? gl.createBuffer() : null;
  if (!buffer) {
    if (program) gl.deleteProgram(program);
    return false;
  }
  const vertexCount = maxElements * (kVerticesPerOutline + kVerticesPerFill);
  renderer.vertices = new Float32Array(vertexCount * kFloatsPerVertex);
  renderer.capacity = maxElements;
  renderer.upload = renderer.vertices.subarray(0, 0);
  gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
  gl.bufferData(gl.ARRAY_BUFFER, renderer.vertices.byteLength, gl.DYNAMIC_DRAW);
  gl.useProgram(program);
  const stride = kFloatsPerVertex * 4;
  const attributes = [['start', 3, 0], ['end', 3, 3], ['place', 2, 6], ['colour', 4, 8]];
  for (const [name, size, offset] of attributes) {
    const location = gl.getAttribLocation(program, name);
    gl.enableVertexAttribArray(location);
    gl.vertexAttribPointer(location, size, gl.FLOAT, false, stride, offset * 4);
  }
  renderer.locations = {
    transform: gl.getUniformLocation(program, 'transform'),
    halfViewport: gl.getUniformLocation(program, 'halfViewport'),
    halfWidth: gl.getUniformLocation(program, 'halfWidth'),
  };
  renderer.gl = gl;
  renderer.program = program;
  renderer.buffer = buffer;
  return true;
}

// Viewport, frustum and camera for a client of width × height pixels. A size with no
// ratio keeps the previous ones.
export function setProjection(width, height) {
  const gl = renderer.gl;
  const e = renderer.extent;
  if (!frustumExtent(width, height, e)) return;
  gl.viewport(0, 0, width, height);
  gl.uniform2f(renderer.locations.halfViewport, width / 2, height / 2);
  const m = renderer.camera;
  loadIdentity(m);
  frustum(m, e[0], e[1], e[2], e[3], kFrustumNear, kFrustumFar);
  translate(m, 0, 0, -kCameraDistance);
}

// One degree per frame; at 360 it becomes 0, so the value 360 is never drawn.
export function advanceSpin() {
  renderer.spinAngle += 1;
  if (renderer.spinAngle >= 360) renderer.spinAngle = 0;
}

function putVertex(v, at, sx, sy, ex, ey, z, along, side, red, green, blue, alpha) {
  const o = at * kFloatsPerVertex;
  v[o] = sx;
  v[o + 1] = sy;
  v[o + 2] = z;
  v[o + 3] = ex;
  v[o + 4] = ey;
  v[o + 5] = z;
  v[o + 6] = along;
  v[o + 7] = side;
  v[o + 8] = red;
  v[o + 9] = green;
  v[o + 10] = blue;
  v[o + 11] = alpha;
}

// The two triangles of one outline edge, in the outline's grey; returns the next vertex.
function putEdge(v, at, sx, sy, ex, ey, z) {
  for (let k = 0; k < kEdgeVertices.length; k += 2) {
    const along = kEdgeVertices[k], side = kEdgeVertices[k + 1];
    putVertex(v, at++, sx, sy, ex, ey, z, along, side, kOutlineGrey, kOutlineGrey, kOutlineGrey, 1);
  }
  return at;
}

function putCorner(v, at, x, y, z, red, green, blue, alpha) {
  putVertex(v, at, x, y, x, y, z, 0, 0, red, green, blue, alpha);
}

// Writes the vertices of elements[0..count-1]: per element its outline (if any) and then
// its filled square (unless wireframe), so later elements cover earlier ones, and a square
// covers the inner half of its own outline. Returns the number of vertices.
function fillVertices(elements, stride, count, outline, fill) {
  const v = renderer.vertices;
  let at = 0;
  for (let i = 0; i < count; ++i) {
    const b = i * stride;
    const x = elements[b + kX], y = elements[b + kY], z = elements[b + kZ];
    const h = elements[b + kHalfSize], t = elements[b + kTwist];
    // The square stands on a corner: left, bottom, right, top, counter-clockwise.
    const x1 = x - h, y1 = y - t;
    const x2 = x + t, y2 = y - h;
    const x3 = x + h, y3 = y + t;
    const x4 = x - t, y4 = y + h;
    if (outline) {
      at = putEdge(v, at, x1, y1, x2, y2, z);
      at = putEdge(v, at, x2, y2, x3, y3, z);
      at = putEdge(v, at, x3, y3, x4, y4, z);
      at = putEdge(v, at, x4, y4, x1, y1, z);
    }
    if (fill) {
      const red = elements[b + kRed], green = elements[b + kRed + 1];
      const blue = elements[b + kRed + 2], alpha = elements[b + kRed + 3];
      putCorner(v, at++, x1, y1, z, red, green, blue, alpha);
      putCorner(v, at++, x2, y2, z, red, green, blue, alpha);
      putCorner(v, at++, x3, y3, z, red, green, blue, alpha);
      putCorner(v, at++, x1, y1, z, red, green, blue, alpha);
      putCorner(v, at++, x3, y3, z, red, green, blue, alpha);
      putCorner(v, at++, x4, y4, z, red, green, blue, alpha);
    }
  }
  return at;
}

// Advances the spin, clears, and draws elements[0..count-1] (`stride` floats each) as the
// settings say: { wireframe, addedges, edgewidth, rotateX, rotateY, rotateZ, culling }.
export function drawScene(elements, stride, count, s) {
  const gl = renderer.gl;
  advanceSpin();
  const m = renderer.transform;
  m.set(renderer.camera);
  scale(m, kViewScale, kViewScale, kViewScale);
  rotate(m, kViewTiltX, 1, 0, 0);
  if (s.rotateX || s.rotateY || s.rotateZ)
    rotate(m, renderer.spinAngle, s.rotateX ? 1 : 0, s.rotateY ? 1 : 0, s.rotateZ ? 1 : 0);
  renderer.transformFloats.set(m);
  gl.uniformMatrix4fv(renderer.locations.transform, false, renderer.transformFloats);
  gl.uniform1f(renderer.locations.halfWidth, s.edgewidth / 2);

  gl.clearColor(0, 0, 0, 0);
  gl.clear(gl.COLOR_BUFFER_BIT);
  if (s.culling) gl.enable(gl.CULL_FACE);
  else gl.disable(gl.CULL_FACE);

  const n = Math.min(count, renderer.capacity);
  const used = fillVertices(elements, stride, n, s.addedges || s.wireframe, !s.wireframe);
  if (used === 0) return;
  // The view of the filled part changes only with the count or the settings, which a page
  // keeps; so a frame makes no new one.
  if (renderer.upload.length !== used * kFloatsPerVertex)
    renderer.upload = renderer.vertices.subarray(0, used * kFloatsPerVertex);
  gl.bufferSubData(gl.ARRAY_BUFFER, 0, renderer.upload);
  gl.drawArrays(gl.TRIANGLES, 0, used);
}
