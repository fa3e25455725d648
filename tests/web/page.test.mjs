// The page in Debian's chromium, headless, driven by puppeteer-core from the build tree, served
// from 127.0.0.1 by a server this test starts and stops, and opened from file:// too. Each
// state is saved as a screenshot in build/web/screens/.
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { extname, join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { pathToFileURL } from 'node:url';

import {
  conversions, convertWithTool, dumpCsvWithTool, dumpRefusalOfTool, fixture, messagesOf, refusals, webTree,
} from './cases.mjs';

const pageFolder = join(webTree, 'page');
const screens = join(webTree, 'screens');
const tools = process.env.QUILLET_BROWSER_TOOLS ?? join(webTree, 'browser-tools');
const browserPath = process.env.QUILLET_CHROMIUM ?? '/usr/bin/chromium';
const puppeteer = createRequire(join(tools, 'package.json'))('puppeteer-core');

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css' };

let server;
let origin;
let browser;
let downloads;
const served = [];

before(async () => {
  mkdirSync(screens, { recursive: true });
  downloads = mkdtempSync(join(tmpdir(), 'quillet-downloads-'));
  server = createServer((request, response) => {
    const name = new URL(request.url, 'http://127.0.0.1').pathname.replace(/^\/$/, '/index.html');
    served.push(name);
    const path = join(pageFolder, name);
    if (!path.startsWith(pageFolder) || !existsSync(path)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'content-type': types[extname(path)] ?? 'application/octet-stream' });
    response.end(readFileSync(path));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await puppeteer.launch({
    executablePath: browserPath,
    args: ['--no-sandbox', '--headless=new', '--no-first-run', '--disable-gpu'],
    defaultViewport: { width: 1280, height: 900 },
  });
});

after(async () => {
  await browser?.close();
  await new Promise((resolve) => (server ? server.close(resolve) : resolve()));
  rmSync(downloads, { recursive: true, force: true });
});

// A fresh page from url, ready, with every request it makes after loading kept in late.
async function openPage(url) {
  const page = await browser.newPage();
  const late = [];
  let loaded = false;
  page.on('request', (request) => {
    if (loaded && !/^(data|blob):/.test(request.url())) late.push(request.url());
  });
  const folder = mkdtempSync(join(downloads, 'page-'));
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder });
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForSelector('body[data-ready="true"]', { timeout: 20000 });
  loaded = true;
  return { page, late, folder, errors };
}

async function shoot(page, name) {
  await page.screenshot({ path: join(screens, `${name}.png`), fullPage: true });
}

// The one file a download put in folder, once it is whole.
async function downloaded(folder) {
  for (let i = 0; i < 200; ++i) {
    const files = readdirSync(folder);
    if (files.length === 1 && !files[0].endsWith('.crdownload')) {
      return { name: files[0], bytes: readFileSync(join(folder, files[0])) };
    }
    await sleep(50);
  }
  throw new Error(`no download in ${folder}: ${readdirSync(folder).join(', ')}`);
}

async function uploadCsv(page, file) {
  const input = await page.$('#csv-file');
  await input.uploadFile(fixture(file));
  await page.waitForFunction(
    (name) => document.getElementById('csv-name').textContent === name &&
      !document.getElementById('csv-work').hidden, {}, file);
}

// Waits until the page's conversion has settled: the button or the problem shows the outcome.
async function settled(page) {
  await sleep(400);
  await page.waitForFunction(() => !document.getElementById('download-pdb').disabled ||
    !document.getElementById('csv-problem').hidden);
}

// Sets the form as a conversion case's page settings say, through its controls.
async function setForm(page, options) {
  if (options.name) await page.type('#db-name', options.name);
  if (options.info) await page.type('#db-info', options.info);
  if (options.firstLineLabels) await page.click('#first-line-labels');
  if (options.encoding) await page.select('#source-encoding', options.encoding);
  if (options.deviceEncoding) await page.select('#device-encoding', options.deviceEncoding);
  await settled(page);
  for (const [i, type] of (options.types ?? []).entries()) {
    if (type) await page.select(`select[aria-label="Type of field ${i + 1}"]`, type);
  }
  for (const [i, length] of (options.lengths ?? []).entries()) {
    if (length) await page.type(`input[aria-label="Length of field ${i + 1}"]`, length);
  }
  await settled(page);
}

