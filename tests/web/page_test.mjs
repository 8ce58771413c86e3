// The built page in headless chromium: settings from the query string, bad ones included;
// the frame timer's pace, with no catching up after a stall or while hidden; resizes and
// the device's pixel ratio; full screen on a click or key; no garbage from a frame.
// Usage: node page_test.mjs --page PAGE
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { parseArgs } from 'node:util';
import { fileUrl, launchBrowser, openPage } from './browser.mjs';
import { decodePng } from './png.mjs';

const { values: args } = parseArgs({ options: { page: { type: 'string' } } });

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
  await page.waitFor(`veltrinePage.frames >= ${frames} || veltrinePage.state === 'stopped' || veltrinePage.state === 'failed'`);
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
  ['frame=10000001', {}, 'running'],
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

test('frames come at the pace of delay', async () => {
  for (const delay of [15, 50]) {
    const page = await open(`delay=${delay}`, { frames: 2 });
    const f0 = await page.evaluate('veltrinePage.frames');
    const t0 = Date.now();
    await sleep(1500);
    const frames = (await page.evaluate('veltrinePage.frames')) - f0;
    const elapsed = Date.now() - t0;
    await page.close();
    console.log(`delay ${delay}: ${frames} frames in ${elapsed} ms`);
    assert.ok(frames <= elapsed / delay + 2, `${frames} frames in ${elapsed} ms`);
    // Slow machines and busy browsers draw fewer; none should stand still.
    assert.ok(frames >= (0.2 * elapsed) / delay, `${frames} frames in ${elapsed} ms`);
  }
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

// The heap profiler samples every allocation, also those collected since; once the code is
// warm, none may come from advancing and drawing a frame (the timer's own is the browser's).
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
  let inFrame = 0, timer = 0;
  const walk = (node, underFrame, underTimer) => {
    const name = node.callFrame.functionName;
    underFrame ||= name === 'drawFrame';
    underTimer ||= name === 'tick';
    if (underFrame) inFrame += node.selfSize;
    else if (underTimer) timer += node.selfSize;
    for (const child of node.children) walk(child, underFrame, underTimer);
  };
  walk(profile.head, false, false);
  console.log(`${frames} frames: ${inFrame} bytes sampled in advancing and drawing, ${timer} in the timer`);
  assert.ok(frames > 20, `only ${frames} frames`);
  assert.equal(inFrame, 0);
});
