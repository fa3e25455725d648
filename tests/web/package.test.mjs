// The Node package: what npm pack made of build/web/package, unpacked and imported as a user
// would, against the command-line tool of the native tree.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import {
  conversions, convertWithTool, dumpCsvWithTool, dumpRefusalOfTool, fixture, messagesOf, refusals, webTree,
} from './cases.mjs';

let quillet;
let unpacked;

before(async () => {
  const tarballs = readdirSync(webTree).filter((name) => /^quillet-[0-9.]+\.tgz$/.test(name));
  assert.equal(tarballs.length, 1, `one package in ${webTree}, found ${tarballs.join(', ')}`);
  unpacked = mkdtempSync(join(tmpdir(), 'quillet-package-'));
  execFileSync('tar', ['-xzf', join(webTree, tarballs[0]), '-C', unpacked]);
  const packageJson = JSON.parse(readFileSync(join(unpacked, 'package/package.json'), 'utf8'));
  quillet = await import(pathToFileURL(join(unpacked, 'package', packageJson.main)).href);
});

after(() => rmSync(unpacked, { recursive: true, force: true }));

describe('convert gives the database the tool writes', () => {
  for (const c of conversions) {
    test(`${c.file}: ${c.what}`, async () => {
      const bytes = readFileSync(fixture(c.file));
      const { database, report } = await quillet.convert(bytes, { fileName: c.file, ...c.options });
      assert.equal(report.result, 0, report.message);
      const expected = convertWithTool(c.file, c.arguments);
      assert.equal(expected.status, 0, expected.stderr);
      assert.deepEqual(Buffer.from(database), expected.database);
      assert.deepEqual(report.refusals, []);
    });
  }

  test('the report says what was found in the file', async () => {
    const { report } = await quillet.convert(readFileSync(fixture('suppliers-utf16.csv')),
      { fileName: 'suppliers-utf16.csv', firstLineLabels: true, deviceEncoding: 'Windows-1250' });
    assert.deepEqual(
      [report.encoding, report.encodingOrigin, report.separator, report.lineEnds, report.rows,
       report.fields, report.records],
      ['UTF-16LE', 3, ';', 2, 3, 4, 3]);
  });
});

describe('a refusal gives the tool\'s message, row and column', () => {
  for (const c of refusals) {
    test(`${c.file}: ${c.what}`, async () => {
      const { database, report } = await quillet.convert(readFileSync(fixture(c.file)),
        { fileName: c.file, ...c.options });
      const expected = convertWithTool(c.file, c.arguments);
      assert.equal(expected.status, 2);
      assert.equal(database, null);
      assert.equal(report.result, 1);
      assert.deepEqual(report.refusals, messagesOf(expected.stderr));
      assert.deepEqual([report.row, report.column], [c.row, c.column]);
    });
  }
});

describe('read gives back what the tool shows', () => {
  test('the front, the fields and every record, and as CSV the tool\'s dump --csv', async () => {
    const c = conversions[0];
    const { database } = convertWithTool(c.file, c.arguments);
    const back = await quillet.read(database, { fileName: 'contacts.pdb' });
    assert.equal(back.result, 0, back.message);
    // The header's type and creator stand at bytes 60 and 64.
    assert.deepEqual([back.name, back.type, back.creator, back.info, back.password],
      ['Contacts', database.subarray(60, 64).toString('latin1'),
       database.subarray(64, 68).toString('latin1'), 'Customer contacts', false]);
    assert.deepEqual(back.fields.map((f) => [f.label, f.type, f.length]), [
      ['Name', 't', '40'], ['Company', 't', '80'], ['Phone', 't', '80'], ['Email', 't', '80'],
      ['Notes', 't', '80']]);
    assert.equal(back.records.length, back.recordCount);
    const folder = mkdtempSync(join(tmpdir(), 'quillet-read-'));
    try {
      writeFileSync(join(folder, 'contacts.pdb'), database);
      const dumped = dumpCsvWithTool(join(folder, 'contacts.pdb'));
      assert.equal(await quillet.csv(back), dumped.toString('utf8'));
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  });

  test('texts in the handheld\'s set named come back as the tool dumps them', async () => {
    const c = conversions[2];
    const { database } = convertWithTool(c.file, c.arguments);
    const back = await quillet.read(database, { deviceEncoding: 'Windows-1250' });
    const folder = mkdtempSync(join(tmpdir(), 'quillet-read-'));
    try {
      writeFileSync(join(folder, 'towns.pdb'), database);
      const dumped = dumpCsvWithTool(join(folder, 'towns.pdb'), ['--device-encoding', 'Windows-1250']);
      assert.equal(await quillet.csv(back), dumped.toString('utf8'));
      assert.equal(back.records[3][0], 'Łódź');
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  });

  test('a file that is no database is refused with a message naming it', async () => {
    const back = await quillet.read(readFileSync(fixture('contacts.csv')), { fileName: 'contacts.csv' });
    assert.equal(back.result, 1);
    const expected = dumpRefusalOfTool('contacts.csv');
    assert.notEqual(expected.status, 0);
    assert.deepEqual([back.message], messagesOf(expected.stderr));
  });

  test('limit gives the first records only', async () => {
    const c = conversions[0];
    const { database } = convertWithTool(c.file, c.arguments);
    const back = await quillet.read(database, { limit: 2 });
    assert.equal(back.records.length, 2);
    assert.equal(back.recordCount, 4);
  });
});
