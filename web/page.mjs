// The page of the web edition: settings from the query string, a canvas filling the window
// at the device's pixel ratio, and the saver's frame timer; `?frame=N` draws frame N and
// stops. The page reports its state in `globalThis.veltrinePage`.
import {
  advanceScene,
  buildScene,
  decodeBase64,
  loadModel,
  readSettings,
  setOption,
} from './model.mjs';
import { advanceSpin, createRenderer, drawScene, setProjection } from './renderer.mjs';

// As veltrine-render's --frame.
const kMaxFrame = 10000000;

const page = {
  state: 'starting', // then 'running', 'stopped' (after ?frame=N), 'lost' (the context) or 'failed'
  frames: 0, // frames drawn
  builds: 0,
  width: 0,
  height: 0,
  settings: null,
};
globalThis.veltrinePage = page;

const canvas = document.getElementById('veltrine');
let model = null;
let gl = null;
let timer = 0;
// When the next frame is due, in performance.now() milliseconds; a typed array holds it
// without a new number object for every frame.
const due = new Float64Array(1);
let frameOnly = 0;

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

function drawFrame() {
  advanceScene(model);
  drawScene(model.elements, model.count, page.settings);
  ++page.frames;
}

// The saver's timer: one frame per `delay` milliseconds; a late frame moves the timer on
// instead of bringing a burst of frames after it.
function tick() {
  timer = 0;
  if (document.hidden || page.state !== 'running') return;
  const now = performance.now();
  if (now >= due[0]) {
    drawFrame();
    due[0] += page.settings.delay;
    if (due[0] < now) due[0] = now;
  }
  timer = setTimeout(tick, Math.max(0, Math.ceil(due[0] - performance.now())));
}

function startTimer() {
  if (timer || document.hidden || page.state !== 'running' || !page.builds) return;
  due[0] = performance.now();
  tick();
}

function stopTimer() {
  if (timer) clearTimeout(timer);
  timer = 0;
}

// A new size rebuilds the scene and sets the projection, as the saver does on WM_SIZE.
function resize(width, height) {
  if (page.state === 'stopped' || (width === page.width && height === page.height)) return;
  canvas.width = width;
  canvas.height = height;
  page.width = width;
  page.height = height;
  buildScene(model);
  setProjection(width, height);
  ++page.builds;
  if (frameOnly) {
    for (let f = 1; f < frameOnly; ++f) {
      advanceScene(model);
      advanceSpin();
    }
    drawFrame();
    page.state = 'stopped';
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
  page.state = 'running';

  document.addEventListener('visibilitychange', () => {
    if (document.hidden) stopTimer();
    else startTimer();
  });
  // A lost context stops the timer until the browser gives it back.
  canvas.addEventListener('webglcontextlost', (event) => {
    event.preventDefault();
    if (page.state === 'running') page.state = 'lost';
    stopTimer();
  });
  canvas.addEventListener('webglcontextrestored', () => {
    if (page.state !== 'lost') return;
    if (!createRenderer(gl, page.settings.count)) return fail();
    setProjection(page.width, page.height);
    page.state = 'running';
    startTimer();
  });
  addEventListener('click', askFullScreen);
  addEventListener('keydown', askFullScreen);
  new ResizeObserver(onResize).observe(canvas);
  watchPixelRatio();
}

start().catch(fail);
