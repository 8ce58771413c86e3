// The WebAssembly module inlined in the built page, driven through the page's own model
// module: its element tables against the native veltrine-trace's, float for float, and its
// settings from query-string texts, bad ones included, and the settings table against
// veltrine-render's usage line.
// Usage: node model_test.mjs --page PAGE --native VELTRINE-TRACE --render VELTRINE-RENDER
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { parseArgs } from 'node:util';
import {
  advanceScene,
  buildScene,
  getOption,
  kClamped,
  kRefused,
  kStored,
  kUnknown,
  loadModel,
  readSettingsTable,
  setOption,
} from '../../web/model.mjs';

const { values: args } = parseArgs({
  options: { page: { type: 'string' }, native: { type: 'string' }, render: { type: 'string' } },
});

// The module as the page holds it, in its base64 script element.
function pageWasm() {
  const html = readFileSync(args.page, 'utf8');
  const m = /<script id="veltrine-wasm" type="application\/octet-stream">([^<]*)<\/script>/.exec(html);
  assert.ok(m, 'the page holds no WebAssembly module');
  return Buffer.from(m[1], 'base64');
}
const wasm = pageWasm();

// The native trace's nine element floats per line, as single-precision floats.
function nativeTables(options) {
  const r = spawnSync(args.native, options, { maxBuffer: 1 << 30 });
  assert.equal(r.status, 0, r.stderr.toString());
  return r.stdout
    .toString()
    .trimEnd()
    .split('\n')
    .map((line) => line.split(' ').slice(6).map((f) => Math.fround(Number(f))));
}

const kRuns = [
  { count: 40, frames: 1500, rebuildAt: [] },
  { count: 300, frames: 400, rebuildAt: [10, 11, 250] },
];

for (const run of kRuns) {
  test(`element tables, count ${run.count}, ${run.frames} frames, rebuilds ${run.rebuildAt}`, async () => {
    const options = ['--count', String(run.count), '--frames', String(run.frames)];
    if (run.rebuildAt.length) options.push('--rebuild-at', run.rebuildAt.join(','));
    const expected = nativeTables(options);
    const model = await loadModel(wasm);
    assert.equal(setOption(model, 'count', String(run.count)), kStored);
    let line = 0, differing = 0;
    for (let frame = 0; frame < run.frames; ++frame) {
      if (frame === 0 || run.rebuildAt.includes(frame)) buildScene(model);
      else advanceScene(model);
      assert.equal(model.count, run.count);
      for (let i = 0; i < model.count; ++i, ++line) {
        const e = model.elements.subarray(i * model.elementFloats, (i + 1) * model.elementFloats);
        for (let k = 0; k < model.elementFloats; ++k)
          if (!Object.is(e[k], expected[line][k])) ++differing;
      }
    }
    console.log(`count ${run.count}: ${line} elements, ${differing} differing floats`);
    assert.equal(line, expected.length);
    assert.equal(differing, 0);
  });
}

const kDefaults = {
  count: 40, delay: 15, edgewidth: 5, wireframe: 0, addedges: 1,
  'rotate-x': 0, 'rotate-y': 0, 'rotate-z': 0, culling: 0,
};

// [option, text, the model's answer, the setting afterwards]
const kTexts = [
  ['count', '100', kStored, 100],
  ['count', '+100', kStored, 100],
  ['count', '4', kClamped, 5],
  ['count', '-7', kClamped, 5],
  ['count', '301', kClamped, 300],
  ['count', '99999999999999999999999', kClamped, 300],
  ['count', '', kRefused, 40],
  ['count', 'abc', kRefused, 40],
  ['count', '12abc', kRefused, 40],
  ['count', '1e3', kRefused, 40],
  ['count', ' 100', kRefused, 40],
  ['count', '100 ', kRefused, 40],
  ['count', '1.5', kRefused, 40],
  ['count', '-', kRefused, 40],
  ['count', '\uff14\uff10', kRefused, 40],
  ['count', '1'.repeat(5000), kRefused, 40],
  ['count', '100\u0000', kRefused, 40],
  ['count', 'yes', kRefused, 40],
  ['delay', '0', kClamped, 1],
  ['delay', '20', kStored, 20],
  ['delay', '5000', kClamped, 1000],
  ['edgewidth', '0', kClamped, 1],
  ['edgewidth', '101', kClamped, 100],
  ['edgewidth', 'on', kRefused, 5],
  ['wireframe', '1', kStored, 1],
  ['wireframe', '2', kClamped, 1],
  ['wireframe', '-1', kClamped, 0],
  ['wireframe', 'maybe', kRefused, 0],
  ['wireframe', '', kStored, 1],
  ['addedges', '', kStored, 1],
  ['addedges', '0', kStored, 0],
  ['rotate-x', '1', kStored, 1],
  ['rotate-y', '1', kStored, 1],
  ['rotate-z', '1', kStored, 1],
  ['culling', '1', kStored, 1],
  // The words for a switch, in any case.
  ['wireframe', 'yes', kStored, 1],
  ['wireframe', 'TRUE', kStored, 1],
  ['wireframe', 'On', kStored, 1],
  ['addedges', 'no', kStored, 0],
  ['addedges', 'False', kStored, 0],
  ['addedges', 'OFF', kStored, 0],
  ['culling', 'y', kRefused, 0],
  ['culling', 'yes ', kRefused, 0],
];

test('settings start at their defaults', async () => {
  const model = await loadModel(wasm);
  for (const [name, value] of Object.entries(kDefaults)) assert.equal(getOption(model, name), value, name);
});

test('settings from query-string texts: clamped into range, or left alone, and said which', async () => {
  for (const [name, text, stored, value] of kTexts) {
    const model = await loadModel(wasm);
    assert.equal(setOption(model, name, text), stored, `${name}=${text.slice(0, 20)}`);
    assert.equal(getOption(model, name), value, `${name}=${text.slice(0, 20)}`);
    for (const [other, otherValue] of Object.entries(kDefaults))
      if (other !== name) assert.equal(getOption(model, other), otherValue, `${other} after ${name}`);
  }
});

test('names that are no setting change nothing', async () => {
  const model = await loadModel(wasm);
  for (const name of ['Count', 'objrotX', 'backfaceculling', 'rendertobitmap', 'frame', '', 'count\u0000x'])
    assert.equal(setOption(model, name, '1'), kUnknown, name);
  assert.equal(getOption(model, 'objrotX'), -1);
  for (const [name, value] of Object.entries(kDefaults)) assert.equal(getOption(model, name), value, name);
});

// The table the page's settings panel is built from is the C++ one: the ten settings, and
// for those a command line offers, the names and ranges of veltrine-render's usage line.
test('the settings table comes from the model', async () => {
  const model = await loadModel(wasm);
  const table = readSettingsTable(model);
  assert.equal(table.length, 10);
  const usage = spawnSync(args.render, ['--help'], { encoding: 'utf8' });
  const words = table.filter((s) => s.option).map((s) =>
    (s.isSwitch ? `[--[no-]${s.option}]` : `[--${s.option} ${s.low}..${s.high}]`));
  assert.ok(`${usage.stdout}${usage.stderr}`.includes(words.join(' ')), words.join(' '));
  for (const s of table) {
    if (s.option) assert.equal(getOption(model, s.option), s.defaultValue, s.option);
    assert.ok(s.label.length > 0 && s.low < s.high && s.defaultValue >= s.low && s.defaultValue <= s.high, s.name);
  }
  assert.deepEqual(table.filter((s) => !s.option).map((s) => s.name), ['rendertobitmap']);
});
