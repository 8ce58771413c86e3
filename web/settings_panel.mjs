// The page's settings panel: one row per entry of the settings table, a check box for a
// switch and a number field with the table's range for the others, and the notes on values
// the page could not take as given. A setting that no command line offers is shown, but
// only the Windows saver has it.

const panel = {
  form: null,
  button: null,
  notes: null,
  inputs: [], // the input of entry k of the table
  table: [],
};

function element(tag, properties = {}, children = []) {
  const e = document.createElement(tag);
  Object.assign(e, properties);
  for (const child of children) e.append(child);
  return e;
}

function row(entry, k, onChange) {
  const id = `setting-${entry.name}`;
  const input = element('input', { id, name: entry.option || entry.name });
  if (entry.isSwitch) input.type = 'checkbox';
  else Object.assign(input, { type: 'number', min: entry.low, max: entry.high, step: 1, required: true });
  const range = element('span', { id: `${id}-range`, className: 'range' });
  range.textContent = entry.option ? (entry.isSwitch ? '' : `${entry.low}–${entry.high}`) : 'Windows saver only';
  if (range.textContent) input.setAttribute('aria-describedby', range.id);
  if (!entry.option) input.disabled = true;
  else {
    input.addEventListener('change', () => {
      onChange(k, entry.isSwitch ? (input.checked ? '1' : '0') : input.value);
    });
  }
  panel.inputs[k] = input;
  return element('div', { className: 'row' }, [element('label', { htmlFor: id, textContent: entry.label }), input, range]);
}

// Builds the rows for `table` into the page's panel. `onChange(k, text)` gets the text the
// user gave entry k, `onDefaults()` the Defaults button.
export function buildPanel(table, onChange, onDefaults) {
  panel.form = document.getElementById('settings');
  panel.button = document.getElementById('settings-button');
  panel.notes = document.getElementById('settings-notes');
  panel.table = table;
  const rows = document.getElementById('settings-rows');
  rows.replaceChildren(...table.map((entry, k) => row(entry, k, onChange)));
  panel.form.addEventListener('submit', (event) => event.preventDefault());
  document.getElementById('settings-defaults').addEventListener('click', onDefaults);
  document.getElementById('settings-close').addEventListener('click', closePanel);
  panel.button.addEventListener('click', togglePanel);
  panel.button.hidden = false;
}

// Shows the values in force, `values[k]` for entry k.
export function showValues(values) {
  panel.table.forEach((entry, k) => {
    const input = panel.inputs[k];
    if (entry.isSwitch) input.checked = values[k] !== 0;
    else input.value = String(values[k]);
  });
}

export function showNotes(notes) {
  panel.notes.replaceChildren(...notes.map((note) => element('li', { textContent: note })));
  panel.notes.hidden = notes.length === 0;
}

export function panelOpen() {
  return Boolean(panel.form) && !panel.form.hidden;
}

// True when `target` is inside the panel.
export function inPanel(target) {
  return Boolean(panel.form) && panel.form.contains(target);
}

export function openPanel() {
  if (!panel.form || panelOpen()) return;
  panel.form.hidden = false;
  panel.button.setAttribute('aria-expanded', 'true');
}

export function closePanel() {
  if (!panelOpen()) return;
  if (panel.form.contains(document.activeElement)) document.activeElement.blur();
  panel.form.hidden = true;
  panel.button.setAttribute('aria-expanded', 'false');
}

// Opens the panel with the focus on its first setting, or closes it.
export function togglePanel() {
  if (panelOpen()) return closePanel();
  openPanel();
  panel.inputs.find((input) => !input.disabled)?.focus();
}
