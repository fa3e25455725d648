// The conversions the package's and the page's tests make, each with what the command-line
// tool is given for the same database, and the tool itself: the database and messages the
// WebAssembly build gives must be the tool's, byte for byte.
import { execFileSync, spawnSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

export const root = resolve(fileURLToPath(new URL('../..', import.meta.url)));
export const webTree = process.env.QUILLET_WEB_TREE ?? join(root, 'build/web');
export const nativeTree = process.env.QUILLET_NATIVE_TREE ?? join(root, 'build/native');
export const tool = join(nativeTree, 'quillet');

export const fixture = (name) =>
  name === 'contacts.csv' ? join(root, 'examples', name) : join(root, 'tests/web/fixtures', name);

// options: as the package's convert takes them; page: what the page's form is set to.
export const conversions = [
  {
    file: 'contacts.csv',
    what: 'the bundled contacts: label line, quoted commas and quotes, an empty field, Latin-1',
    options: { firstLineLabels: true, name: 'Contacts', lengths: ['40'], info: 'Customer contacts' },
    arguments: ['--first-line-labels', '--name', 'Contacts', '--length', '1=40', '--info',
                'Customer contacts'],
  },
  {
    file: 'suppliers-utf16.csv',
    what: 'UTF-16LE with its mark, semicolons, LF, kept in Windows-1250',
    options: { firstLineLabels: true, deviceEncoding: 'Windows-1250', types: [null, null, null, 'I'] },
    arguments: ['--first-line-labels', '--device-encoding', 'Windows-1250', '--type', '4=I'],
  },
  {
    file: 'towns-1250.csv',
    what: 'Windows-1250 named, CR LF, an integer field',
    options: { firstLineLabels: true, encoding: 'Windows-1250', deviceEncoding: 'Windows-1250',
               types: [null, null, 'I'], lengths: [null, '20'] },
    arguments: ['--first-line-labels', '--encoding', 'Windows-1250', '--device-encoding',
                'Windows-1250', '--type', '3=I', '--length', '2=20'],
  },
];

export const refusals = [
  {
    file: 'unclosed-quote.csv',
    what: 'a quoted cell without its closing quote',
    options: {},
    arguments: [],
    row: 3,
    column: 1,
  },
  {
    file: 'suppliers-utf16.csv',
    what: 'a character the handheld\'s default set cannot hold',
    options: { firstLineLabels: true },
    arguments: ['--first-line-labels'],
    row: 2,
    column: 2,
  },
];

// Runs the tool in a folder of its own on a copy of the file, named as the page and the package
// name it: gives the database's bytes (or null), the tool's standard error and its status.
export function convertWithTool(file, args) {
  const folder = mkdtempSync(join(tmpdir(), 'quillet-web-'));
  try {
    copyFileSync(fixture(file), join(folder, file));
    const run = spawnSync(tool, ['convert', file, '-o', 'out.pdb', ...args], {
      cwd: folder, encoding: 'utf8',
    });
    let database = null;
    if (run.status === 0) database = readFileSync(join(folder, 'out.pdb'));
    return { database, stderr: run.stderr, status: run.status };
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// `quillet dump --csv` of a database, with the tool's arguments.
export function dumpCsvWithTool(database, args = []) {
  const folder = mkdtempSync(join(tmpdir(), 'quillet-web-'));
  try {
    const path = join(folder, 'in.pdb');
    copyFileSync(database, path);
    return execFileSync(tool, ['dump', '--csv', path, ...args]);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// What `quillet dump FILE` says of a fixture it cannot read, run where the file is.
export function dumpRefusalOfTool(file) {
  const folder = mkdtempSync(join(tmpdir(), 'quillet-web-'));
  try {
    copyFileSync(fixture(file), join(folder, file));
    const run = spawnSync(tool, ['dump', file], { cwd: folder, encoding: 'utf8' });
    return { stderr: run.stderr, status: run.status };
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// The tool's messages without its "quillet: " in front, one a line.
export const messagesOf = (stderr) =>
  stderr.split('\n').filter((line) => line !== '').map((line) => line.replace(/^quillet: /, ''));
