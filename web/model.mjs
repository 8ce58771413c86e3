// The animation model, compiled to WebAssembly from the C++ sources, behind a few plain
// functions: the settings table, settings by option name, build, advance, and the element
// table.

const encoder = new TextEncoder();
const decoder = new TextDecoder();

// The bytes of a module given as base64 text, as a page holds it.
export function decodeBase64(text) {
  const raw = atob(text.trim());
  const bytes = new Uint8Array(raw.length);
  for (let i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
  return bytes;
}

// Instantiates the model from the bytes of its WebAssembly module; resolves to the model.
export async function loadModel(bytes) {
  const { instance } = await WebAssembly.instantiate(bytes, {});
  const x = instance.exports;
  x._initialize();
  return {
    exports: x,
    elementFloats: x.veltrine_element_floats(),
    texts: x.veltrine_texts(),
    textBytes: x.veltrine_text_bytes(),
    // A view of the current element table and its length, made again after every build.
    elements: new Float32Array(0),
    count: 0,
  };
}

// Writes `text` as a zero-terminated string into text slot `slot`; false if it does not fit
// or holds a zero, which would cut it short.
function putText(model, slot, text) {
  if (text.includes('\0')) return false;
  const start = model.texts + slot * model.textBytes;
  const room = new Uint8Array(model.exports.memory.buffer, start, model.textBytes);
  const { read, written } = encoder.encodeInto(text, room.subarray(0, model.textBytes - 1));
  if (read !== text.length) return false;
  room[written] = 0;
  return true;
}

// What setOption made of a text, as the model answers.
export const kStored = 1; // taken as given
export const kClamped = 2; // a number moved into the setting's range
export const kRefused = 0; // no number, nor a word for a switch: the setting is as it was
export const kUnknown = -1; // no setting has the name

// Stores a setting from its option name and text: a decimal, clamped into the setting's
// range, or for a switch also yes/no, true/false, on/off. Returns one of the four answers
// above; a text that cannot reach the model is refused.
export function setOption(model, name, value) {
  if (!putText(model, 0, name)) return kUnknown;
  if (!putText(model, 1, value)) return kRefused;
  return model.exports.veltrine_set_option(model.texts, model.texts + model.textBytes);
}

// The zero-terminated text at `pointer` in the model's memory.
function readText(model, pointer) {
  const bytes = new Uint8Array(model.exports.memory.buffer, pointer);
  return decoder.decode(bytes.subarray(0, bytes.indexOf(0)));
}

// The settings table of every edition, entry by entry: { name, option (null where no
// command line offers the setting), label, defaultValue, low, high, isSwitch }.
export function readSettingsTable(model) {
  const x = model.exports;
  const table = [];
  for (let k = 0; k < x.veltrine_setting_count(); ++k) {
    const option = x.veltrine_setting_option(k);
    const low = x.veltrine_setting_low(k);
    const high = x.veltrine_setting_high(k);
    table.push({
      name: readText(model, x.veltrine_setting_name(k)),
      option: option ? readText(model, option) : null,
      label: readText(model, x.veltrine_setting_label(k)),
      defaultValue: x.veltrine_setting_default(k),
      low,
      high,
      isSwitch: low === 0 && high === 1,
    });
  }
  return table;
}

// The value in force of entry k of the table.
export function settingValue(model, k) {
  return model.exports.veltrine_setting_value(k);
}

// The setting under an option name, or -1 for a name that is no setting.
export function getOption(model, name) {
  if (!putText(model, 0, name)) return -1;
  return model.exports.veltrine_get_option(model.texts);
}

// The settings as the page and the renderer use them: numbers, and switches as booleans.
export function readSettings(model) {
  const on = (name) => getOption(model, name) !== 0;
  return {
    count: getOption(model, 'count'),
    delay: getOption(model, 'delay'),
    edgewidth: getOption(model, 'edgewidth'),
    wireframe: on('wireframe'),
    addedges: on('addedges'),
    rotateX: on('rotate-x'),
    rotateY: on('rotate-y'),
    rotateZ: on('rotate-z'),
    culling: on('culling'),
  };
}

// Builds the scene for the current count, as a size change of the saver does.
export function buildScene(model) {
  model.exports.veltrine_build();
  const count = model.exports.veltrine_element_count();
  model.count = count;
  model.elements = new Float32Array(
    model.exports.memory.buffer,
    model.exports.veltrine_elements(),
    count * model.elementFloats,
  );
}

export function advanceScene(model) {
  model.exports.veltrine_advance();
}
