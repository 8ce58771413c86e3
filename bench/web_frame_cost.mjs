// Time per frame of the web edition in headless chromium beside its floor, a page that
// draws the same frames' pixels from triangle lists made in advance with one upload and
// one plain drawArrays each, over interleaved runs; prints the ratio of their minimum and
// of their median times. Not part of the tests.
// Usage: node bench/web_frame_cost.mjs [WEB-BUILD-DIR] [WIDTHxHEIGHT] [FRAMES] [RUNS] [COUNT]
// (WEB-BUILD-DIR holds veltrine.wasm; the defaults are build/web, 1920x1080, 200, 7, 300.)
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { fileUrl, launchBrowser, openPage } from '../tests/web/browser.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const [webDir = join(root, 'build/web'), size = '1920x1080', frames = '200', runs = '7', count = '300'] =
  process.argv.slice(2);
const [width, height] = size.split('x').map(Number);

const scratch = mkdtempSync(join(tmpdir(), 'veltrine-web-bench-'));
const bundle = join(scratch, 'bench.js');
const page = join(scratch, 'bench.html');
execFileSync('esbuild', [join(root, 'bench/web_frame_cost_page.mjs'), '--bundle', '--format=esm',
  '--log-level=warning', `--outfile=${bundle}`]);
// The tab's icon costs nothing per frame; an empty one keeps the bench free of the icon build.
const icon = join(scratch, 'none.ico');
writeFileSync(icon, '');
execFileSync('node', [join(root, 'web/inline_page.mjs'), join(root, 'web/page.html'),
  bundle, join(webDir, 'veltrine.wasm'), icon, page]);

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

const browser = await launchBrowser();
try {
  const times = { page: [], floor: [] };
  for (let run = 0; run < Number(runs); ++run) {
    // Each run takes the two in the other order, so neither always goes first.
    const order = run % 2 ? ['floor', 'page'] : ['page', 'floor'];
    const hashes = {};
    for (const mode of order) {
      const query = `mode=${mode}&count=${count}&frames=${frames}`;
      const tab = await openPage(browser, fileUrl(page, query), { width, height });
      const r = await tab.evaluate('benchResult');
      await tab.close();
      times[mode].push(r.ms);
      hashes[mode] = r.hash;
      if (run === 0 && mode === order[0])
        console.log(`${r.width}x${r.height}, count ${r.count}, ${frames} frames per run`);
    }
    if (hashes.page !== hashes.floor) throw new Error(`run ${run + 1}: the floor drew other pixels`);
    console.log(`run ${run + 1}: page ${times.page[run].toFixed(3)} ms/frame, ` +
      `floor ${times.floor[run].toFixed(3)} ms/frame`);
  }
  const min = { page: Math.min(...times.page), floor: Math.min(...times.floor) };
  const mid = { page: median(times.page), floor: median(times.floor) };
  console.log(`minimum: page ${min.page.toFixed(3)}, floor ${min.floor.toFixed(3)} ms/frame, ` +
    `ratio ${(min.page / min.floor).toFixed(2)}`);
  console.log(`median: page ${mid.page.toFixed(3)}, floor ${mid.floor.toFixed(3)} ms/frame, ` +
    `ratio ${(mid.page / mid.floor).toFixed(2)}`);
} finally {
  await browser.close();
  rmSync(scratch, { recursive: true, force: true });
}
