// veltrine-trace built for WebAssembly from the page's model objects, run under node's WASI,
// against the native veltrine-trace: the same bytes for several counts, long runs and
// rebuilds, and the same refusal of a bad command line.
// Usage: node --no-warnings trace_test.mjs --native VELTRINE-TRACE --wasm VELTRINE-TRACE.WASM
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { closeSync, mkdtempSync, openSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, test } from 'node:test';
import { parseArgs } from 'node:util';
import { WASI } from 'node:wasi';

const { values: args } = parseArgs({
  options: { native: { type: 'string' }, wasm: { type: 'string' } },
});
const module = new WebAssembly.Module(readFileSync(args.wasm));
const scratch = mkdtempSync(join(tmpdir(), 'veltrine-web-trace-'));
after(() => rmSync(scratch, { recursive: true, force: true }));

// Runs the WebAssembly trace with `options`; its output goes through files, as a
// process's would.
function runWasm(options) {
  const out = join(scratch, 'stdout'), err = join(scratch, 'stderr');
  const stdout = openSync(out, 'w'), stderr = openSync(err, 'w');
  const wasi = new WASI({
    version: 'preview1',
    args: ['veltrine-trace', ...options],
    env: {},
    stdout,
    stderr,
    returnOnExit: true,
  });
  const status = wasi.start(new WebAssembly.Instance(module, { wasi_snapshot_preview1: wasi.wasiImport }));
  closeSync(stdout);
  closeSync(stderr);
  return { status, stdout: readFileSync(out), stderr: readFileSync(err, 'utf8') };
}

function runNative(options) {
  const r = spawnSync(args.native, options, { maxBuffer: 1 << 30 });
  return { status: r.status, stdout: r.stdout, stderr: r.stderr.toString() };
}

// Lines, and values (of the fifteen per line) that differ between two traces.
function countDifferences(a, b) {
  const la = a.toString().split('\n'), lb = b.toString().split('\n');
  let values = 0;
  for (let i = 0; i < Math.max(la.length, lb.length); ++i) {
    if (la[i] === lb[i]) continue;
    const fa = (la[i] ?? '').split(' '), fb = (lb[i] ?? '').split(' ');
    for (let k = 0; k < Math.max(fa.length, fb.length); ++k) if (fa[k] !== fb[k]) ++values;
  }
  return { lines: la.length - 1, values };
}

const kRuns = [
  '--count 40 --frames 5000',
  '--count 5 --frames 30000',
  '--count 7 --frames 3000',
  '--count 123 --frames 2000 --rebuild-at 1,2,999',
  '--count 300 --frames 1000 --rebuild-at 50,120,121,700',
];

for (const run of kRuns) {
  test(`trace ${run}`, () => {
    const options = run.split(' ');
    const native = runNative(options);
    const wasm = runWasm(options);
    assert.equal(native.status, 0, native.stderr);
    assert.equal(wasm.status, 0, wasm.stderr);
    const d = countDifferences(native.stdout, wasm.stdout);
    console.log(`${run}: ${d.lines} lines, ${d.values} differing values`);
    assert.ok(d.lines > 0);
    assert.equal(d.values, 0);
    assert.ok(native.stdout.equals(wasm.stdout), 'the traces differ in their bytes');
  });
}

test('a bad command line is refused alike', () => {
  for (const run of ['--count 0 --frames 3', '--frames x', '--rebuild-at 4,,5', '--colour 3']) {
    const options = run.split(' ');
    const native = runNative(options);
    const wasm = runWasm(options);
    assert.equal(native.status, 2, run);
    assert.equal(wasm.status, native.status, run);
    assert.equal(wasm.stderr, native.stderr, run);
    assert.equal(wasm.stdout.length, 0, run);
  }
});
