// The page in headless Chromium (Debian's, never a downloaded one), driven by playwright-core:
// load the page with the sample release, check a generated delivery, compare the totals shown
// and the downloaded log with the native library's, switch filters, open a record, switch to
// French; no request leaves the page after it has loaded. Leaves screenshots of every view in
// both languages.
//
//   node page_test.js WEB_DIR KV5_WEBREF KV5_GEN WORK_DIR SCREENSHOT_DIR [CHROMIUM]
// playwright-core is found through NODE_PATH (the packages the Makefile installs).
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const { execFileSync } = require('child_process');
const { chromium } = require('playwright-core');

const [webDir, webref, gen, workDir, shotDir, browserPath = '/usr/bin/chromium'] = process.argv.slice(2);
if (!shotDir) {
  console.error('usage: node page_test.js WEB_DIR KV5_WEBREF KV5_GEN WORK_DIR SCREENSHOT_DIR [CHROMIUM]');
  process.exit(2);
}

let failures = 0;
function expect(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) ++failures;
}

// A static server for the page's folder, as any would serve it; it counts the requests.
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };
const served = [];
function serve() {
  const root = path.resolve(webDir);
  const server = http.createServer((req, res) => {
    served.push(req.url);
    const file = path.join(root, decodeURIComponent(new URL(req.url, 'http://x').pathname));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The native library's results for the same delivery.
function native(dataPath, language, correction = 0) {
  const dir = path.dirname(dataPath);
  execFileSync(webref, [path.join(webDir, 'release'), dataPath, language, '1', String(correction), 'EWHCS']);
  const base = dataPath.replace(/\.dat$/, '');
  const list = fs.readFileSync(base + '.msg', 'latin1').split('\n').slice(1).filter(Boolean).map((l) => l.split('\t'));
  const sum = (type) => list.filter((m) => m[0] === type).reduce((a, m) => a + Number(m[1]), 0);
  const queries = fs.readFileSync(base + '.queries', 'latin1');
  const lines = (key) => (queries.match(new RegExp(`^${key} lines: (.*)$`, 'm'))[1].trim().split(' ').filter(Boolean).length);
  return {
    dir,
    log: fs.readFileSync(base + '.log'),
    corrected: correction ? fs.readFileSync(base + '_corr.dat') : null,
    totals: { cases: Number(queries.match(/^MB 0: (\d+)/m)[1]), errors: sum('E'), warnings: sum('W'), hints: sum('H') },
    errorMessages: list.filter((m) => m[0] === 'E').length,
    casesWithErrors: lines('X0101'),
  };
}

(async () => {
  fs.rmSync(workDir, { recursive: true, force: true });
  fs.mkdirSync(path.join(workDir, 'native'), { recursive: true });
  fs.mkdirSync(shotDir, { recursive: true });
  const dataPath = path.join(workDir, 'native', 'delivery.dat');
  execFileSync(gen, ['--cases', '2000', '--seed', '11', '--out', dataPath, '--error-rate', '0.1',
    '--kvpath', path.join(webDir, 'release') + '/', '--quiet']);
  const expected = { d: native(dataPath, 'd') };
  fs.mkdirSync(path.join(workDir, 'corrected'));
  const correctedData = path.join(workDir, 'corrected', 'delivery.dat');
  fs.copyFileSync(dataPath, correctedData);
  expected.corrected = native(correctedData, 'f', 1).corrected;

  const server = await serve();
  const url = `http://127.0.0.1:${server.address().port}/index.html`;
  const context = await chromium.launchPersistentContext(path.join(workDir, 'profile'), {
    executablePath: browserPath,
    headless: true,
    acceptDownloads: true,
    viewport: { width: 1400, height: 1000 },
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  const page = context.pages()[0] || await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') problems.push(m.text()); });
  const requests = [];
  context.on('request', (r) => { if (!/^(blob|data):/.test(r.url())) requests.push(r.url()); });
  const shot = (name) => page.screenshot({ path: path.join(shotDir, `web_${name}.png`), fullPage: false });
  const byId = (id) => page.getByTestId(id);

  try {
    await page.goto(url);
    await page.waitForSelector('body[data-ready="true"]', { timeout: 60000 });
    expect(/Beispiel-Release/.test(await byId('release-name').textContent()), 'the sample release is loaded and named');
    const csp = await page.getAttribute('meta[http-equiv="Content-Security-Policy"]', 'content');
    expect(/default-src 'none'/.test(csp) && /connect-src 'self'/.test(csp), 'the Content-Security-Policy allows no other origin');
    const loadRequests = requests.length;
    const servedAtLoad = served.length;

    // Check the delivery.
    await byId('delivery-input').setInputFiles(dataPath);
    await page.waitForSelector('#result:not([hidden])', { timeout: 300000 });
    await page.waitForFunction(() => document.getElementById('busy').hidden);
    const shown = await byId('totals').evaluate((el) => ({ text: el.textContent, ...el.dataset }));
    const t = expected.d.totals;
    expect(Number(shown.cases) === t.cases && Number(shown.errors) === t.errors && Number(shown.warnings) === t.warnings &&
      Number(shown.hints) === t.hints && shown.text.includes(`Fehler: ${t.errors}`),
      `totals as the native library's (${shown.text})`);
    expect(/Beispiel-Release/.test(await byId('checked-with').textContent()), 'the result names the release it was checked with');
    await shot('overview_de');

    const [download] = await Promise.all([page.waitForEvent('download'), byId('download-log').click()]);
    const logPath = path.join(workDir, 'downloaded.log');
    await download.saveAs(logPath);
    expect(download.suggestedFilename() === 'delivery.log' && fs.readFileSync(logPath).equals(expected.d.log),
      'the downloaded log is byte for byte the native library\'s');

    // The message list and a filter.
    await byId('tab-messages').click();
    await byId('message-filter-E').click();
    await page.waitForFunction((n) => document.querySelectorAll('#message-grid tbody tr').length === n, expected.d.errorMessages);
    expect(true, `the error filter lists the ${expected.d.errorMessages} error messages`);
    await shot('messages_de');

    // The record list with the error filter, then a record.
    await byId('tab-list').click();
    await byId('record-filter-E').click();
    await page.waitForFunction((n) => document.getElementById('record-count').textContent.startsWith(n + ' '), expected.d.casesWithErrors);
    expect(true, `the record list shows the ${expected.d.casesWithErrors} cases with errors`);
    await shot('list_de');
    const firstLine = await page.locator('#record-grid tbody tr').first().getAttribute('data-line');
    await page.locator('#record-grid tbody tr').first().dblclick();
    await page.waitForSelector('#view-record:not([hidden]) .record');
    const recordText = await byId('view-record').textContent();
    expect(recordText.includes(`Zeile ${firstLine}`) && recordText.includes('Hauptkostenstelle') &&
      await page.locator('#view-record tr.type-E').count() > 0,
    `record of line ${firstLine}: labelled fields and its error messages`);
    await shot('record_de');

    // A message's cases: double-click in the message list.
    await byId('tab-messages').click();
    const message = await page.locator('#message-grid tbody tr').first().getAttribute('data-message');
    await page.locator('#message-grid tbody tr').first().dblclick();
    await page.waitForSelector('#view-list:not([hidden])');
    expect((await byId('record-filter-message').textContent()).includes(message) &&
      await byId('record-filter-message').getAttribute('aria-pressed') === 'true', `the message filter lists the cases of ${message}`);

    // French: the page and the check.
    await byId('language-f').click();
    await page.waitForFunction(() => document.getElementById('status-text').textContent === 'Test termin\u00e9.', null, { timeout: 300000 });
    await page.waitForSelector('#view-record .record', { state: 'attached' });
    expect((await byId('tab-overview').textContent()) === 'Survol' && (await byId('totals').textContent()).startsWith(`Cas: ${t.cases}`),
      'in French: tabs and totals');
    expect((await byId('view-record').textContent()).includes(`Ligne ${firstLine}`), 'in French: the record stays shown');
    for (const [tab, name] of [['overview', 'overview'], ['messages', 'messages'], ['list', 'list'], ['record', 'record']]) {
      await byId('tab-' + tab).click();
      await shot(name + '_fr');
    }

    // Correction mode: the corrected delivery for download, as the native library writes it.
    await page.locator('#correction').check();  // checks the delivery again
    await page.waitForSelector('#download-corrected:not([hidden])', { timeout: 300000 });
    await page.waitForFunction(() => document.getElementById('busy').hidden);
    const [corrected] = await Promise.all([page.waitForEvent('download'), byId('download-corrected').click()]);
    const correctedPath = path.join(workDir, 'downloaded_corr.dat');
    await corrected.saveAs(correctedPath);
    expect(corrected.suggestedFilename() === 'delivery_corr.dat' && fs.readFileSync(correctedPath).equals(expected.corrected),
      'in correction mode the downloaded corrected delivery is byte for byte the native library\'s');

    const later = requests.slice(loadRequests);
    const servedAfterCheck = served.length;

    // An official release chosen as files: named, remembered over a reload, replaced by the sample.
    const releaseFiles = fs.readdirSync(path.join(webDir, 'release')).map((f) => path.join(webDir, 'release', f));
    await byId('release-files').setInputFiles(releaseFiles);
    await page.waitForFunction(() => document.getElementById('status-text').textContent === 'Test termin\u00e9.' &&
      document.getElementById('busy').hidden && /choisis/.test(document.getElementById('checked-with').textContent), null, { timeout: 300000 });
    expect(/choisis/.test(await byId('release-name').textContent()), 'a release chosen as files is named as such and used for the check');
    await page.reload();
    await page.waitForSelector('body[data-ready="true"]', { timeout: 60000 });
    expect(/choisis/.test(await byId('release-name').textContent()), 'the chosen release is remembered over a reload');
    await page.getByRole('button', { name: /release d.exemple/i }).click();
    await page.waitForFunction(() => /exemple/.test(document.getElementById('release-name').textContent));
    await page.reload();
    await page.waitForSelector('body[data-ready="true"]', { timeout: 60000 });
    expect(/exemple/.test(await byId('release-name').textContent()), 'the sample release is back after a reload');
    expect(later.length === 0 && servedAfterCheck === servedAtLoad, `no request after the page loaded (${later.join(', ') || 'none'})`);
    expect(problems.length === 0, `no script errors (${problems.join('; ') || 'none'})`);
  } catch (e) {
    expect(false, String(e.stack || e));
    await shot('failure').catch(() => {});
  } finally {
    await context.close();
    server.close();
  }
  if (failures) process.exit(1);
  console.log('page test passed');
})();
