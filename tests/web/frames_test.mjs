// The page's `?frame=N` in headless chromium against veltrine-render's frame N at the same
// size and settings, also after the window changes size and in chromium's own --screenshot.
// WebGL's rasteriser is not Mesa's, so a few edge pixels may differ; frame N + 1 of
// veltrine-render must differ by far more, or the comparison proves nothing.
// Usage: node frames_test.mjs --render VELTRINE-RENDER --page PAGE --out DIR [--wide]
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { parseArgs } from 'node:util';
import { commandLineScreenshot, fileUrl, launchBrowser, openPage } from './browser.mjs';
import { comparePictures, decodePng } from './png.mjs';

const { values: args } = parseArgs({
  options: {
    render: { type: 'string' },
    page: { type: 'string' },
    out: { type: 'string' },
    wide: { type: 'boolean', default: false },
  },
});

// Of the pixels lit in either picture, at most this share may differ in any channel. Runs
// of this test measure 0.8 to 2.5 %; outlines a fifth too thin come to 7 to 10 %.
const kTolerance = 0.04;
// Fewer lit pixels than this would make the share meaningless.
const kLeastLit = 2000;

// The page's settings as veltrine-render's options, under the same names: numbers take
// their value, switches are --name or --no-name.
function renderOptions(settings) {
  const options = [];
  for (const [name, value] of Object.entries(settings)) {
    if (['count', 'edgewidth', 'delay'].includes(name)) options.push(`--${name}`, String(value));
    else options.push(value ? `--${name}` : `--no-${name}`);
  }
  return options;
}

// 4:3 sizes, where the wide-screen rule of the projection changes nothing.
const kCases = [
  { name: 'defaults', size: [400, 300], frame: 100, settings: {} },
  { name: 'defaults-long', size: [640, 480], frame: 1500, settings: {} },
  {
    name: 'spinning-outlines',
    size: [640, 480],
    frame: 250,
    settings: { count: 100, addedges: 1, edgewidth: 3, 'rotate-x': 1, 'rotate-y': 1 },
  },
  {
    name: 'wireframe',
    size: [400, 300],
    frame: 500,
    settings: { count: 60, wireframe: 1, edgewidth: 2, 'rotate-y': 1 },
  },
  { name: 'culling', size: [640, 480], frame: 150, settings: { culling: 1, 'rotate-x': 1 } },
  // Half the CSS pixels, two device pixels each: the page draws the same 640x480 frame.
  { name: 'pixel-ratio-2', size: [320, 240], scale: 2, frame: 60, settings: { 'rotate-y': 1 } },
  {
    name: 'count-300-thin',
    size: [400, 300],
    frame: 900,
    settings: { count: 300, edgewidth: 1, 'rotate-z': 1 },
  },
  // The page's largest N, reached by the model's steps alone.
  { name: 'largest-frame', size: [400, 300], frame: 200000, settings: { count: 300, 'rotate-y': 1 } },
  // Drawn first at `from`, then again at the new size.
  { name: 'resized', from: [640, 480], size: [400, 300], frame: 250, settings: { 'rotate-x': 1 } },
  {
    name: 'resized-larger',
    from: [200, 150],
    size: [640, 480],
    frame: 40,
    settings: { count: 80, edgewidth: 3, 'rotate-z': 1 },
  },
  // Chromium lays the page out at another size before the one of --window-size.
  { name: 'command-line-screenshot', commandLine: true, size: [400, 300], frame: 120, settings: {} },
];

// Wider than 4:3: the C++ renderer draws these as the page does only once its projection
// follows the same wide-screen rule.
const kWideCases = [
  { name: 'wide-defaults', size: [640, 360], frame: 100, settings: {} },
  { name: 'wide-resized', from: [400, 300], size: [800, 340], frame: 75, settings: { 'rotate-z': 1 } },
  {
    name: 'wide-spinning',
    size: [800, 340],
    frame: 60,
    settings: { culling: 1, 'rotate-x': 1, 'rotate-z': 1, edgewidth: 4 },
  },
];

let browser;
before(async () => {
  mkdirSync(args.out, { recursive: true });
  browser = await launchBrowser();
});
after(async () => {
  if (browser) await browser.close();
});

function devicePixels(c) {
  return c.size.map((side) => side * (c.scale || 1));
}

function renderFrame(c, frame, dir) {
  const [w, h] = devicePixels(c);
  execFileSync(args.render, [
    '--size', `${w}x${h}`, '--frame', String(frame), '--out', dir, ...renderOptions(c.settings),
  ]);
  return readFileSync(join(dir, `frame-${String(frame).padStart(6, '0')}.png`));
}

async function pageFrame(c, dir) {
  const query = new URLSearchParams({ ...c.settings, frame: c.frame }).toString();
  if (c.commandLine) {
    const out = join(dir, 'command-line.png');
    await commandLineScreenshot(fileUrl(args.page, query), c.size, out);
    return readFileSync(out);
  }
  const [width, height] = c.from || c.size;
  const page = await openPage(browser, fileUrl(args.page, query), { width, height, scale: c.scale });
  try {
    await page.waitFor(`veltrinePage.state === 'stopped' || veltrinePage.state === 'failed'`);
    assert.equal(await page.evaluate('veltrinePage.state'), 'stopped');
    if (c.from) {
      await page.send('Emulation.setDeviceMetricsOverride', {
        width: c.size[0], height: c.size[1], deviceScaleFactor: 1, mobile: false,
      });
      await page.waitFor(`veltrinePage.frames >= 2 && veltrinePage.width === ${c.size[0]}`);
      assert.deepEqual(await page.evaluate('[veltrinePage.width, veltrinePage.height]'), c.size);
    }
    assert.deepEqual(page.errors, []);
    return await page.screenshot();
  } finally {
    await page.close();
  }
}

for (const c of args.wide ? kWideCases : kCases) {
  test(`${c.name} ${devicePixels(c).join('x')} frame ${c.frame}`, async () => {
    const dir = join(args.out, c.name);
    mkdirSync(dir, { recursive: true });
    const web = await pageFrame(c, dir);
    writeFileSync(join(dir, `page-${c.frame}.png`), web);
    const webPicture = decodePng(web);
    const same = comparePictures(webPicture, decodePng(renderFrame(c, c.frame, dir)));
    const next = comparePictures(webPicture, decodePng(renderFrame(c, c.frame + 1, dir)));
    const allowed = Math.floor(kTolerance * same.lit);
    console.log(
      `${c.name}: ${same.differing} of ${same.lit} lit pixels differ from frame ${c.frame} ` +
        `(${((100 * same.differing) / same.lit).toFixed(2)} %, ${allowed} allowed); ` +
        `${next.differing} from frame ${c.frame + 1}`,
    );
    assert.ok(same.lit >= kLeastLit, `too little drawn to compare: ${same.lit} lit pixels`);
    assert.ok(same.differing <= allowed, `${same.differing} pixels differ, ${allowed} allowed`);
    assert.ok(next.differing > allowed * 4, `frame ${c.frame + 1} differs by ${next.differing} only`);
  });
}
