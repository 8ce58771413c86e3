// The page's settings as texts: the note that tells what became of a value the page was
// given, and the query string that gives the settings in force.
import { kClamped, kRefused, kUnknown } from './model.mjs';

// A value as a note shows it: a switch as on or off.
function shown(entry, value) {
  if (entry.isSwitch) return value ? 'on' : 'off';
  return String(value);
}

// What became of `name=text`, whose setting `entry` (null for an unknown name) answered
// `answer` and is now `value`; null when it was taken as given.
export function noteFor(name, text, entry, answer, value) {
  const given = `${name}=${text}`;
  if (answer === kUnknown || !entry) return `${given}: no such setting, ignored`;
  if (answer === kRefused) {
    const what = entry.isSwitch ? 'not yes/no, true/false, on/off or 1/0' : 'not a whole number';
    return `${given}: ${what}; ${shown(entry, value)} is kept`;
  }
  if (answer === kClamped) return `${given}: outside ${entry.low}..${entry.high}; ${shown(entry, value)} is used`;
  return null;
}

// The query string of the settings that differ from their defaults, in the table's order,
// after `frame=N` when there is one; `values[k]` is entry k's value. Empty for none.
export function settingsQuery(table, values, frame) {
  const query = new URLSearchParams();
  if (frame) query.set('frame', String(frame));
  table.forEach((entry, k) => {
    if (entry.option && values[k] !== entry.defaultValue) query.set(entry.option, String(values[k]));
  });
  return query.toString();
}
