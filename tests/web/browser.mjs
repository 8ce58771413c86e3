// Debian's chromium in headless mode, driven over the DevTools protocol on a pipe: no port,
// a fresh profile per launch, so any number of launches can run side by side.
import { execFile, spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const kChromium = process.env.VELTRINE_CHROMIUM || '/usr/bin/chromium';

// A URL of a local file with a query string.
export function fileUrl(path, query = '') {
  return pathToFileURL(path).href + (query ? `?${query}` : '');
}

// Chromium's sandbox refuses to start as root, and for anyone else it needs a user
// namespace, which the kernel refuses inside a chroot ("No usable sandbox!"). Where it can
// have its sandbox, it keeps it.
function sandboxPossible() {
  if (process.getuid && process.getuid() === 0) return false;
  return spawnSync('unshare', ['--user', '--map-root-user', 'true']).status === 0;
}

// Chromium's test flags with a profile in `profile`.
function testFlags(profile) {
  const args = [
    '--headless',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--disable-extensions',
    '--no-default-browser-check',
    '--mute-audio',
    '--hide-scrollbars',
    // WebGL on the software rasteriser, for these local pages only.
    '--enable-unsafe-swiftshader',
    '--force-color-profile=srgb',
    `--user-data-dir=${profile}`,
  ];
  if (!sandboxPossible()) args.push('--no-sandbox');
  return args;
}

// Chromium's own screenshot of `url` in a window of width × height, as a PNG file at `out`.
export async function commandLineScreenshot(url, [width, height], out) {
  const profile = mkdtempSync(join(tmpdir(), 'veltrine-chromium-'));
  const args = [...testFlags(profile), `--window-size=${width},${height}`, `--screenshot=${out}`, url];
  try {
    await new Promise((resolve, reject) => {
      execFile(kChromium, args, { timeout: 60000 }, (error) => (error ? reject(error) : resolve()));
    });
  } finally {
    rmSync(profile, { recursive: true, force: true });
  }
}

// Starts chromium with its test flags and `extra` ones.
export async function launchBrowser(extra = []) {
  const profile = mkdtempSync(join(tmpdir(), 'veltrine-chromium-'));
  const args = [...testFlags(profile), '--remote-debugging-pipe', ...extra, 'about:blank'];
  const child = spawn(kChromium, args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
  let log = '';
  child.stderr.on('data', (d) => {
    log = (log + d).slice(-4000);
  });
  const exited = new Promise((resolve) => child.once('exit', resolve));

  let input = Buffer.alloc(0);
  let lastId = 0;
  const pending = new Map();
  const listeners = [];
  child.stdio[4].on('data', (data) => {
    input = Buffer.concat([input, data]);
    for (let end; (end = input.indexOf(0)) >= 0; ) {
      const message = JSON.parse(input.subarray(0, end).toString('utf8'));
      input = input.subarray(end + 1);
      if (message.id && pending.has(message.id)) {
        const { resolve, reject, method } = pending.get(message.id);
        pending.delete(message.id);
        if (message.error) reject(new Error(`${method}: ${message.error.message}`));
        else resolve(message.result);
      } else if (message.method) {
        for (const listener of listeners) listener(message);
      }
    }
  });
  exited.then(() => {
    for (const { reject, method } of pending.values())
      reject(new Error(`${method}: chromium exited\n${log}`));
    pending.clear();
  });

  const browser = {
    log: () => log,
    send(method, params = {}, sessionId = undefined) {
      return new Promise((resolve, reject) => {
        const id = ++lastId;
        pending.set(id, { resolve, reject, method });
        child.stdio[3].write(JSON.stringify({ id, method, params, sessionId }) + '\0');
      });
    },
    on(listener) {
      listeners.push(listener);
    },
    off(listener) {
      listeners.splice(listeners.indexOf(listener), 1);
    },
    async close() {
      const timeout = new Promise((resolve) => setTimeout(resolve, 5000, 'timeout'));
      browser.send('Browser.close').catch(() => {});
      if ((await Promise.race([exited, timeout])) === 'timeout') {
        child.kill('SIGKILL');
        await exited;
      }
      rmSync(profile, { recursive: true, force: true });
    },
  };
  await browser.send('Browser.getVersion');
  return browser;
}

// Opens `url` in a new tab whose viewport is width × height CSS pixels at `scale` device
// pixels each, and waits for the load. Exceptions and console errors of the page gather in
// page.errors, the URLs it asks for in page.requests. With `scripts` false the page runs
// none of its own, as in a browser with JavaScript turned off; `media` gives CSS media
// features, such as [{ name: 'prefers-reduced-motion', value: 'reduce' }].
export async function openPage(browser, url, { width, height, scale = 1, scripts = true, media = [] }) {
  const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank' });
  const { sessionId } = await browser.send('Target.attachToTarget', { targetId, flatten: true });
  const send = (method, params) => browser.send(method, params, sessionId);
  const errors = [];
  const requests = [];
  let loaded = null;
  const load = new Promise((resolve) => (loaded = resolve));
  const listener = (m) => {
    if (m.sessionId !== sessionId) return;
    if (m.method === 'Runtime.exceptionThrown')
      errors.push(m.params.exceptionDetails.exception?.description || m.params.exceptionDetails.text);
    if (m.method === 'Runtime.consoleAPICalled' && m.params.type === 'error')
      errors.push(m.params.args.map((a) => a.value ?? a.description).join(' '));
    if (m.method === 'Network.requestWillBeSent') requests.push(m.params.request.url);
    if (m.method === 'Page.loadEventFired') loaded();
  };
  browser.on(listener);
  await send('Runtime.enable');
  await send('Page.enable');
  await send('Network.enable');
  await send('Emulation.setDeviceMetricsOverride', {
    width,
    height,
    deviceScaleFactor: scale,
    mobile: false,
  });
  if (!scripts) await send('Emulation.setScriptExecutionDisabled', { value: true });
  if (media.length) await send('Emulation.setEmulatedMedia', { features: media });
  await send('Page.navigate', { url });
  await load;

  const page = {
    targetId,
    sessionId,
    send,
    errors,
    requests,
    // The value of a JavaScript expression in the page.
    async evaluate(expression) {
      const r = await send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
      if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.text}`);
      return r.result.value;
    },
    // Waits until `expression` is true; fails after `ms` milliseconds.
    async waitFor(expression, ms = 30000) {
      const end = Date.now() + ms;
      while (!(await page.evaluate(expression))) {
        if (Date.now() > end) throw new Error(`timed out waiting for ${expression}`);
        await new Promise((resolve) => setTimeout(resolve, 20));
      }
    },
    // The viewport as a PNG.
    async screenshot() {
      const { data } = await send('Page.captureScreenshot', { format: 'png' });
      return Buffer.from(data, 'base64');
    },
    async close() {
      browser.off(listener);
      await browser.send('Target.closeTarget', { targetId });
    },
  };
  return page;
}
