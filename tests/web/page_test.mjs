// The built page in headless chromium: settings from the query string, bad ones included
// and reported, and the boolean words; the settings panel, the address and storage it
// writes; the hint, the pointer that hides, reduced motion, the landmark and the first
// paint before the model; a drawing buffer smaller than the canvas; the frame timer's pace on the display's refresh, with no catching up after a stall or
// while hidden; the model's steps before the largest ?frame=N; resizes and the device's
// pixel ratio; full screen on a click or key; no garbage from a frame; the page without
// JavaScript or WebGL; the tab's icon.
// Usage: node page_test.mjs --page PAGE --favicon FAVICON
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, before, test } from 'node:test';
import { parseArgs } from 'node:util';
import { kSlackMs } from '../../web/pacing.mjs';
import { fileUrl, launchBrowser, openPage } from './browser.mjs';
import { decodePng } from './png.mjs';

const { values: args } = parseArgs({
  options: { page: { type: 'string' }, favicon: { type: 'string' } },
});

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  if (browser) await browser.close();
});

// Opens the page with `query` and waits until it has drawn `frames` frames.
async function open(query, { width = 400, height = 300, scale = 1, frames = 1, media = [] } = {}) {
  const page = await openPage(browser, fileUrl(args.page, query), { width, height, scale, media });
  await page.waitFor(`veltrinePage.frames >= ${frames} || veltrinePage.state === 'stopped' || veltrinePage.state === 'failed'`, 60000);
  return page;
}

function litPixels(png) {
  const { rgb } = decodePng(png);
  let lit = 0;
  for (let p = 0; p < rgb.length; p += 3) if (rgb[p] || rgb[p + 1] || rgb[p + 2]) ++lit;
  return lit;
}

const kDefaults = {
  count: 40, delay: 15, edgewidth: 5, wireframe: false, addedges: true,
  rotateX: false, rotateY: false, rotateZ: false, culling: false,
};

// [query, the settings that differ from the defaults, the page's state, the values the page
// reports (each note begins with its name=value), whether the panel opens to show them]
const kQueries = [
  ['', {}, 'running', [], false],
  ['count=100&rotate-x=1&wireframe=1&delay=20', { count: 100, rotateX: true, wireframe: true, delay: 20 }, 'running', [], false],
  ['count=3&delay=0&edgewidth=1000&culling=7', { count: 5, delay: 1, edgewidth: 100, culling: true }, 'running',
    ['count=3', 'delay=0', 'edgewidth=1000', 'culling=7'], true],
  ['count=abc&delay=&wireframe=maybe&edgewidth=2.5&rotate-y=-1&bogus=1', {}, 'running',
    ['count=abc', 'delay=', 'wireframe=maybe', 'edgewidth=2.5', 'rotate-y=-1', 'bogus=1'], true],
  ['count=50&count=301', { count: 300 }, 'running', ['count=301'], true],
  ['%63ount=60&rotate%2Dz=1&addedges=0', { count: 60, rotateZ: true, addedges: false }, 'running', [], false],
  ['count=%00', {}, 'running', ['count=\u0000'], true],
  ['bogus=1&utm_source=mail', {}, 'running', ['bogus=1', 'utm_source=mail'], false],
  // A switch named alone is on, as on the command lines.
  ['wireframe&culling=', { wireframe: true, culling: true }, 'running', [], false],
  ['frame=0', {}, 'running', ['frame=0'], true],
  ['frame=200001', {}, 'running', ['frame=200001'], true],
  ['frame=10000000', {}, 'running', ['frame=10000000'], true],
  ['frame=-3', {}, 'running', ['frame=-3'], true],
  ['frame=12&count=20', { count: 20 }, 'stopped', [], false],
];

