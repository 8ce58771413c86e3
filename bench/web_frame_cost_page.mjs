// The benchmark page: `?mode=draw` times advance plus draw of the web edition's frames at
// the settings of the query string; `?mode=clear` times clearing the same canvas alone.
// Every frame ends by reading a pixel back, so it is finished when its time is taken.
import * as model from '../web/model.mjs';
import { createRenderer, drawScene, setProjection } from '../web/renderer.mjs';

async function run() {
  const query = new URLSearchParams(location.search);
  const mode = query.get('mode');
  const warmUp = Number(query.get('warmup') || 100);
  const frames = Number(query.get('frames') || 500);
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
  const frame =
    mode === 'clear'
      ? () => {
          gl.clearColor(0, 0, 0, 0);
          gl.clear(gl.COLOR_BUFFER_BIT);
        }
      : () => {
          model.advanceScene(m);
          drawScene(m.elements, m.count, settings);
        };
  let start = 0;
  for (let f = 0; f < warmUp + frames; ++f) {
    if (f === warmUp) start = performance.now();
    frame();
    gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
  }
  const ms = (performance.now() - start) / frames;
  return { mode, width: canvas.width, height: canvas.height, count: m.count, ms };
}

globalThis.benchResult = run();
