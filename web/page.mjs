// The page of the web edition: settings from the query string, a canvas filling the window
// at the device's pixel ratio, and the saver's frame timer on the display's refresh;
// `?frame=N` draws frame N, again at every new size, and stops. The page reports its state
// in `globalThis.veltrinePage`.
import {
  advanceScene,
  buildScene,
  decodeBase64,
  loadModel,
  readSettings,
  setOption,
} from './model.mjs';
import { createPace, frameDue, restartPace } from './pacing.mjs';
import { createRenderer, drawScene, renderer, setProjection } from './renderer.mjs';

// The largest N of `?frame=N`: the model's steps before it take a few seconds at count 300.
const kMaxFrame = 200000;
// The model's steps for `?frame=N` go in slices of this many milliseconds, one task each,
// so that the page answers input and the browser meanwhile.
const kSliceMs = 10;
// The times of the last frames drawn, for the tests of the pace.
const kFrameTimes = 256;

const page = {
  maxFrame: kMaxFrame,
  // then 'running'; with ?frame=N 'advancing' (the model's steps) and 'stopped';
  // 'lost' (the context while running) or 'failed'
  state: 'starting',
  frames: 0, // frames drawn
  refreshes: 0, // refreshes of the display seen while running
  frameTimes: new Float64Array(kFrameTimes), // frame k drawn at frameTimes[k % kFrameTimes]
  advanced: 0, // the model's steps so far towards ?frame=N
  builds: 0,
  width: 0,
  height: 0,
  settings: null,
};
globalThis.veltrinePage = page;

const canvas = document.getElementById('veltrine');
let model = null;
let gl = null;
let request = 0; // the pending requestAnimationFrame, 0 for none
const pace = createPace();
let frameOnly = 0;
const slices = new MessageChannel();

// `frame=N` with N in 1..kMaxFrame; anything else runs the animation.
function readFrame(query) {
  const text = query.get('frame');
  if (text === null || !/^[0-9]{1,8}$/.test(text)) return 0;
  const n = Number(text);
  return n >= 1 && n <= kMaxFrame ? n : 0;
}

// Every other parameter is offered to the model's settings, which take the names and
// ranges of the other editions and ignore what they do not know.
function takeSettings(query) {
  for (const [name, value] of query) if (name !== 'frame') setOption(model, name, value);
  return readSettings(model);
}

function drawn(now) {
  page.frameTimes[page.frames % kFrameTimes] = now;
  ++page.frames;
}

function drawFrame(now) {
  advanceScene(model);
  drawScene(model.elements, model.count, page.settings);
  drawn(now);
}

// A frame is drawn only at a refresh where the model advances; at the others the canvas
// keeps its picture.
function onRefresh(now) {
  request = 0;
  if (document.hidden || page.state !== 'running') return;
  ++page.refreshes;
  if (frameDue(pace, now, page.settings.delay)) drawFrame(now);
  request = requestAnimationFrame(onRefresh);
}

function startTimer() {
  if (request || document.hidden || page.state !== 'running' || !page.builds) return;
  restartPace(pace);
  request = requestAnimationFrame(onRefresh);
}

function stopTimer() {
  if (request) cancelAnimationFrame(request);
  request = 0;
}

// Frame N of the table the model holds after its steps, at the current size: the spin of
// the frames before it, then one more as drawing a frame does.
function drawStill() {
  renderer.spinAngle = (frameOnly - 1) % 360;
  drawScene(model.elements, model.count, page.settings);
  drawn(performance.now());
}

// One slice of the model's N - 1 steps before frame N; the last one also takes frame N's
// own step and draws it.
function advanceSlice() {
  const end = performance.now() + kSliceMs;
  const steps = frameOnly - 1;
  while (page.advanced < steps && performance.now() < end) {
    const stop = Math.min(steps, page.advanced + 256);
    for (; page.advanced < stop; ++page.advanced) advanceScene(model);
  }
  if (page.advanced < steps) {
    slices.port2.postMessage(0);
    return;
  }
  advanceScene(model);
  page.state = 'stopped';
  drawStill();
}

// A new size rebuilds the scene and sets the projection, as the saver does on WM_SIZE.
// Frame N does not depend on the size: the first size builds the scene and starts the
// model's steps, every later one draws the same table again.
function resize(width, height) {
  if (width === page.width && height === page.height) return;
  canvas.width = width;
  canvas.height = height;
  page.width = width;
  page.height = height;
  setProjection(width, height);
  if (frameOnly && page.builds) {
    if (page.state === 'stopped') drawStill();
    return;
  }
  buildScene(model);
  ++page.builds;
  if (frameOnly) {
    page.state = 'advancing';
    advanceSlice();
    return;
  }
  startTimer();
}

// The canvas's size in device pixels; called for every change of its size in CSS pixels
// and of the device's pixel ratio (a window moved to another screen).
function onResize() {
  resize(
    Math.round(canvas.clientWidth * devicePixelRatio),
    Math.round(canvas.clientHeight * devicePixelRatio),
  );
}

function watchPixelRatio() {
  const query = matchMedia(`(resolution: ${devicePixelRatio}dppx)`);
  query.addEventListener('change', () => {
    onResize();
    watchPixelRatio();
  }, { once: true });
}

function askFullScreen() {
  const root = document.documentElement;
  if (document.fullscreenElement || !root.requestFullscreen) return;
  root.requestFullscreen().catch(() => {});
}

function fail() {
  page.state = 'failed';
  stopTimer();
  document.getElementById('failure').hidden = false;
}

async function start() {
  gl = canvas.getContext('webgl', { alpha: false, antialias: false, depth: false });
  if (!gl || typeof WebAssembly !== 'object') return fail();
  const wasm = document.getElementById('veltrine-wasm');
  model = await loadModel(decodeBase64(wasm.textContent));
  const query = new URLSearchParams(location.search);
  frameOnly = readFrame(query);
  page.settings = takeSettings(query);
  if (!createRenderer(gl, page.settings.count)) return fail();
  page.state = frameOnly ? 'advancing' : 'running';
  slices.port1.onmessage = advanceSlice;

  document.addEventListener('visibilitychange', () => {
    if (document.hidden) stopTimer();
    else startTimer();
  });
  // A lost context stops the timer until the browser gives it back; frame N is drawn again.
  canvas.addEventListener('webglcontextlost', (event) => {
    event.preventDefault();
    if (page.state === 'running') page.state = 'lost';
    stopTimer();
  });
  canvas.addEventListener('webglcontextrestored', () => {
    if (!createRenderer(gl, page.settings.count)) return fail();
    setProjection(page.width, page.height);
    if (page.state === 'stopped') drawStill();
    if (page.state !== 'lost') return;
    page.state = 'running';
    startTimer();
  });
  addEventListener('click', askFullScreen);
  addEventListener('keydown', askFullScreen);
  new ResizeObserver(onResize).observe(canvas);
  watchPixelRatio();
}

start().catch(fail);