// What the page reports: its notes, the panel's list of them, and whether the panel shows.
async function reports(page) {
  return page.evaluate(`({
    notes: veltrinePage.notes,
    listed: [...document.querySelectorAll('#settings-notes li')].map((li) => li.textContent),
    open: !document.getElementById('settings').hidden,
  })`);
}

// The page's console warnings, gathered from now on.
function watchWarnings(page) {
  const warnings = [];
  browser.on((m) => {
    if (m.sessionId === page.sessionId && m.method === 'Runtime.consoleAPICalled' && m.params.type === 'warning')
      warnings.push(m.params.args.map((a) => a.value).join(' '));
  });
  return warnings;
}

test('settings and ?frame from the query string; bad values are reported and never break the page', async () => {
  for (const [query, changed, state, reported, opens] of kQueries) {
    const page = await open(query, { frames: 2 });
    try {
      assert.equal(await page.evaluate('veltrinePage.state'), state, query);
      assert.deepEqual(await page.evaluate('veltrinePage.settings'), { ...kDefaults, ...changed }, query);
      const { notes, listed, open } = await reports(page);
      assert.deepEqual(notes.map((n) => n.slice(0, n.indexOf(':'))), reported, query);
      assert.deepEqual(listed, notes, query);
      assert.equal(open, opens, query);
      assert.ok(litPixels(await page.screenshot()) > 500, `${query}: nothing drawn`);
      assert.deepEqual(page.errors, [], query);
      assert.deepEqual(page.requests.filter((url) => !url.startsWith('file:')), [], query);
    } catch (error) {
      error.message = `?${query}: ${error.message}`;
      throw error;
    } finally {
      await page.close();
    }
  }
});

// A note says what the page made of the value, in the panel and on the console.
test('a value the page cannot take is reported in the panel and on the console', async () => {
  const page = await openPage(browser, 'about:blank', { width: 400, height: 300 });
  const warnings = watchWarnings(page);
  await page.send('Page.navigate', { url: fileUrl(args.page, 'wireframe=maybe&count=3&count=x') });
  await page.waitFor(`globalThis.veltrinePage?.frames >= 1`);
  const { listed } = await reports(page);
  assert.deepEqual(listed, [
    'wireframe=maybe: not yes/no, true/false, on/off or 1/0; off is kept',
    'count=3: outside 5..300; 5 is used',
    'count=x: not a whole number; 5 is kept',
  ]);
  assert.deepEqual(warnings, listed.map((note) => `VeltrineW32: ${note}`));
  await page.close();
});

// [the words a visitor types for a switch, on or off]
const kSwitchWords = [
  ['yes', true], ['YES', true], ['true', true], ['True', true], ['on', true], ['ON', true], ['1', true],
  ['no', false], ['No', false], ['false', false], ['FALSE', false], ['off', false], ['Off', false], ['0', false],
];

// culling starts off and addedges on, so every word changes one of them.
test('a switch takes yes/no, true/false, on/off and 1/0 in any case', async () => {
  for (const [word, on] of kSwitchWords) {
    const page = await open(`culling=${word}&addedges=${word}`);
    const settings = await page.evaluate('veltrinePage.settings');
    assert.deepEqual([settings.culling, settings.addedges], [on, on], word);
    assert.deepEqual((await reports(page)).notes, [], word);
    await page.close();
  }
});

async function pressKey(page, key, code) {
  for (const type of ['keyDown', 'keyUp'])
    await page.send('Input.dispatchKeyEvent', { type, key, code, text: type === 'keyDown' && key.length === 1 ? key : undefined });
}

// The panel's state: shown or not, the values its fields show, the address and storage.
async function panelState(page) {
  return page.evaluate(`({
    open: !document.getElementById('settings').hidden,
    fields: Object.fromEntries([...document.querySelectorAll('#settings-rows input')].map((i) =>
      [i.name, i.type === 'checkbox' ? i.checked : Number(i.value)])),
    search: location.search,
    stored: localStorage.getItem('veltrine-settings'),
    notes: [...document.querySelectorAll('#settings-notes li')].map((li) => li.textContent),
  })`);
}

