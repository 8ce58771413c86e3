// Makes one self-contained page: the template with the bundled script, the WebAssembly
// module and the icon (both as base64) put in place of its three markers.
// Usage: node inline_page.mjs TEMPLATE SCRIPT WASM ICON OUT
import { readFileSync, writeFileSync } from 'node:fs';

const [templatePath, scriptPath, wasmPath, iconPath, outPath] = process.argv.slice(2);
if (!outPath) {
  console.error('usage: node inline_page.mjs TEMPLATE SCRIPT WASM ICON OUT');
  process.exit(2);
}
const template = readFileSync(templatePath, 'utf8');
const script = readFileSync(scriptPath, 'utf8');
const wasm = readFileSync(wasmPath).toString('base64');
const icon = readFileSync(iconPath).toString('base64');

// A script that held "</script" would end its element early.
if (/<\/script/i.test(script)) {
  console.error(`inline_page: ${scriptPath} contains "</script"`);
  process.exit(1);
}
let page = template;
const markers = [
  ['@VELTRINE_SCRIPT@', script],
  ['@VELTRINE_WASM@', wasm],
  ['@VELTRINE_ICON@', icon],
];
for (const [marker, text] of markers) {
  const parts = page.split(marker);
  if (parts.length !== 2) {
    console.error(`inline_page: ${templatePath} must hold ${marker} exactly once`);
    process.exit(1);
  }
  page = parts[0] + text + parts[1];
}
writeFileSync(outPath, page);
