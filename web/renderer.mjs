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

// The static part of the geometry, the same for every element: per vertex the corners at
// the start and end of its edge (0 left, 1 bottom, 2 right, 3 top), where along the edge it
// lies (0 start, 1 end), and its side of the edge (-1 or +1; 0 for a corner of the filled
// square, which stands at its start corner). An element's outline comes first, each edge
// as two triangles, then its filled square as two.
const kFloatsPerVertex = 4;
const kOutlineVertices = 4 * 6;
const kFillVertices = 6;
function elementGeometry() {
  const v = [];
  for (let k = 0; k < 4; ++k)
    for (const [along, side] of [[0, -1], [1, -1], [1, 1], [0, -1], [1, 1], [0, 1]])
      v.push(k, (k + 1) % 4, along, side);
  for (const k of [0, 1, 2, 0, 2, 3]) v.push(k, k, 0, 0);
  return new Float32Array(v);
}

// The element table goes to WebGL as it is, one instance per element: x, y, z, halfSize,
// then twist, then red, green, blue, alpha (the order of Element's fields).
const kElementBytes = 9 * 4;

const kVertexShader = `
attribute vec2 corners;
attribute vec2 place;
attribute vec4 centre;
attribute float twist;
attribute vec4 colour;
uniform mat4 view; // projection, camera, view scale and tilt
uniform vec3 spinAxis; // (0, 0, 0) for no spin
uniform float spinAngle; // degrees
uniform vec2 halfViewport;
uniform float lineWidth;
uniform vec4 outlineColour;
varying vec4 fragmentColour;

// The square stands on a corner: left, bottom, right, top, counter-clockwise.
vec4 corner(float k) {
  float h = centre.w;
  vec2 d = k < 0.5 ? vec2(-h, -twist) : k < 1.5 ? vec2(twist, -h)
         : k < 2.5 ? vec2(h, twist) : vec2(-twist, h);
  return vec4(centre.xy + d, centre.z, 1.0);
}

// As glRotatef: about the axis through the scene's origin, counter-clockwise.
mat4 spin() {
  if (spinAxis == vec3(0.0)) return mat4(1.0);
  vec3 u = normalize(spinAxis);
  float c = cos(radians(spinAngle));
  float s = sin(radians(spinAngle));
  float t = 1.0 - c;
  return mat4(u.x * u.x * t + c, u.y * u.x * t + u.z * s, u.x * u.z * t - u.y * s, 0.0,
              u.x * u.y * t - u.z * s, u.y * u.y * t + c, u.y * u.z * t + u.x * s, 0.0,
              u.x * u.z * t + u.y * s, u.y * u.z * t - u.x * s, u.z * u.z * t + c, 0.0,
              0.0, 0.0, 0.0, 1.0);
}

void main() {
  mat4 transform = view * spin();
  vec4 a = transform * corner(corners.x);
  if (place.y == 0.0) {
    fragmentColour = colour;
    gl_Position = a;
    return;
  }
  fragmentColour = outlineColour;
  vec4 b = transform * corner(corners.y);
  vec2 pa = a.xy / a.w * halfViewport;
  vec2 pb = b.xy / b.w * halfViewport;
  vec2 d = pb - pa;
  // As OpenGL widens a line: along the minor axis only, so its ends stay parallel to an
  // axis. The offset's sign keeps the triangles counter-clockwise: outlines are never culled.
  vec2 minor = abs(d.x) >= abs(d.y) ? vec2(0.0, 1.0) : vec2(1.0, 0.0);
  if (d.x * minor.y - d.y * minor.x < 0.0) minor = -minor;
  vec2 p = mix(pa, pb, place.x) + place.y * 0.5 * lineWidth * minor;
  gl_Position = vec4(p / halfViewport, mix(a.z / a.w, b.z / b.w, place.x), 1.0);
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
  instancing: null, // ANGLE_instanced_arrays
  program: null,
  geometry: null, // the buffer of elementGeometry()
  elements: null, // the buffer the element table goes into every frame
  capacity: 0, // elements that `elements` has room for
  view: createMatrix(), // projection, camera, view scale and tilt, set by setProjection
  viewFloats: new Float32Array(16),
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
    // Some WebGL implementations need attribute 0 to advance per vertex.
    gl.bindAttribLocation(program, 0, 'corners');
    gl.linkProgram(program);
  }
  if (vertex) gl.deleteShader(vertex);
  if (fragment) gl.deleteShader(fragment);
  if (program && gl.getProgramParameter(program, gl.LINK_STATUS)) return program;
  if (program) gl.deleteProgram(program);
  return null;
}

// Points the attribute `name` at `size` floats, `offset` bytes into each `stride`; with
// `divisor` 1 it advances once per element instead of once per vertex.
function pointAttribute(name, size, stride, offset, divisor) {
  const gl = renderer.gl;
  const location = gl.getAttribLocation(renderer.program, name);
  gl.enableVertexAttribArray(location);
  gl.vertexAttribPointer(location, size, gl.FLOAT, false, stride, offset);
  renderer.instancing.vertexAttribDivisorANGLE(location, divisor);
}

// Sets up the program and the two buffers, one with room for `maxElements` elements.
// Returns true on success; on failure nothing is left behind.
export function createRenderer(gl, maxElements) {
  const instancing = gl.getExtension('ANGLE_instanced_arrays');
  const program = instancing ? linkProgram(gl) : null;
  const geometry = program ? gl.createBuffer() : null;
  const elements = geometry ? gl.createBuffer() : null;
  if (!elements) {
    if (geometry) gl.deleteBuffer(geometry);
    if (program) gl.deleteProgram(program);
    return false;
  }
  Object.assign(renderer, { gl, instancing, program, geometry, elements, capacity: maxElements });
  gl.useProgram(program);
  gl.bindBuffer(gl.ARRAY_BUFFER, geometry);
  gl.bufferData(gl.ARRAY_BUFFER, elementGeometry(), gl.STATIC_DRAW);
  pointAttribute('corners', 2, kFloatsPerVertex * 4, 0, 0);
  pointAttribute('place', 2, kFloatsPerVertex * 4, 8, 0);
  gl.bindBuffer(gl.ARRAY_BUFFER, elements);
  gl.bufferData(gl.ARRAY_BUFFER, maxElements * kElementBytes, gl.DYNAMIC_DRAW);
  pointAttribute('centre', 4, kElementBytes, 0, 1);
  pointAttribute('twist', 1, kElementBytes, 16, 1);
  pointAttribute('colour', 4, kElementBytes, 20, 1);
  renderer.locations = {};
  for (const name of ['view', 'spinAxis', 'spinAngle', 'halfViewport', 'lineWidth'])
    renderer.locations[name] = gl.getUniformLocation(program, name);
  gl.uniform4f(gl.getUniformLocation(program, 'outlineColour'), kOutlineGrey, kOutlineGrey, kOutlineGrey, 1);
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
  const m = renderer.view;
  loadIdentity(m);
  frustum(m, e[0], e[1], e[2], e[3], kFrustumNear, kFrustumFar);
  translate(m, 0, 0, -kCameraDistance);
  scale(m, kViewScale, kViewScale, kViewScale);
  rotate(m, kViewTiltX, 1, 0, 0);
  renderer.viewFloats.set(m);
  gl.uniformMatrix4fv(renderer.locations.view, false, renderer.viewFloats);
}

// One degree per frame; at 360 it becomes 0, so the value 360 is never drawn.
export function advanceSpin() {
  renderer.spinAngle += 1;
  if (renderer.spinAngle >= 360) renderer.spinAngle = 0;
}

// Advances the spin, clears, and draws the first `count` elements of the table `elements`
// (a Float32Array of the model's, at most the elements createRenderer made room for) as
// the settings say: { wireframe, addedges, edgewidth,
// rotateX, rotateY, rotateZ, culling }. Each element's outline comes before its filled
// square, and later elements cover earlier ones.
export function drawScene(elements, count, s) {
  const gl = renderer.gl;
  advanceSpin();
  // Only small integers go to WebGL here, so a frame makes no new number objects.
  const l = renderer.locations;
  gl.uniform3f(l.spinAxis, s.rotateX ? 1 : 0, s.rotateY ? 1 : 0, s.rotateZ ? 1 : 0);
  gl.uniform1f(l.spinAngle, renderer.spinAngle);
  gl.uniform1f(l.lineWidth, s.edgewidth);

  gl.clearColor(0, 0, 0, 0);
  gl.clear(gl.COLOR_BUFFER_BIT);
  if (s.culling) gl.enable(gl.CULL_FACE);
  else gl.disable(gl.CULL_FACE);

  if (count <= 0 || count > renderer.capacity) return;
  const outline = s.addedges || s.wireframe;
  const first = outline ? 0 : kOutlineVertices;
  const last = s.wireframe ? kOutlineVertices : kOutlineVertices + kFillVertices;
  gl.bufferSubData(gl.ARRAY_BUFFER, 0, elements);
  renderer.instancing.drawArraysInstancedANGLE(gl.TRIANGLES, first, last - first, count);
}