// Gives the panel's field `name` the text `value`, as typing it and leaving the field does.
async function enter(page, name, value) {
  await page.evaluate(`(() => {
    const input = document.querySelector('#settings-rows input[name="${name}"]');
    input.focus();
    input.value = ${JSON.stringify(value)};
    input.dispatchEvent(new Event('change', { bubbles: true }));
    return true;
  })()`);
}

const kPanelDefaults = {
  wireframe: false, addedges: true, edgewidth: 5, 'rotate-x': false, 'rotate-y': false,
  'rotate-z': false, culling: false, rendertobitmap: false, delay: 15, count: 40,
};

test('the settings panel: S opens it, a change takes effect and goes into the address and storage', async () => {
  const page = await open('');
  try {
    assert.equal((await panelState(page)).open, false);
    await pressKey(page, 's', 'KeyS');
    let state = await panelState(page);
    assert.equal(state.open, true);
    assert.deepEqual(state.fields, kPanelDefaults);
    assert.equal(await page.evaluate('document.activeElement.name'), 'wireframe');
    assert.equal(await page.evaluate(`document.querySelector('input[name=rendertobitmap]').disabled`), true);
    assert.equal(await page.evaluate(`document.fullscreenElement`), null, 'S asked for full screen');

    // A switch by its key, as the focus stands on it.
    await pressKey(page, ' ', 'Space');
    await page.waitFor('veltrinePage.settings.wireframe');
    state = await panelState(page);
    assert.deepEqual([state.search, state.stored], ['?wireframe=1', 'wireframe=1']);

    // A new count builds a new scene, which the next frames draw.
    const builds = await page.evaluate('veltrinePage.builds');
    await enter(page, 'count', '100');
    assert.deepEqual(await page.evaluate('[veltrinePage.settings.count, veltrinePage.builds]'), [100, builds + 1]);
    const frames = await page.evaluate('veltrinePage.frames');
    await page.waitFor(`veltrinePage.frames > ${frames + 2}`);
    state = await panelState(page);
    assert.deepEqual([state.search, state.stored], ['?wireframe=1&count=100', 'wireframe=1&count=100']);

    // Out of range, and no number: the panel says so and shows what is in force.
    await enter(page, 'count', '3');
    state = await panelState(page);
    assert.equal(state.fields.count, 5);
    assert.deepEqual(state.notes, ['count=3: outside 5..300; 5 is used']);
    await enter(page, 'delay', '');
    state = await panelState(page);
    assert.equal(state.fields.delay, 15);
    assert.deepEqual(state.notes, ['count=3: outside 5..300; 5 is used', 'delay=: not a whole number; 15 is kept']);
    assert.equal(state.search, '?wireframe=1&count=5');

    // Escape closes the panel; the button opens it again.
    await pressKey(page, 'Escape', 'Escape');
    assert.equal((await panelState(page)).open, false);
    await page.evaluate(`document.getElementById('settings-button').click(), true`);
    assert.equal((await panelState(page)).open, true);
    assert.deepEqual(page.errors, []);
  } finally {
    await page.close();
  }

  // Without a query the page takes the remembered settings; a link's settings are whole.
  const plain = await open('');
  const link = await open('edgewidth=3');
  try {
    assert.deepEqual(await plain.evaluate('[veltrinePage.settings.wireframe, veltrinePage.settings.count]'), [true, 5]);
    assert.deepEqual((await panelState(plain)).fields, { ...kPanelDefaults, wireframe: true, count: 5 });
    assert.deepEqual(await link.evaluate('veltrinePage.settings'), { ...kDefaults, edgewidth: 3 });
    // Defaults, from the panel, clear the address and storage.
    await plain.evaluate(`document.getElementById('settings-defaults').click(), true`);
    const state = await panelState(plain);
    assert.deepEqual([state.fields, state.search, state.stored, state.notes], [kPanelDefaults, '', '', []]);
    assert.deepEqual(await plain.evaluate('veltrinePage.settings'), kDefaults);
  } finally {
    await plain.evaluate('localStorage.clear(), true');
    await plain.close();
    await link.close();
  }
});

