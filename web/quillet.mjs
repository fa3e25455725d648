// quillet for JavaScript: CSV into handheld databases (.pdb) and back, by the same engine as the
// library and the command-line tool, compiled to WebAssembly. Works in Node 18 and later and in
// browsers; nothing is sent anywhere.
import createEngine from './quillet-engine.mjs';

let engine = null;

// The .wasm's bytes, read beside this file: from the file system under Node, else fetched.
async function wasmBytes() {
  const url = new URL('./quillet-engine.wasm', import.meta.url);
  if (typeof process === 'object' && process.versions && process.versions.node) {
    const { readFile } = await import('node:fs/promises');
    return readFile(url);
  }
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`);
  return new Uint8Array(await response.arrayBuffer());
}

function loaded() {
  if (engine === null) {
    engine = wasmBytes().then((wasmBinary) =>
      createEngine({ wasmBinary, print: () => {}, printErr: () => {} }));
  }
  return engine;
}

// Converts delimited text (a Uint8Array, ArrayBuffer or string) into a database. Gives
// { database, report }: database the .pdb's bytes, or null when report.result is not 0; the
// report names the character set, separator and line ends found, the rows, fields and records,
// and for a refusal its row, column and message (report.refusals holds every one).
export async function convert(bytes, options = {}) {
  return (await loaded()).convert(bytes, options);
}

// Reads a database: { result, message, name, type, creator, attributes, info, password,
// recordCount, fields: [{ label, type, length }], records: [[text, ...], ...], undecodable,
// damaged }. options.limit caps the records given.
export async function read(bytes, options = {}) {
  return (await loaded()).read(bytes, options);
}

// The records of what read gave, as `quillet dump --csv` writes them (a string; UTF-8 it).
export async function csv(database) {
  return (await loaded()).csv(database);
}
