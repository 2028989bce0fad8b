// The WebAssembly engine against the native library: generated deliveries (both layouts, the
// three cantonal variants, several deliveries per file, with and without correction, both
// languages) are checked by both; logs, statistics files, corrected files, message lists and
// query results must be byte-identical.
//
//   node engine_test.js WEB_DIR KV5_WEBREF KV5_GEN WORK_DIR
// WEB_DIR holds kv5.js, kv5.wasm, engine.js and the sample release (release/).
'use strict';
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');

const [webDir, webref, gen, workDir] = process.argv.slice(2);
if (!workDir) {
  console.error('usage: node engine_test.js WEB_DIR KV5_WEBREF KV5_GEN WORK_DIR');
  process.exit(2);
}
const createKv5 = require(path.resolve(webDir, 'kv5.js'));
const { Kv5Check, RELEASE_FILES } = require(path.resolve(webDir, 'engine.js'));
// Node's fetch cannot load the module by file path: hand it the bytes.
const wasmBinary = fs.readFileSync(path.join(webDir, 'kv5.wasm'));
const releaseDir = path.join(webDir, 'release');
const release = {};
for (const name of RELEASE_FILES) release[name] = fs.readFileSync(path.join(releaseDir, name));

const LETTERS = 'EWHCS';
const MK = { auto: 1, lu: 2, gr: 3 };
// layout, cantonal variant, cases, deliveries, error rate, correction, language, seed
const RUNS = [
  ['90', 'auto', 1500, 1, 0.05, 0, 'd', 1],
  ['90', 'auto', 1500, 1, 0.05, 1, 'f', 1],
  ['90', 'lu', 1200, 2, 0.10, 0, 'f', 2],
  ['90', 'lu', 1200, 2, 0.10, 1, 'd', 2],
  ['90', 'gr', 1200, 1, 0.10, 0, 'd', 3],
  ['90', 'gr', 1200, 3, 0.20, 1, 'f', 4],
  ['50', 'auto', 1000, 1, 0.05, 0, 'f', 5],
  ['50', 'auto', 1000, 2, 0.05, 1, 'd', 5],
  ['50', 'lu', 1000, 1, 0.10, 1, 'd', 6],
  ['50', 'gr', 1000, 2, 0.20, 0, 'd', 7],
  ['50', 'gr', 1000, 1, 0.20, 1, 'f', 8],
];

function outputs(dir) {
  const files = {};
  for (const name of fs.readdirSync(dir).sort()) {
    if (name !== 'delivery.dat') files[name] = fs.readFileSync(path.join(dir, name));
  }
  return files;
}

async function runWasm(dir, data, run) {
  const [, mk, , , , correction, language] = run;
  const check = new Kv5Check(await createKv5({ wasmBinary, print: () => {}, printErr: () => {} }));
  check.installRelease(release);
  const failure = check.check(data, 'delivery.dat', { language, mk: MK[mk], correction });
  if (failure !== null) {
    fs.writeFileSync(path.join(dir, 'delivery.failure'), Buffer.from(failure, 'latin1'));
    return;
  }
  const put = (name, bytes) => bytes && fs.writeFileSync(path.join(dir, name), bytes);
  put('delivery.log', check.logFile());
  put('delivery.rep', check.statisticsFile());
  put('delivery_corr.dat', check.correctedFile());
  put('delivery.msg', check.messageList(LETTERS));
  put('delivery.queries', Buffer.from(check.queriesText(), 'latin1'));
}

(async () => {
  let failures = 0;
  for (const [i, run] of RUNS.entries()) {
    const [layout, mk, cases, deliveries, errorRate, correction, language, seed] = run;
    const name = `run${i + 1} layout ${layout}, MK ${mk}, ${deliveries} deliveries, ` +
      `correction ${correction}, language ${language}`;
    const nativeDir = path.join(workDir, `run${i + 1}`, 'native');
    const wasmDir = path.join(workDir, `run${i + 1}`, 'wasm');
    fs.rmSync(path.join(workDir, `run${i + 1}`), { recursive: true, force: true });
    fs.mkdirSync(nativeDir, { recursive: true });
    fs.mkdirSync(wasmDir, { recursive: true });
    const dataPath = path.join(nativeDir, 'delivery.dat');
    execFileSync(gen, ['--cases', String(cases), '--seed', String(seed), '--out', dataPath, '--layout', layout,
      '--mk', mk, '--deliveries', String(deliveries), '--error-rate', String(errorRate),
      '--kvpath', releaseDir + '/', '--quiet']);
    execFileSync(webref, [releaseDir, dataPath, language, String(MK[mk]), String(correction), LETTERS]);
    await runWasm(wasmDir, fs.readFileSync(dataPath), run);
    const native = outputs(nativeDir);
    const wasm = outputs(wasmDir);
    const names = [...new Set([...Object.keys(native), ...Object.keys(wasm)])].sort();
    const expected = ['delivery.log', 'delivery.msg', 'delivery.queries', 'delivery.rep']
      .concat(correction ? ['delivery_corr.dat'] : []);
    let ok = JSON.stringify(Object.keys(native).sort()) === JSON.stringify(expected);
    if (!ok) console.log(`  native wrote ${Object.keys(native).join(', ')}, expected ${expected.join(', ')}`);
    for (const file of names) {
      const a = native[file];
      const b = wasm[file];
      if (!a || !b || !a.equals(b)) {
        ok = false;
        console.log(`  ${file}: ${!a ? 'only the WebAssembly engine wrote it' : !b ? 'missing from the WebAssembly engine' : 'differs'}`);
      }
    }
    console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}: ${names.map((f) => `${f} ${(native[f] || []).length} bytes`).join(', ')}`);
    if (!ok) ++failures;
  }
  if (failures) {
    console.log(`${failures} of ${RUNS.length} runs differ (files kept in ${workDir})`);
    process.exit(1);
  }
  console.log(`all ${RUNS.length} runs byte-identical`);
})().catch((e) => { console.error(e); process.exit(1); });