test('?frame=N with the panel: a new count takes the model steps again to frame N', async () => {
  const page = await open('frame=30');
  try {
    await pressKey(page, 's', 'KeyS');
    await enter(page, 'count', '60');
    await page.waitFor(`veltrinePage.state === 'stopped' && veltrinePage.frames === 2`);
    assert.deepEqual(await page.evaluate('[veltrinePage.advanced, veltrinePage.builds]'), [29, 2]);
    assert.equal((await panelState(page)).search, '?frame=30&count=60');
  } finally {
    await page.evaluate('localStorage.clear(), true');
    await page.close();
  }
});

test('a hint shows at once, before the model, and fades out; a still of ?frame=N has none', async () => {
  const page = await open('');
  const hint = () => page.evaluate(`(() => {
    const h = document.getElementById('hint');
    const style = getComputedStyle(h);
    return [h.hidden, h.textContent, style.visibility, Number(style.opacity)];
  })()`);
  const [hidden, text] = await hint();
  assert.deepEqual([hidden, text], [false, 'Click for full screen, S for settings']);
  // The first contentful paint, which the text makes before the model is there.
  const [paint, modelAt] = await page.evaluate(
    `[performance.getEntriesByName('first-contentful-paint')[0]?.startTime, veltrinePage.modelAt]`);
  assert.ok(paint > 0, 'no first contentful paint');
  assert.ok(paint < modelAt, `first paint at ${paint} ms, the model at ${modelAt} ms`);
  await page.waitFor(`getComputedStyle(document.getElementById('hint')).visibility === 'hidden'`, 10000);
  assert.equal((await hint())[3], 0);
  await page.close();
  const still = await open('frame=5');
  assert.equal(await still.evaluate(`getComputedStyle(document.getElementById('hint')).display`), 'none');
  assert.equal(await still.evaluate(`getComputedStyle(document.getElementById('settings-button')).opacity`), '0');
  await still.close();
});

test('the pointer hides over the animation a second after it stops moving', async () => {
  const page = await open('');
  const cursor = () => page.evaluate(`getComputedStyle(document.getElementById('veltrine')).cursor`);
  await page.waitFor(`getComputedStyle(document.getElementById('veltrine')).cursor === 'none'`, 5000);
  for (const [x, y] of [[100, 100], [140, 120]]) {
    await page.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
    const moved = performance.now();
    assert.notEqual(await cursor(), 'none', 'hidden while it moves');
    assert.equal(await page.evaluate(`document.documentElement.classList.contains('idle')`), false, 'button hidden');
    await page.waitFor(`getComputedStyle(document.getElementById('veltrine')).cursor === 'none'`, 5000);
    assert.ok(performance.now() - moved >= 900, `hidden after ${performance.now() - moved} ms`);
  }
  await page.close();
});

test('with reduced motion the page draws one frame and says how to start the motion', async () => {
  const reduce = [{ name: 'prefers-reduced-motion', value: 'reduce' }];
  for (const start of ['key', 'button']) {
    const page = await open('', { media: reduce });
    await sleep(300);
    assert.deepEqual(await page.evaluate('[veltrinePage.state, veltrinePage.frames]'), ['still', 1]);
    assert.match(await page.evaluate(`document.getElementById('still').innerText`), /reduced motion.*Start the animation or press Space/s);
    assert.ok(litPixels(await page.screenshot()) > 500, 'nothing drawn');
    if (start === 'key') await pressKey(page, ' ', 'Space');
    else await page.evaluate(`document.getElementById('play').click(), true`);
    await page.waitFor('veltrinePage.frames > 5');
    assert.equal(await page.evaluate('veltrinePage.state'), 'running');
    assert.equal(await page.evaluate(`document.getElementById('still').hidden`), true);
    assert.deepEqual(page.errors, []);
    await page.close();
  }
  // ?frame=N is a still already.
  const page = await open('frame=7', { media: reduce });
  assert.equal(await page.evaluate('veltrinePage.state'), 'stopped');
  await page.close();
});

