// The WebAssembly module under Node on the plain workload (65,531 lines of 20 fields), against
// the native command-line tool on the same file in the same run: median of interleaved rounds,
// files on /dev/shm. Run by `make bench` after the native tables; it says so and stops when the
// web tree (make web) is not built.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const [nativeTree = 'build/native', webTree = 'build/web'] = process.argv.slice(2).map((p) => resolve(p));
const rounds = 7;
const target = 3;
const entry = join(webTree, 'package/quillet.mjs');
if (!existsSync(entry)) {
  console.log(`\nThe WebAssembly module is not measured: ${webTree} is not built (make web).`);
  process.exit(0);
}

const base = existsSync('/dev/shm') ? '/dev/shm' : tmpdir();
const folder = mkdtempSync(join(base, 'quillet-web-bench-'));
try {
  const source = join(folder, 'plain.csv');
  execFileSync(join(nativeTree, 'bench_workload_file'), [source]);
  const bytes = readFileSync(source);
  const { convert } = await import(pathToFileURL(entry).href);
  const tool = join(nativeTree, 'quillet');
  const output = join(folder, 'plain.pdb');

  const seconds = async (work) => {
    const start = process.hrtime.bigint();
    await work();
    return Number(process.hrtime.bigint() - start) / 1e9;
  };
  const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];

  const first = await convert(bytes, { fileName: 'plain.csv' });  // loads and compiles the module
  if (first.database === null) throw new Error(first.report.message);
  execFileSync(tool, ['convert', source, '-o', output]);
  if (!readFileSync(output).equals(Buffer.from(first.database))) {
    throw new Error('the module and the tool wrote different databases');
  }
  const module = [];
  const native = [];
  for (let i = 0; i < rounds; ++i) {
    module.push(await seconds(() => convert(bytes, { fileName: 'plain.csv' })));
    native.push(await seconds(() => execFileSync(tool, ['convert', source, '-o', output])));
  }
  const ratio = median(module.map((m, i) => m / native[i]));
  console.log(`
The WebAssembly module under Node ${process.version}, median of ${rounds} interleaved rounds (files in ${base}):

| workload | MB | ms | floor | floor ms | x floor | target | |
|---|--:|--:|---|--:|--:|--:|---|
| convert() of plain in a loaded module, bytes in and database out | ${(bytes.length / 1e6).toFixed(1)} | ${(1000 * median(module)).toFixed(2)} | quillet convert of the same file, whole process | ${(1000 * median(native)).toFixed(2)} | ${ratio.toFixed(2)} | <= ${target.toFixed(1)} | ${ratio <= target ? 'met' : 'missed'} |`);
} finally {
  rmSync(folder, { recursive: true, force: true });
}
