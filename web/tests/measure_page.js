// Measures a check in the page against the native library on the same delivery: the wall time
// of the check in the browser (as the page shows it) and of the native library, the engine's
// WebAssembly memory and the peak resident memory of the browser's processes.
//
//   node measure_page.js WEB_DIR KV5_WEBREF DELIVERY [CHROMIUM]
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const { execFileSync } = require('child_process');
const { chromium } = require('playwright-core');

const [webDir, webref, delivery, browserPath = '/usr/bin/chromium'] = process.argv.slice(2);

function treeRss(pid) {
  let total = 0;
  const walk = (p) => {
    try {
      const status = fs.readFileSync(`/proc/${p}/status`, 'utf8');
      total += Number((status.match(/VmRSS:\s+(\d+)/) || [0, 0])[1]);
      for (const t of fs.readdirSync(`/proc/${p}/task`)) {
        for (const c of fs.readFileSync(`/proc/${p}/task/${t}/children`, 'utf8').split(' ').filter(Boolean)) walk(c);
      }
    } catch (e) { /* gone */ }
  };
  walk(pid);
  return total * 1024;
}

(async () => {
  const copy = path.join(path.dirname(delivery), 'native_' + path.basename(delivery));
  fs.copyFileSync(delivery, copy);
  let t0 = process.hrtime.bigint();
  execFileSync(webref, [path.join(webDir, 'release'), copy, 'd', '1', '0', 'EWHCS']);
  const nativeSeconds = Number(process.hrtime.bigint() - t0) / 1e9;

  const root = path.resolve(webDir);
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };
  const server = http.createServer((req, res) => {
    const file = path.join(root, new URL(req.url, 'http://x').pathname);
    if (!fs.existsSync(file)) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const profile = fs.mkdtempSync(path.join(require('os').tmpdir(), 'kv5-measure-'));
  const browser = await chromium.launchPersistentContext(profile, {
    executablePath: browserPath, headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
  const page = browser.pages()[0] || await browser.newPage();
  // The browser's main process: the one started with this profile that is no child process type.
  const mainPid = fs.readdirSync('/proc').filter((p) => /^\d+$/.test(p)).find((p) => {
    try {
      const cmd = fs.readFileSync(`/proc/${p}/cmdline`, 'utf8');
      return cmd.includes(profile) && !cmd.includes('--type=');
    } catch (e) { return false; }
  });
  await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
  await page.waitForSelector('body[data-ready="true"]');
  const before = treeRss(mainPid);
  let peak = before;
  const sampler = setInterval(() => { peak = Math.max(peak, treeRss(mainPid)); }, 100);
  t0 = process.hrtime.bigint();
  await page.getByTestId('delivery-input').setInputFiles(delivery);
  await page.waitForSelector('#result:not([hidden])', { timeout: 1800000 });
  await page.waitForFunction(() => document.getElementById('busy').hidden, null, { timeout: 1800000 });
  const pageSeconds = Number(process.hrtime.bigint() - t0) / 1e9;
  clearInterval(sampler);
  const shown = await page.getByTestId('elapsed').textContent();
  const totals = await page.getByTestId('totals').textContent();
  const engine = await page.getByTestId('totals').evaluate((el) => ({ seconds: el.dataset.checkSeconds, memory: el.dataset.engineMemory }));
  const heap = await page.evaluate(() => performance.memory ? performance.memory.usedJSHeapSize : 0);
  console.log(JSON.stringify({
    delivery: path.basename(delivery), bytes: fs.statSync(delivery).size, totals,
    nativeSeconds: nativeSeconds.toFixed(2), browserSecondsShown: shown, browserSecondsToViews: pageSeconds.toFixed(2),
    browserRssBeforeMB: (before / 1048576).toFixed(0), browserRssPeakMB: (peak / 1048576).toFixed(0),
    workerCheckSeconds: engine.seconds, engineWasmMemoryMB: (engine.memory / 1048576).toFixed(0),
    pageJsHeapMB: (heap / 1048576).toFixed(1),
  }, null, 1));
  await browser.close();
  server.close();
})().catch((e) => { console.error(e); process.exit(1); });
