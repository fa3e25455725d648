// The WebAssembly build's character sets against the native build's: what each makes of every
// byte and character (character_set_table.cc), line for line for the sets it offers; the sets
// it leaves out it must refuse as having no converter, never convert otherwise.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { test } from 'node:test';

import { nativeTree, webTree } from './cases.mjs';

const leftOut = ['Windows-1255', 'Windows-1258', 'Macintosh', 'Shift_JIS', 'GBK', 'Big5', 'Windows-949'];

// The table's lines by set, the set's name first on each.
function tableOf(command, args = []) {
  const sets = new Map();
  for (const line of execFileSync(command, args, { maxBuffer: 64 << 20, encoding: 'utf8' }).split('\n')) {
    if (line === '') continue;
    const name = line.slice(0, line.indexOf(' '));
    if (!sets.has(name)) sets.set(name, []);
    sets.get(name).push(line);
  }
  return sets;
}

const native = tableOf(join(nativeTree, 'character_set_table'));
const web = tableOf(process.execPath, [join(webTree, 'character_set_table.js')]);

test('the sets offered convert as the native converters do', () => {
  const offered = [...native.keys()].filter((name) => !leftOut.includes(name));
  assert.ok(['UTF-8', 'UTF-16LE', 'UTF-16BE', 'Windows-1250', 'Windows-1251', 'Windows-1252']
    .every((name) => offered.includes(name)));
  for (const name of offered) {
    const ours = web.get(name) ?? [];
    const differ = native.get(name).filter((line, i) => ours[i] !== line);
    assert.equal(ours.length, native.get(name).length, `${name}: lines`);
    assert.deepEqual(differ, [], `${name}: the native lines the WebAssembly build differs from`);
  }
});

test('the sets left out have no converter there', () => {
  for (const name of leftOut) {
    const decodes = (web.get(name) ?? []).filter((line) => line.includes(' decode '));
    assert.equal(decodes.length, 256, name);
    assert.deepEqual(decodes.filter((line) => !line.endsWith(': unavailable')), [], name);
  }
});