// Everything the page shows is inside its main landmark, and the canvas has a text.
test('the page is one main landmark, and the canvas says what it shows', async () => {
  const page = await open('');
  const [outside, role, label] = await page.evaluate(`(() => {
    const canvas = document.querySelector('main > canvas#veltrine');
    const outside = [...document.body.children].filter((e) => e.tagName !== 'MAIN' && e.tagName !== 'SCRIPT');
    return [outside.map((e) => e.tagName), canvas?.getAttribute('role'), canvas?.getAttribute('aria-label')];
  })()`);
  assert.deepEqual(outside, []);
  assert.equal(role, 'img');
  assert.match(label, /animation/);
  await page.close();
});

// Above the browser's largest drawing buffer, the picture fills the smaller buffer: the
// viewport is the buffer's, and the picture stands where it stands at a small size.
test('a drawing buffer smaller than the canvas is drawn whole', async () => {
  const frame = 'frame=60&count=60';
  const small = await open(frame, { width: 256, height: 256 });
  const big = await open(frame, { width: 2048, height: 2048, scale: 4 });
  try {
    const sizes = await big.evaluate(`(() => {
      const gl = document.getElementById('veltrine').getContext('webgl');
      return [veltrinePage.width, veltrinePage.height, gl.drawingBufferWidth, gl.drawingBufferHeight,
        Array.from(gl.getParameter(gl.VIEWPORT)), veltrinePage.bufferWidth, veltrinePage.bufferHeight];
    })()`);
    const [width, height, bufferWidth, bufferHeight, viewport, pageWidth, pageHeight] = sizes;
    console.log(`a canvas of ${width}x${height} has a drawing buffer of ${bufferWidth}x${bufferHeight}`);
    assert.deepEqual([width, height], [8192, 8192]);
    assert.ok(bufferWidth < width && bufferHeight < height, 'the buffer is not capped: the test proves nothing');
    assert.deepEqual(viewport, [0, 0, bufferWidth, bufferHeight]);
    assert.deepEqual([pageWidth, pageHeight], [bufferWidth, bufferHeight]);
    // The lit box of the picture, as shares of the window, in both.
    const box = async (page, cssSize) => {
      const { data } = await page.send('Page.captureScreenshot', {
        format: 'png', clip: { x: 0, y: 0, width: cssSize, height: cssSize, scale: 256 / cssSize },
      });
      const { width: w, height: h, rgb } = decodePng(Buffer.from(data, 'base64'));
      let [left, right, top, bottom] = [w, -1, h, -1];
      for (let y = 0; y < h; ++y)
        for (let x = 0; x < w; ++x) {
          const p = 3 * (y * w + x);
          if (!(rgb[p] || rgb[p + 1] || rgb[p + 2])) continue;
          [left, right, top, bottom] = [Math.min(left, x), Math.max(right, x), Math.min(top, y), Math.max(bottom, y)];
        }
      return [left / w, right / w, top / h, bottom / h];
    };
    const expected = await box(small, 256);
    const actual = await box(big, 2048);
    for (let k = 0; k < 4; ++k)
      assert.ok(Math.abs(actual[k] - expected[k]) < 0.03, `lit box ${actual} against ${expected}`);
  } finally {
    await small.close();
    await big.close();
  }
});

test('?frame=N draws frame N once and stops', async () => {
  const page = await open('frame=40');
  await sleep(500);
  assert.equal(await page.evaluate('veltrinePage.state'), 'stopped');
  assert.equal(await page.evaluate('veltrinePage.frames'), 1);
  await page.close();
});

