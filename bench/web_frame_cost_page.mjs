// The benchmark's two pages in one: `?mode=page` times the web edition's frames, advance
// plus draw, at the settings of the query string; `?mode=floor` times the floor, the same
// frames' pixels drawn from triangle lists made before the clock starts, each frame one
// buffer upload and one plain drawArrays. Both draw the same frames of the animation, and
// every frame ends by reading a pixel back, so it is finished when its time is taken. The
// result also holds a hash of the last frame's pixels, which must be the same in both.
import * as model from '../web/model.mjs';
import {
  advanceSpin,
  createRenderer,
  drawScene,
  kVertexFloats,
  linkProgram,
  pointAttributes,
  renderer,
  setProjection,
  writeVertices,
} from '../web/renderer.mjs';

// The floor's frames: the vertices of every timed frame, worked out ahead, and a view of
// each, so its loop makes nothing.
function floorFrames(gl, m, settings, warmUp, frames) {
  const views = [];
  for (let f = 0; f < warmUp + frames; ++f) {
    model.advanceScene(m);
    advanceSpin();
    const n = writeVertices(m.elements, m.count, settings);
    if (f >= warmUp) views.push({ data: renderer.vertices.slice(0, n * kVertexFloats), vertices: n });
  }
  const program = linkProgram(gl);
  const buffer = gl.createBuffer();
  gl.useProgram(program);
  gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
  gl.bufferData(gl.ARRAY_BUFFER, views[0].data.byteLength, gl.DYNAMIC_DRAW);
  pointAttributes(gl);
  if (settings.culling) gl.enable(gl.CULL_FACE);
  return views;
}

function pixelHash(gl, width, height) {
  const pixels = new Uint8Array(width * height * 4);
  gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
  let hash = 2166136261;
  for (let i = 0; i < pixels.length; ++i) hash = Math.imul(hash ^ pixels[i], 16777619) >>> 0;
  return hash;
}

async function run() {
  const query = new URLSearchParams(location.search);
  const mode = query.get('mode');
  const warmUp = Number(query.get('warmup') || 50);
  const frames = Number(query.get('frames') || 200);
  const canvas = document.getElementById('veltrine');
  canvas.width = Math.round(canvas.clientWidth * devicePixelRatio);
  canvas.height = Math.round(canvas.clientHeight * devicePixelRatio);
  const gl = canvas.getContext('webgl', { alpha: false, antialias: false, depth: false });
  const text = document.getElementById('veltrine-wasm').textContent;
  const m = await model.loadModel(model.decodeBase64(text));
  for (const [name, value] of query) model.setOption(m, name, value);
  const settings = model.readSettings(m);
  if (!createRenderer(gl, settings.count)) throw new Error('no renderer');
  model.buildScene(m);
  setProjection(canvas.width, canvas.height);
  const pixel = new Uint8Array(4);
  let frame;
  if (mode === 'floor') {
    const views = floorFrames(gl, m, settings, warmUp, frames);
    // Started so that the timed frames are the views in order.
    let next = (frames - (warmUp % frames)) % frames;
    frame = () => {
      const view = views[next];
      next = (next + 1) % views.length;
      gl.clearColor(0, 0, 0, 0);
      gl.clear(gl.COLOR_BUFFER_BIT);
      gl.bufferSubData(gl.ARRAY_BUFFER, 0, view.data);
      gl.drawArrays(gl.TRIANGLES, 0, view.vertices);
    };
  } else {
    frame = () => {
      model.advanceScene(m);
      drawScene(m.elements, m.count, settings);
    };
  }
  // The floor's warm-up draws its timed frames; the page's draws the frames before them.
  let start = 0;
  for (let f = 0; f < warmUp + frames; ++f) {
    if (f === warmUp) start = performance.now();
    frame();
    gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
  }
  const ms = (performance.now() - start) / frames;
  const hash = pixelHash(gl, canvas.width, canvas.height);
  return { mode, width: canvas.width, height: canvas.height, count: m.count, ms, hash };
}

globalThis.benchResult = run();
