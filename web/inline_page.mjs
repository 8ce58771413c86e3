// Makes one self-contained page: the template with the bundled script and the WebAssembly
// module (as base64) put in place of its two markers.
// Usage: node inline_page.mjs TEMPLATE SCRIPT WASM OUT
import { readFileSync, writeFileSync } from 'node:fs';

const [templatePath, scriptPath, wasmPath, outPath] = process.argv.slice(2);
if (!outPath) {
  console.error('usage: node inline_page.mjs TEMPLATE SCRIPT WASM OUT');
  process.exit(2);
}
const template = readFileSync(templatePath, 'utf8');
const script = readFileSync(scriptPath, 'utf8');
const wasm = readFileSync(wasmPath).toString('base64');

// A script that held "</script" would end its element early.
if (/<\/script/i.test(script)) {
  console.error(`inline_page: ${scriptPath} contains "</script"`);
  process.exit(1);
}
let page = template;
for (const [marker, text] of [['@VELTRINE_SCRIPT@', script], ['@VELTRINE_WASM@', wasm]]) {
  const parts = page.split(marker);
  if (parts.length !== 2) {
    console.error(`inline_page: ${templatePath} must hold ${marker} exactly once`);
    process.exit(1);
  }
  page = parts[0] + text + parts[1];
}
writeFileSync(outPath, page);