// The page's own record of its frames: the refresh times of the last ones drawn.
async function frameRecord(page) {
  const [frames, refreshes, ring] = await page.evaluate(
    '[veltrinePage.frames, veltrinePage.refreshes, Array.from(veltrinePage.frameTimes)]');
  const times = [];
  for (let k = Math.max(0, frames - ring.length); k < frames; ++k) times.push(ring[k % ring.length]);
  return { frames, refreshes, times };
}

// Measured on the browser's refresh times, which a busy machine makes fewer but cannot
// bring closer together than the pace allows.
test('frames come at the refresh, one per delay period, with no bursts', async () => {
  for (const delay of [1, 15, 50]) {
    const page = await open(`delay=${delay}`, { frames: 2 });
    const before = await frameRecord(page);
    await sleep(1500);
    const after = await frameRecord(page);
    await page.close();
    const frames = after.frames - before.frames;
    const refreshes = after.refreshes - before.refreshes;
    const times = after.times.slice(-frames);
    const span = times.at(-1) - times[0];
    const gaps = times.slice(1).map((t, k) => t - times[k]).sort((a, b) => a - b);
    console.log(`delay ${delay}: ${frames} frames at ${refreshes} refreshes, ` +
      `${((1000 * (frames - 1)) / span).toFixed(1)} per second`);
    assert.ok(frames >= 5, `${frames} frames`);
    assert.ok(frames <= refreshes, `${frames} frames at ${refreshes} refreshes`);
    assert.ok(frames <= span / delay + 2, `${frames} frames in ${span} ms`);
    for (let k = 2; k < times.length; ++k)
      assert.ok(times[k] - times[k - 2] >= delay - kSlackMs - 0.01, `three frames in ${times[k] - times[k - 2]} ms`);
    if (delay === 1) {
      // A frame at every refresh, and the refreshes, not the delay, set their pace.
      assert.equal(frames, refreshes);
      assert.ok(gaps[gaps.length >> 1] >= 4, `frames ${gaps[gaps.length >> 1]} ms apart`);
    }
  }
});

// The largest N is bounded by the model's cost: its steps go in slices, so the page keeps
// answering, and no frame is drawn before frame N.
test('the largest ?frame=N at count 300 comes within seconds, and the page answers meanwhile', async () => {
  const probe = await open('frame=1');
  const max = await probe.evaluate('veltrinePage.maxFrame');
  await probe.close();
  const start = Date.now();
  const page = await openPage(browser, fileUrl(args.page, `frame=${max}&count=300`), { width: 400, height: 300 });
  let slowest = 0;
  let midway = 0;
  for (let state = 'starting'; state === 'starting' || state === 'advancing'; ) {
    const asked = Date.now();
    let advanced, frames;
    [state, advanced, frames] = await page.evaluate('[veltrinePage.state, veltrinePage.advanced, veltrinePage.frames]');
    slowest = Math.max(slowest, Date.now() - asked);
    if (state === 'advancing') {
      assert.equal(frames, 0, 'a frame drawn before frame N');
      if (advanced > 0 && advanced < max - 1) ++midway;
    }
    assert.ok(Date.now() - start < 20000, `frame ${max}: not there after 20 s`);
    await sleep(50);
  }
  const took = Date.now() - start;
  console.log(`frame ${max} at count 300: ${took} ms; the slowest answer meanwhile took ${slowest} ms`);
  assert.deepEqual(await page.evaluate('[veltrinePage.state, veltrinePage.advanced, veltrinePage.frames]'),
    ['stopped', max - 1, 1]);
  assert.ok(midway >= 2, `seen on the way ${midway} times`);
  assert.ok(slowest < 1000, `an answer took ${slowest} ms`);
  assert.ok(litPixels(await page.screenshot()) > 500, 'nothing drawn');
  assert.deepEqual(page.errors, []);
  await page.close();
});