const tableText = (page, selector) => page.$eval(selector, (table) =>
  Array.from(table.tBodies[0]?.rows ?? [], (row) => Array.from(row.cells, (cell) => cell.textContent)));

describe('the page converts as the tool does', () => {
  for (const [i, c] of conversions.entries()) {
    test(`${c.file}: ${c.what}`, async () => {
      const { page, late, folder, errors } = await openPage(`${origin}/`);
      if (i === 0) await shoot(page, '1-empty');
      await uploadCsv(page, c.file);
      await setForm(page, c.options);
      const expected = convertWithTool(c.file, c.arguments);
      assert.equal(expected.status, 0, expected.stderr);
      await shoot(page, `2-converted-${c.file.replace(/\.csv$/, '')}`);
      assert.equal(await page.$eval('#csv-problem', (node) => node.hidden), true,
        await page.$eval('#csv-problem', (node) => node.textContent));
      await page.click('#download-pdb');
      const file = await downloaded(folder);
      assert.equal(file.name, c.file.replace(/\.csv$/, '.pdb'));
      assert.deepEqual(file.bytes, expected.database);
      assert.deepEqual(late, [], 'no request after loading');
      assert.deepEqual(errors, []);
      await page.close();
    });
  }

  test('a file dropped on the area is taken as one picked', async () => {
    const { page } = await openPage(`${origin}/`);
    const bytes = [...readFileSync(fixture('towns-1250.csv'))];
    await page.evaluate((content) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([new Uint8Array(content)], 'towns-1250.csv'));
      document.getElementById('csv-drop').dispatchEvent(
        new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, bytes);
    await page.waitForFunction(() => document.getElementById('csv-name').textContent === 'towns-1250.csv');
    await settled(page);
    const detected = await page.$eval('#detected', (list) => list.textContent);
    // Five lines, none of them labels here.
    assert.match(detected, /Rows5Fields3/);
    await page.close();
  });

  test('the table shows the first rows as the database stores them', async () => {
    const { page } = await openPage(`${origin}/`);
    await uploadCsv(page, 'towns-1250.csv');
    await setForm(page, conversions[2].options);
    const head = await page.$eval('#preview', (t) => Array.from(t.tHead.rows[0].cells, (c) => c.textContent));
    assert.deepEqual(head, ['Obec', 'Kraj', 'Obyvatel']);
    const rows = await tableText(page, '#preview');
    assert.deepEqual(rows[3], ['Łódź', '(Polsko)', '655279']);
    const detected = await page.$eval('#detected', (list) => list.textContent);
    assert.match(detected, /Windows-1250 \(given\)/);
    assert.match(detected, /semicolon \(found\)/);
    assert.match(detected, /CR LF/);
    await page.close();
  });
});

describe('a refusal shows the tool\'s row, column and advice', () => {
  for (const c of refusals) {
    test(`${c.file}: ${c.what}`, async () => {
      const { page, late } = await openPage(`${origin}/`);
      await uploadCsv(page, c.file);
      await setForm(page, c.options);
      const expected = convertWithTool(c.file, c.arguments);
      assert.equal(expected.status, 2);
      const shown = await page.$eval('#csv-problem', (node) => ({
        hidden: node.hidden,
        title: node.querySelector('strong').textContent,
        message: node.querySelector('span').textContent,
      }));
      assert.equal(shown.hidden, false);
      assert.equal(shown.title, `Row ${c.row}, column ${c.column}: the file cannot be converted as it is.`);
      assert.deepEqual(shown.message.split('\n'), messagesOf(expected.stderr));
      assert.equal(await page.$eval('#download-pdb', (b) => b.disabled), true);
      assert.deepEqual(late, []);
      await shoot(page, `3-refused-${c.file.replace(/\.csv$/, '')}`);
      await page.close();
    });
  }
});

