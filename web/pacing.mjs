// The saver's frame timer on the display's refresh, the page's copy of veltrine's
// (veltrine/frame_pacer.h), tested against the same table of cases: at each refresh the model
// advances once if a `delay` period has come due, and a late frame moves the timer on instead
// of bringing a burst of frames after it. The state is one typed array holding the time the
// next frame is due, so a refresh makes no new number object.

// How early a refresh may take a frame that is due. The refresh's time stamps jitter; a
// frame put off by a fraction of a millisecond would wait a whole refresh longer, and the
// next one would then come a refresh early. The due times still step by `delay`, so the
// slack shifts frames, never adds any.
export const kSlackMs = 2;

export function createPace() {
  return new Float64Array(1);
}

// The first refresh from now on takes a frame.
export function restartPace(pace) {
  pace[0] = -Infinity;
}

// Whether the model advances at the refresh at `now` (milliseconds); if so, moves the due
// time on by `delay`, or to `now` when that is already past. After a restart the periods
// count from the first refresh.
export function frameDue(pace, now, delay) {
  const due = pace[0];
  if (now + kSlackMs < due) return false;
  pace[0] = due === -Infinity ? now + delay : Math.max(due + delay, now);
  return true;
}