// With a delay of 100 ms a stall of a second would owe ten frames; none of them come.
test('no burst of frames after a stall', async () => {
  const page = await open('delay=100', { frames: 2 });
  const stalled = await page.evaluate(`(() => {
    const end = performance.now() + 1000;
    while (performance.now() < end);
    return veltrinePage.frames;
  })()`);
  await sleep(250);
  const frames = (await page.evaluate('veltrinePage.frames')) - stalled;
  await page.close();
  assert.ok(frames >= 1 && frames <= 4, `${frames} frames in the 250 ms after the stall`);
});

test('the page pauses while hidden and goes on at its pace when shown again', async () => {
  const page = await open('delay=100', { frames: 2 });
  const other = await browser.send('Target.createTarget', { url: 'about:blank' });
  await browser.send('Target.activateTarget', { targetId: other.targetId });
  await page.waitFor(`document.visibilityState === 'hidden'`);
  const hidden = await page.evaluate('veltrinePage.frames');
  await sleep(1000);
  assert.equal(await page.evaluate('veltrinePage.frames'), hidden, 'frames drawn while hidden');
  await browser.send('Target.closeTarget', { targetId: other.targetId });
  await browser.send('Target.activateTarget', { targetId: page.targetId });
  await page.waitFor(`document.visibilityState === 'visible'`);
  const shown = await page.evaluate('veltrinePage.frames');
  await sleep(250);
  const frames = (await page.evaluate('veltrinePage.frames')) - shown;
  await page.close();
  assert.ok(frames >= 1 && frames <= 4, `${frames} frames in the 250 ms after showing again`);
});

test('a resize rebuilds the scene for the new size', async () => {
  const page = await open('');
  const state = () => page.evaluate(
    `[veltrinePage.builds, veltrinePage.width, veltrinePage.height, document.getElementById('veltrine').width]`);
  assert.deepEqual(await state(), [1, 400, 300, 400]);
  await page.send('Emulation.setDeviceMetricsOverride', { width: 520, height: 260, deviceScaleFactor: 1, mobile: false });
  await page.waitFor('veltrinePage.width === 520');
  const frames = await page.evaluate('veltrinePage.frames');
  await page.waitFor(`veltrinePage.frames > ${frames + 2}`);
  assert.deepEqual(await state(), [2, 520, 260, 520]);
  const picture = decodePng(await page.screenshot());
  assert.deepEqual([picture.width, picture.height], [520, 260]);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the canvas has the device pixels of the window', async () => {
  const page = await open('', { width: 300, height: 200, scale: 2 });
  const canvas = await page.evaluate(`(() => {
    const c = document.getElementById('veltrine');
    return [c.width, c.height, veltrinePage.width, veltrinePage.height];
  })()`);
  assert.deepEqual(canvas, [600, 400, 600, 400]);
  await page.close();
});

test('a click or a key asks for full screen', async () => {
  for (const input of ['click', 'key']) {
    const page = await open('');
    if (input === 'click') {
      for (const type of ['mousePressed', 'mouseReleased'])
        await page.send('Input.dispatchMouseEvent', { type, x: 20, y: 20, button: 'left', clickCount: 1 });
    } else {
      for (const type of ['keyDown', 'keyUp'])
        await page.send('Input.dispatchKeyEvent', { type, key: 'a', code: 'KeyA', text: type === 'keyDown' ? 'a' : undefined });
    }
    await page.waitFor('document.fullscreenElement === document.documentElement', 5000);
    assert.deepEqual(page.errors, []);
    await page.close();
  }
});