describe('the page shows a database', () => {
  test('its name, fields and records, saved as the tool\'s dump --csv', async () => {
    const c = conversions[0];
    const { database } = convertWithTool(c.file, c.arguments);
    const folder = mkdtempSync(join(downloads, 'db-'));
    const path = join(folder, 'contacts.pdb');
    (await import('node:fs')).writeFileSync(path, database);
    const { page, late, folder: saved } = await openPage(`${origin}/`);
    const input = await page.$('#pdb-file');
    await input.uploadFile(path);
    await page.waitForFunction(() => !document.getElementById('pdb-work').hidden);
    const facts = await page.$eval('#db-facts', (list) => list.textContent);
    assert.match(facts, /NameContacts/);
    assert.match(facts, /InfoCustomer contacts/);
    const dumped = dumpCsvWithTool(path).toString('utf8');
    const records = dumped.trimEnd().split('\r\n').length - 1;
    assert.equal((await tableText(page, '#db-records')).length, records);
    assert.deepEqual((await tableText(page, '#db-fields'))[0], ['1', 'Name', 't', '40']);
    assert.deepEqual((await tableText(page, '#db-records'))[0][0], 'Berger, Anna');
    await shoot(page, '4-database');
    await page.click('#save-csv');
    const file = await downloaded(saved);
    assert.equal(file.name, 'contacts.csv');
    assert.equal(file.bytes.toString('utf8'), dumped);
    assert.deepEqual(late, []);
    await page.close();
  });

  test('a file that is no database is refused with the tool\'s message', async () => {
    const { page } = await openPage(`${origin}/`);
    const input = await page.$('#pdb-file');
    await input.uploadFile(fixture('contacts.csv'));
    await page.waitForFunction(() => !document.getElementById('pdb-problem').hidden);
    const message = await page.$eval('#pdb-problem span', (node) => node.textContent);
    assert.deepEqual([message], messagesOf(dumpRefusalOfTool('contacts.csv').stderr));
    await shoot(page, '5-not-a-database');
    await page.close();
  });
});

describe('the page without a server and without a mouse', () => {
  test('from file:// it loads and converts', async () => {
    const { page, late, folder } = await openPage(pathToFileURL(join(pageFolder, 'index.html')).href);
    await uploadCsv(page, 'contacts.csv');
    await setForm(page, conversions[0].options);
    await page.click('#download-pdb');
    const file = await downloaded(folder);
    assert.deepEqual(file.bytes, convertWithTool('contacts.csv', conversions[0].arguments).database);
    assert.deepEqual(late, []);
    await shoot(page, '6-file-url');
    await page.close();
  });

  test('the keyboard alone picks a file, sets it up and downloads the database', async () => {
    const { page, folder } = await openPage(`${origin}/`);
    const focused = () => page.evaluate(() =>
      document.activeElement.id || document.activeElement.getAttribute('aria-label'));
    // Tabs forward until the control named has the focus; fails when it never comes.
    async function tabTo(name) {
      for (let i = 0; i < 60; ++i) {
        if ((await focused()) === name) return;
        await page.keyboard.press('Tab');
      }
      assert.fail(`Tab never reaches ${name}`);
    }
    await tabTo('csv-file');
    const [chooser] = await Promise.all([page.waitForFileChooser(), page.keyboard.press('Space')]);
    await chooser.accept([fixture('contacts.csv')]);
    await page.waitForFunction(() => !document.getElementById('csv-work').hidden);
    await tabTo('db-name');
    await page.keyboard.type('Contacts');
    await tabTo('first-line-labels');
    await page.keyboard.press('Space');
    await tabTo('db-info');
    await page.keyboard.type('Customer contacts');
    await settled(page);
    await tabTo('Length of field 1');
    await page.keyboard.type('40');
    await settled(page);
    await tabTo('download-pdb');
    await shoot(page, '7-keyboard');
    await page.keyboard.press('Enter');
    const file = await downloaded(folder);
    assert.deepEqual(file.bytes, convertWithTool('contacts.csv', conversions[0].arguments).database);
    await page.close();
  });

  test('the server was asked only for the page\'s own files', () => {
    assert.deepEqual([...new Set(served)].sort(),
      ['/index.html', '/page.css', '/page.js', '/quillet-engine.js']);
  });
});
