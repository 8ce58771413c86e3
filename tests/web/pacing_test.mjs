// The page's frame pace on made-up refresh times: the table of cases that veltrine's pacer is
// tested with, and which refreshes take a frame at a given delay and refresh rate, with jitter
// and stalls, against the saver's rules: one frame per delay period at most one per refresh,
// and no burst after a late frame.
// Usage: node pacing_test.mjs
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { createPace, frameDue, kSlackMs, restartPace } from '../../web/pacing.mjs';

// Refresh times over `seconds` at `hz`, each moved by up to ±jitter milliseconds (a fixed
// pseudo-random sequence), with no refresh during the stalls [from, to).
function refreshes({ hz, seconds, jitter = 0, stalls = [] }) {
  const times = [];
  let seed = 12345;
  for (let k = 0; k < seconds * hz; ++k) {
    seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
    const t = 1000 + (k * 1000) / hz + jitter * ((seed / 2 ** 31) - 1);
    if (!stalls.some(([from, to]) => t >= 1000 + from && t < 1000 + to)) times.push(t);
  }
  return times;
}

function framesAt(times, delay) {
  const pace = createPace();
  restartPace(pace);
  return times.filter((now) => frameDue(pace, now, delay));
}

const intervals = (frames) => frames.slice(1).map((t, k) => t - frames[k]);

// [name, refreshes, delay, what else the frames must show]
const kCases = [
  ['60 Hz, delay 15: every refresh', { hz: 60, seconds: 5 }, 15,
    (frames, times) => assert.equal(frames.length, times.length)],
  ['60 Hz, delay 50, jitter: every third refresh, never two or four', { hz: 60, seconds: 5, jitter: 0.8 }, 50,
    (frames) => {
      for (const d of intervals(frames)) assert.ok(Math.abs(d - 50) < 2, `an interval of ${d} ms`);
    }],
  ['60 Hz, delay 20: five frames in six refreshes', { hz: 60, seconds: 6 }, 20,
    (frames) => assert.ok(Math.abs(frames.length - 300) <= 1, `${frames.length} frames`)],
  ['144 Hz, delay 15: the delay\'s rate', { hz: 144, seconds: 6, jitter: 0.3 }, 15,
    (frames) => assert.ok(Math.abs(frames.length - 400) <= 1, `${frames.length} frames`)],
  ['60 Hz, delay 1000: one frame a second', { hz: 60, seconds: 5 }, 1000,
    (frames) => assert.equal(frames.length, 5)],
  ['60 Hz, delay 100, a stall of a second: one frame at its end, then the pace', {
    hz: 60, seconds: 4, stalls: [[1000, 2000]] }, 100,
  (frames) => {
    const after = frames.filter((t) => t >= 3000 && t < 3100);
    assert.ok(after.length >= 1 && after.length <= 2, `${after.length} frames in the 100 ms after the stall`);
    const paced = frames.filter((t) => t >= 3100 && t < 3900).length;
    assert.ok(paced >= 7 && paced <= 8, `${paced} frames in the 800 ms after that`);
  }],
];

for (const [name, refresh, delay, check] of kCases) {
  test(name, () => {
    const times = refreshes(refresh);
    const frames = framesAt(times, delay);
    check(frames, times);
    // No more frames than delay periods, and no three frames within one period.
    assert.ok(frames.length <= (frames.at(-1) - frames[0]) / delay + 2, `${frames.length} frames`);
    for (let k = 2; k < frames.length; ++k)
      assert.ok(frames[k] - frames[k - 2] >= delay - kSlackMs, `frames ${k - 2} to ${k} in one period`);
  });
}

test('a restart takes the first refresh, whenever the last frame was', () => {
  const pace = createPace();
  restartPace(pace);
  assert.ok(frameDue(pace, 500, 100));
  assert.ok(!frameDue(pace, 550, 100));
  restartPace(pace);
  assert.ok(frameDue(pace, 560, 100));
  assert.ok(!frameDue(pace, 600, 100));
  assert.ok(frameDue(pace, 660, 100));
});

// The shared table: `name | delay | steps`, a step a time in ms with F or -, or R.
const kTable = readFileSync(new URL('../frame_pacer_cases.txt', import.meta.url), 'utf8')
  .split('\n')
  .filter((line) => line.trim() && !line.startsWith('#'))
  .map((line) => {
    const [name, delay, steps] = line.split('|').map((field) => field.trim());
    return { name, delay: Number(delay), steps: steps.split(',').map((step) => step.trim().split(' ')) };
  });

test('the pacer\'s table of cases', () => {
  assert.ok(kTable.length > 0);
  for (const { name, delay, steps } of kTable) {
    const pace = createPace();
    restartPace(pace);
    for (const [time, mark] of steps) {
      if (time === 'R') {
        restartPace(pace);
        continue;
      }
      assert.equal(frameDue(pace, Number(time), delay), mark === 'F', `${name}, at ${time}`);
    }
  }
});
