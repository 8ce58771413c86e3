// Time per frame of the web edition in headless chromium: advance plus draw at count 300
// beside a page that only clears the same canvas, and their ratio. Not part of the tests.
// Usage: node bench/web_frame_cost.mjs [WEB-BUILD-DIR] [WIDTHxHEIGHT] [FRAMES]
// (WEB-BUILD-DIR holds veltrine.wasm; the default is build/web.)
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { fileUrl, launchBrowser, openPage } from '../tests/web/browser.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const [webDir = join(root, 'build/web'), size = '1920x1080', frames = '500'] = process.argv.slice(2);
const [width, height] = size.split('x').map(Number);

const scratch = mkdtempSync(join(tmpdir(), 'veltrine-web-bench-'));
const bundle = join(scratch, 'bench.js');
const page = join(scratch, 'bench.html');
execFileSync('esbuild', [join(root, 'bench/web_frame_cost_page.mjs'), '--bundle', '--format=esm',
  '--log-level=warning', `--outfile=${bundle}`]);
execFileSync('node', [join(root, 'web/inline_page.mjs'), join(root, 'web/page.html'),
  bundle, join(webDir, 'veltrine.wasm'), page]);

const browser = await launchBrowser();
try {
  const results = {};
  for (const mode of ['clear', 'draw']) {
    const query = `mode=${mode}&count=300&frames=${frames}`;
    const tab = await openPage(browser, fileUrl(page, query), { width, height });
    results[mode] = await tab.evaluate('benchResult');
    await tab.close();
    const r = results[mode];
    console.log(`${mode === 'clear' ? 'clear only' : 'advance+draw'}: ${r.ms.toFixed(3)} ms/frame ` +
      `(${r.width}x${r.height}${mode === 'draw' ? `, count ${r.count}` : ''}, ${frames} frames)`);
  }
  console.log(`ratio advance+draw / clear: ${(results.draw.ms / results.clear.ms).toFixed(2)}`);
} finally {
  await browser.close();
  rmSync(scratch, { recursive: true, force: true });
}
