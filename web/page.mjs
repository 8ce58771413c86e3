// The page of the web edition: settings from the query string or, without one, those it
// remembers, and a settings panel that changes them; a canvas filling the window at the
// device's pixel ratio, and the saver's frame timer on the display's refresh; `?frame=N`
// draws frame N, again at every new size, and stops. Where the system asks for reduced
// motion the page draws one frame and waits to be asked. The page reports its state in
// `globalThis.veltrinePage`.
import {
  advanceScene,
  buildScene,
  decodeBase64,
  kClamped,
  kRefused,
  loadModel,
  readSettings,
  readSettingsTable,
  setOption,
  settingValue,
} from './model.mjs';
import { createPace, frameDue, restartPace } from './pacing.mjs';
import { createRenderer, drawScene, renderer, setProjection } from './renderer.mjs';
import { noteFor, settingsQuery } from './setting_texts.mjs';
import {
  buildPanel,
  closePanel,
  inPanel,
  openPanel,
  panelOpen,
  showNotes,
  showValues,
  togglePanel,
} from './settings_panel.mjs';

// The largest N of `?frame=N`: the model's steps before it take a few seconds at count 300.
const kMaxFrame = 200000;
// The model's steps for `?frame=N` go in slices of this many milliseconds, one task each,
// so that the page answers input and the browser meanwhile.
const kSliceMs = 10;
// The times of the last frames drawn, for the tests of the pace.
const kFrameTimes = 256;
// The pointer hides over the animation after this long without motion.
const kPointerIdleMs = 1000;
// Where the page remembers the settings a visitor chose, as a query string.
const kStorageKey = 'veltrine-settings';

const page = {
  maxFrame: kMaxFrame,
  // then 'running'; with ?frame=N 'advancing' (the model's steps) and 'stopped'; with
  // reduced motion 'still' until asked to run; 'lost' (the context while running) or 'failed'
  state: 'starting',
  frames: 0, // frames drawn
  refreshes: 0, // refreshes of the display seen while running
  frameTimes: new Float64Array(kFrameTimes), // frame k drawn at frameTimes[k % kFrameTimes]
  advanced: 0, // the model's steps so far towards ?frame=N
  builds: 0,
  width: 0, // the canvas, in device pixels
  height: 0,
  bufferWidth: 0, // its drawing buffer, smaller where the browser caps its size
  bufferHeight: 0,
  settings: null,
  notes: [], // what became of values the page could not take as given
  modelAt: 0, // when the model was ready, in performance.now()'s time
};
globalThis.veltrinePage = page;

const canvas = document.getElementById('veltrine');
let model = null;
let table = []; // the settings table, from the model
let gl = null;
let request = 0; // the pending requestAnimationFrame, 0 for none
const pace = createPace();
let frameOnly = 0;
const slices = new MessageChannel();
let slicing = 0; // a slice of the model's steps is queued

// `frame=N` with N in 1..kMaxFrame; anything else runs the animation.
function readFrame(query) {
  const text = query.get('frame');
  if (text === null || !/^[0-9]{1,8}$/.test(text)) return 0;
  const n = Number(text);
  return n >= 1 && n <= kMaxFrame ? n : 0;
}

// The value in force of every entry of the table.
function settingValues() {
  return table.map((entry, k) => settingValue(model, k));
}

function note(text) {
  page.notes.push(text);
  console.warn(`VeltrineW32: ${text}`);
}

// Every parameter but `frame` is offered to the model's settings, which take the names,
// ranges and texts of the other editions. What they could not take as given is noted, and
// for a setting the panel opens to show it; a name that is no setting is only noted.
function takeSettings(query, from) {
  let shown = 0;
  for (const [name, text] of query) {
    if (name === 'frame') continue;
    const answer = setOption(model, name, text);
    const k = table.findIndex((entry) => entry.option === name);
    const entry = k >= 0 ? table[k] : null;
    const said = noteFor(name, text, entry, answer, entry ? settingValue(model, k) : 0);
    if (!said) continue;
    note(from ? `${said} (${from})` : said);
    if (answer === kRefused || answer === kClamped) shown = 1;
  }
  return shown;
}

