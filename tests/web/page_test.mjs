// The built page in headless chromium: settings from the query string, bad ones included;
// the frame timer's pace on the display's refresh, with no catching up after a stall or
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
async function open(query, { width = 400, height = 300, scale = 1, frames = 1 } = {}) {
  const page = await openPage(browser, fileUrl(args.page, query), { width, height, scale });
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

// [query, the settings that differ from the defaults, the page's state]
const kQueries = [
  ['', {}, 'running'],
  ['count=100&rotate-x=1&wireframe=1&delay=20', { count: 100, rotateX: true, wireframe: true, delay: 20 }, 'running'],
  ['count=3&delay=0&edgewidth=1000&culling=7', { count: 5, delay: 1, edgewidth: 100, culling: true }, 'running'],
  ['count=abc&delay=&wireframe=yes&edgewidth=2.5&rotate-y=-1&bogus=1', {}, 'running'],
  ['count=50&count=301', { count: 300 }, 'running'],
  ['%63ount=60&rotate%2Dz=1&addedges=0', { count: 60, rotateZ: true, addedges: false }, 'running'],
  ['count=%00', {}, 'running'],
  ['frame=0', {}, 'running'],
  ['frame=200001', {}, 'running'],
  ['frame=10000000', {}, 'running'],
  ['frame=-3', {}, 'running'],
  ['frame=12&count=20', { count: 20 }, 'stopped'],
];

test('settings and ?frame from the query string; bad values never break the page', async () => {
  for (const [query, changed, state] of kQueries) {
    const page = await open(query, { frames: 2 });
    try {
      assert.equal(await page.evaluate('veltrinePage.state'), state, query);
      assert.deepEqual(await page.evaluate('veltrinePage.settings'), { ...kDefaults, ...changed }, query);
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