test('a lost WebGL context pauses the page; a restored one draws on', async () => {
  const page = await open('delay=20', { frames: 2 });
  await page.evaluate(`globalThis.lose = document.getElementById('veltrine')
    .getContext('webgl').getExtension('WEBGL_lose_context'); lose.loseContext(); true`);
  await page.waitFor(`document.getElementById('veltrine').getContext('webgl').isContextLost()`);
  const lost = await page.evaluate('veltrinePage.frames');
  await sleep(300);
  assert.equal(await page.evaluate('veltrinePage.frames'), lost);
  await page.evaluate('lose.restoreContext(), true');
  await page.waitFor(`veltrinePage.frames > ${lost + 5}`);
  assert.ok(litPixels(await page.screenshot()) > 500, 'nothing drawn after the restore');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('without WebGL the page says so', async () => {
  const bare = await launchBrowser(['--disable-webgl']);
  try {
    const page = await openPage(bare, fileUrl(args.page, ''), { width: 400, height: 300 });
    await page.waitFor(`veltrinePage.state !== 'starting'`);
    assert.equal(await page.evaluate('veltrinePage.state'), 'failed');
    assert.equal(await page.evaluate(`document.getElementById('failure').hidden`), false);
    assert.deepEqual(page.errors, []);
  } finally {
    await bare.close();
  }
});

test('without JavaScript the page says what it needs', async () => {
  const page = await openPage(browser, fileUrl(args.page, ''), { width: 400, height: 300, scripts: false });
  const text = await page.evaluate('document.body.innerText');
  assert.match(text, /needs JavaScript/);
  assert.equal(await page.evaluate('typeof veltrinePage'), 'undefined');
  assert.ok(litPixels(await page.screenshot()) > 500, 'nothing shown');
  await page.close();
});

test('the tab shows the icon the build made from the animation', async () => {
  const page = await openPage(browser, fileUrl(args.page, ''), { width: 400, height: 300, scripts: false });
  const links = await page.evaluate(
    `JSON.stringify([...document.querySelectorAll('link[rel~=icon]')].map((l) => l.href))`);
  const prefix = 'data:image/x-icon;base64,';
  const hrefs = JSON.parse(links);
  assert.equal(hrefs.length, 1);
  assert.ok(hrefs[0].startsWith(prefix), hrefs[0].slice(0, 40));
  assert.deepEqual(Buffer.from(hrefs[0].slice(prefix.length), 'base64'), readFileSync(args.favicon));
  await page.close();
});

// The heap profiler samples every allocation, also those collected since; once the code is
// warm, none may come from a refresh, where the model advances and a frame is drawn. The
// whole refresh counts: the profile loses the frames of functions the compiler inlined.
test('a frame makes no garbage', async () => {
  const page = await open('count=300&addedges=1&rotate-x=1&rotate-y=1&delay=1', { frames: 600 });
  await page.send('HeapProfiler.enable');
  await page.send('HeapProfiler.collectGarbage');
  await page.send('HeapProfiler.startSampling', {
    samplingInterval: 64,
    includeObjectsCollectedByMajorGC: true,
    includeObjectsCollectedByMinorGC: true,
  });
  const f0 = await page.evaluate('veltrinePage.frames');
  await sleep(2000);
  const frames = (await page.evaluate('veltrinePage.frames')) - f0;
  const { profile } = await page.send('HeapProfiler.stopSampling');
  await page.close();
  let inRefresh = 0;
  const where = new Set();
  const walk = (node, path) => {
    const name = node.callFrame.functionName;
    const under = path || (name === 'onRefresh' ? name : '');
    if (under && node.selfSize) {
      inRefresh += node.selfSize;
      where.add(`${name || '(anonymous)'}:${node.callFrame.lineNumber}`);
    }
    for (const child of node.children) walk(child, under);
  };
  walk(profile.head, '');
  console.log(`${frames} frames: ${inRefresh} bytes sampled in the refreshes`);
  assert.ok(frames > 20, `only ${frames} frames`);
  assert.equal(inRefresh, 0, `allocated in ${[...where].join(', ')}`);
});