// The settings the visitor chose last, as a query string; null for none or where the
// browser keeps no storage for the page.
function recall() {
  try {
    return localStorage.getItem(kStorageKey);
  } catch {
    return null;
  }
}

// The settings in force go into the address, so that a link keeps them, and into storage.
function remember() {
  const query = settingsQuery(table, settingValues(), frameOnly);
  try {
    history.replaceState(history.state, '', `${location.pathname}${query ? `?${query}` : ''}${location.hash}`);
  } catch {
    // An address the browser will not rewrite (some file: URLs) keeps the old query.
  }
  try {
    localStorage.setItem(kStorageKey, settingsQuery(table, settingValues(), 0));
  } catch {
    // No storage, or full: the address still holds the settings.
  }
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
  slicing = page.advanced < steps ? 1 : 0;
  if (slicing) {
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
  setBufferProjection();
  if (frameOnly && page.builds) {
    if (page.state === 'stopped') drawStill();
    return;
  }
  rebuild();
}

// The drawing buffer is the canvas's size unless the browser caps it (a canvas of 8192²
// gets 5760²); the picture fills the buffer, which the browser stretches over the canvas.
function setBufferProjection() {
  page.bufferWidth = gl.drawingBufferWidth;
  page.bufferHeight = gl.drawingBufferHeight;
  setProjection(page.bufferWidth, page.bufferHeight);
}

// A new scene for the current count, drawn as the page's state asks: frame N after the
// model's steps again, one frame while still, or the running animation.
function rebuild() {
  buildScene(model);
  ++page.builds;
  if (frameOnly) {
    page.advanced = 0;
    page.state = 'advancing';
    if (!slicing) advanceSlice(); // else the queued slice starts the steps over
    return;
  }
  if (page.state === 'still') drawFrame(performance.now());
  startTimer();
}

// After the settings changed: the panel, the address and storage follow, and a new count
// builds a new scene.
function settingsChanged() {
  const count = page.settings.count;
  page.settings = readSettings(model);
  showValues(settingValues());
  showNotes(page.notes);
  remember();
  if (!page.builds) return;
  if (page.settings.count !== count) rebuild();
  else if (page.state === 'stopped') drawStill();
  else if (page.state === 'still') drawAgain();
}

// The frame on the screen once more, as the settings now draw it.
function drawAgain() {
  renderer.spinAngle -= 1;
  drawScene(model.elements, model.count, page.settings);
}

// The text the visitor gave entry k in the panel.
function onPanelChange(k, text) {
  const entry = table[k];
  const answer = setOption(model, entry.option, text);
  page.notes = page.notes.filter((n) => !n.startsWith(`${entry.option}=`));
  const said = noteFor(entry.option, text, entry, answer, settingValue(model, k));
  if (said) note(said);
  settingsChanged();
}

function onDefaults() {
  for (const entry of table) if (entry.option) setOption(model, entry.option, String(entry.defaultValue));
  page.notes = [];
  settingsChanged();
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

// Reduced motion leaves the first frame on the screen until the visitor starts the motion.
function startMotion() {
  if (page.state !== 'still') return;
  document.getElementById('still').hidden = true;
  page.state = 'running';
  startTimer();
}

// The pointer shows while it moves and hides over the animation a moment after.
let pointerTimer = 0;
function onPointerMove() {
  document.documentElement.classList.remove('idle');
  clearTimeout(pointerTimer);
  pointerTimer = setTimeout(() => document.documentElement.classList.add('idle'), kPointerIdleMs);
}

// S opens and closes the settings, Escape closes them, Space starts a still animation, and
// any other key asks for full screen. Keys typed into the panel's fields are theirs, as are
// the other keys in the panel, the keys that press a button and those that move the focus.
function onKey(event) {
  if (event.ctrlKey || event.altKey || event.metaKey) return;
  if (event.key === 'Escape' && panelOpen()) return closePanel();
  const target = event.target;
  if (target instanceof HTMLInputElement && target.type !== 'checkbox') return;
  if (target instanceof HTMLButtonElement && (event.key === 'Enter' || event.key === ' ')) return;
  if (event.key === 's' || event.key === 'S') {
    event.preventDefault();
    return togglePanel();
  }
  if (inPanel(target)) return;
  if (event.key === ' ' && page.state === 'still') {
    event.preventDefault();
    return startMotion();
  }
  if (event.key === 'Tab' || event.key === 'Shift') return;
  askFullScreen();
}

function fail() {
  page.state = 'failed';
  stopTimer();
  document.getElementById('failure').hidden = false;
}

// The longest wait for the first paint, where the browser does not tell of it.
const kFirstPaintMs = 1000;

// Resolves once the browser has put the page's first contentful paint on the screen; at
// once where it paints nothing (a hidden tab).
function afterFirstPaint() {
  return new Promise((resolve) => {
    const painted = () => performance.getEntriesByName('first-contentful-paint').length > 0;
    if (document.hidden || painted() || !PerformanceObserver.supportedEntryTypes?.includes('paint'))
      return resolve();
    const observer = new PerformanceObserver(() => {
      if (!painted()) return;
      observer.disconnect();
      resolve();
    });
    observer.observe({ type: 'paint' });
    setTimeout(() => {
      observer.disconnect();
      resolve();
    }, kFirstPaintMs);
  });
}

async function start() {
  const query = new URLSearchParams(location.search);
  frameOnly = readFrame(query);
  // A still for ?frame=N shows nothing but the frame.
  if (frameOnly) {
    document.getElementById('hint').hidden = true;
    document.documentElement.classList.add('idle');
  } else onPointerMove();
  gl = canvas.getContext('webgl', { alpha: false, antialias: false, depth: false });
  if (!gl || typeof WebAssembly !== 'object') return fail();
  // The hint goes to the screen before the model's module is compiled.
  if (!frameOnly) await afterFirstPaint();
  const wasm = document.getElementById('veltrine-wasm');
  model = await loadModel(decodeBase64(wasm.textContent));
  page.modelAt = performance.now();
  table = readSettingsTable(model);
  // A link's settings are whole: only a page opened without a query takes those remembered.
  const remembered = location.search.length > 1 ? null : recall();
  let shown = remembered === null
    ? takeSettings(query, '')
    : takeSettings(new URLSearchParams(remembered), 'remembered');
  const frameText = query.get('frame');
  if (frameText !== null && !frameOnly) {
    note(`frame=${frameText}: no frame of 1..${kMaxFrame}; the animation runs`);
    shown = 1;
  }
  page.settings = readSettings(model);
  const countEntry = table.find((entry) => entry.option === 'count');
  if (!createRenderer(gl, countEntry.high)) return fail();
  buildPanel(table, onPanelChange, onDefaults);
  showValues(settingValues());
  showNotes(page.notes);
  if (shown) openPanel();
  const still = !frameOnly && matchMedia('(prefers-reduced-motion: reduce)').matches;
  page.state = frameOnly ? 'advancing' : still ? 'still' : 'running';
  document.getElementById('still').hidden = !still;
  document.getElementById('play').addEventListener('click', startMotion);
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
    if (!createRenderer(gl, countEntry.high)) return fail();
    setBufferProjection();
    if (page.state === 'stopped') drawStill();
    if (page.state === 'still' && page.frames) drawAgain();
    if (page.state !== 'lost') return;
    page.state = 'running';
    startTimer();
  });
  canvas.addEventListener('click', askFullScreen);
  addEventListener('keydown', onKey);
  addEventListener('pointermove', onPointerMove);
  new ResizeObserver(onResize).observe(canvas);
  watchPixelRatio();
}

start().catch(fail);
