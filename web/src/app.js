// The page: chooses the release and the delivery, runs the check in the Web Worker and shows
// the results. Nothing here sends anything anywhere.
(function () {
  'use strict';
  const { text } = self.Kv5Texts;
  const views = self.Kv5Views;
  const $ = (id) => document.getElementById(id);
  const PAGE_SIZE = 100;

  const ui = {
    language: localStorage.getItem('kv5.language') === 'f' ? 'f' : 'd',
    release: null,      // { sample, name, loaded, files }
    delivery: null,     // the chosen File
    result: null,       // the last check's reply
    checkedWith: '',    // the release of the last result
    tab: 'overview',
    letters: 'EW',
    recordKey: 'X0104',
    message: null,      // { name, text } chosen in the message list
    recordOffset: 0,
    recordLine: null,
    urls: [],
  };

  // ---- The worker ----
  const worker = new Worker('worker.js');
  let nextId = 1;
  const pending = new Map();
  worker.onmessage = (e) => {
    const p = pending.get(e.data.id);
    pending.delete(e.data.id);
    if (e.data.error !== undefined) p.reject(new Error(e.data.error));
    else p.resolve(e.data.result);
  };
  worker.onerror = (e) => {
    for (const p of pending.values()) p.reject(new Error(e.message || 'worker failed'));
    pending.clear();
  };
  function ask(cmd, args, transfer) {
    return new Promise((resolve, reject) => {
      const id = nextId++;
      pending.set(id, { resolve, reject });
      worker.postMessage(Object.assign({ id, cmd }, args), transfer || []);
    });
  }

  // ---- Texts ----
  const t = (key) => text(key, ui.language);
  function applyTexts() {
    document.documentElement.lang = ui.language === 'd' ? 'de' : 'fr';
    document.title = t('title');
    for (const el of document.querySelectorAll('[data-t]')) el.textContent = t(el.dataset.t);
    for (const b of document.querySelectorAll('[data-language]')) b.setAttribute('aria-pressed', String(b.dataset.language === ui.language));
    const letterNames = { E: t('errors'), W: t('warnings'), H: t('hints') };
    for (const b of document.querySelectorAll('[data-letters]')) {
      const l = b.dataset.letters;
      b.textContent = l === 'EWHC' ? t('corrections') : l.split('').map((c) => letterNames[c]).join(', ');
    }
    $('record-filter-message').textContent = t('recordsMessage') + (ui.message ? `${ui.message.name} ${ui.message.text}` : '');
    showRelease();
  }

  function releaseName(r) {
    return !r ? '' : r.sample ? t('sampleRelease') : r.name || t('releaseFiles');
  }
  const when = (iso) => new Date(iso).toLocaleString(ui.language === 'd' ? 'de-CH' : 'fr-CH');

  function showRelease() {
    const r = ui.release;
    $('release-name').textContent = releaseName(r);
    $('release-date').textContent = r && r.loaded ? `(${t('releaseLoaded')} ${when(r.loaded)})` : '';
    if (ui.result) {
      $('checked-with').textContent = `${t('checkedWith')}: ${releaseName(ui.checkedWith)}` +
        (ui.checkedWith.loaded ? ` (${t('releaseLoaded')} ${when(ui.checkedWith.loaded)})` : '');
    }
  }

  // ---- The release ----
  async function useRelease(release, remember) {
    ui.release = release;
    $('release-error').textContent = '';
    if (remember) {
      try {
        if (release.sample) await Kv5Release.forget();
        else await Kv5Release.remember(release);
      } catch (e) { /* not remembered: it still serves this session */ }
    }
    showRelease();
  }
  async function releaseChosen(input) {
    try {
      await useRelease(await Kv5Release.fromFiles(input.files), true);
      if (ui.delivery) await runCheck();
    } catch (e) {
      $('release-error').textContent = e.missing ? t('releaseMissing') + e.missing.join(', ') : String(e.message);
    }
    input.value = '';
  }

  // ---- The check ----
  function setBusy(busy) {
    $('busy').hidden = !busy;
    for (const el of document.querySelectorAll('input, select, #use-sample')) el.disabled = busy;
  }

  function baseName(name) { return /\.dat$/i.test(name) ? name.slice(0, -4) : name; }

  function link(id, blob, fileName) {
    const a = $(id);
    if (!blob) { a.hidden = true; a.removeAttribute('href'); return; }
    const url = URL.createObjectURL(blob);
    ui.urls.push(url);
    a.href = url;
    a.download = fileName;
    a.hidden = false;
  }

  // keepRecord: the line of a record shown before, shown again once the check is done.
  async function runCheck(keepRecord = null) {
    if (!ui.delivery || !ui.release) return;
    const file = ui.delivery;
    const options = { language: ui.language, mk: Number($('mk').value), correction: $('correction').checked ? 1 : 0 };
    setBusy(true);
    $('status-text').textContent = t('checking');
    $('status-text').classList.remove('failure');
    const started = performance.now();
    const tick = setInterval(() => { $('elapsed').textContent = ((performance.now() - started) / 1000).toFixed(1) + ' ' + t('seconds'); }, 100);
    try {
      const bytes = await file.arrayBuffer();
      const release = ui.release;
      const result = await ask('check', { delivery: bytes, fileName: file.name, release: { files: release.files }, options }, [bytes]);
      clearInterval(tick);
      $('elapsed').textContent = ((performance.now() - started) / 1000).toFixed(1) + ' ' + t('seconds');
      for (const url of ui.urls) URL.revokeObjectURL(url);
      ui.urls = [];
      if (result.failure !== null) {
        ui.result = null;
        $('result').hidden = true;
        $('status-text').textContent = t('failed') + result.failure;
        $('status-text').classList.add('failure');
        clearViews();
        return;
      }
      ui.result = result;
      ui.checkedWith = { sample: release.sample, name: release.name, loaded: release.loaded };
      ui.message = null;
      ui.recordLine = null;
      $('record-filter-message').disabled = true;
      $('result').hidden = false;
      const base = baseName(file.name);
      link('download-log', result.downloads.log, base + '.log');
      link('download-statistics', result.downloads.statistics, base + '.rep');
      link('download-corrected', result.downloads.corrected, base + '_corr.dat');
      showTotals();
      showRelease();
      await Promise.all([showOverview(), showMessages('EW'), showRecords('X0104', 0)]);
      if (keepRecord) await showRecord(keepRecord);
      else $('view-record').innerHTML = `<p class="hint">${views.esc(t('noRecord'))}</p>`;
      // Done only once every view shows the new result.
      $('status-text').textContent = t('done');
    } catch (e) {
      clearInterval(tick);
      $('status-text').textContent = t('failed') + e.message;
      $('status-text').classList.add('failure');
    } finally {
      setBusy(false);
    }
  }

  function showTotals() {
    const s = ui.result.totals;
    $('totals').textContent = `${t('cases')}: ${s.cases} \u00b7 ${t('errors')}: ${s.errors} \u00b7 ` +
      `${t('warnings')}: ${s.warnings} \u00b7 ${t('hints')}: ${s.hints}`;
    $('totals').dataset.cases = s.cases;
    $('totals').dataset.errors = s.errors;
    $('totals').dataset.warnings = s.warnings;
    $('totals').dataset.hints = s.hints;
    // For measurements: the check's own time in the worker and the engine's memory.
    $('totals').dataset.checkSeconds = ui.result.seconds.toFixed(2);
    $('totals').dataset.engineMemory = ui.result.memory;
  }

  function clearViews() {
    for (const id of ['view-overview', 'message-grid', 'record-grid', 'view-record']) $(id).innerHTML = '';
    $('view-overview').innerHTML = `<p class="hint">${views.esc(t('notChecked'))}</p>`;
  }

  // ---- The views ----
  async function showOverview() {
    const o = await ask('overview', {});
    const d = new Date(ui.delivery.lastModified);
    const two = (n) => String(n).padStart(2, '0');
    const fileDate = `${two(d.getDate())}.${two(d.getMonth() + 1)}.${d.getFullYear()} ${two(d.getHours())}:${two(d.getMinutes())}:${two(d.getSeconds())}`;
    $('view-overview').innerHTML = views.overview(o, ui.language, fileDate);
  }

  async function showMessages(letters) {
    ui.letters = letters;
    for (const b of document.querySelectorAll('[data-letters]')) b.setAttribute('aria-pressed', String(b.dataset.letters === letters));
    const { rows, blob } = await ask('messageList', { letters });
    link('download-list', blob, baseName(ui.delivery.name) + '.msg');
    $('message-grid').innerHTML = views.messages(rows, ui.result.caseTotal, ui.language);
  }

  async function showRecords(key, offset) {
    ui.recordKey = key;
    ui.recordOffset = offset;
    for (const b of document.querySelectorAll('[data-key]')) {
      const k = b.dataset.key === 'message' ? (ui.message && ui.message.name) : b.dataset.key;
      b.setAttribute('aria-pressed', String(k === key || (k === '' && !key)));
    }
    const r = await ask('records', { key: key || null, offset, count: PAGE_SIZE });
    $('record-count').textContent = r.total + t('records');
    $('page-range').textContent = r.total ? `${offset + 1}\u2013${Math.min(offset + PAGE_SIZE, r.total)}` : '';
    $('page-previous').disabled = offset === 0;
    $('page-next').disabled = offset + PAGE_SIZE >= r.total;
    $('record-grid').innerHTML = views.records(r, ui.language);
  }

  async function showRecord(line) {
    ui.recordLine = line;
    const r = await ask('record', { line });
    $('view-record').innerHTML = views.record(r, ui.language);
    showTab('record');
  }

  function showTab(tab) {
    ui.tab = tab;
    for (const b of document.querySelectorAll('[data-tab]')) b.setAttribute('aria-pressed', String(b.dataset.tab === tab));
    for (const v of document.querySelectorAll('.view')) v.hidden = v.id !== 'view-' + tab;
  }

  // ---- Events ----
  for (const b of document.querySelectorAll('[data-language]')) {
    b.addEventListener('click', async () => {
      if (ui.language === b.dataset.language) return;
      ui.language = b.dataset.language;
      localStorage.setItem('kv5.language', ui.language);
      applyTexts();
      // The messages and code texts come from the check: it runs again in the new language.
      if (ui.result) {
        const { tab, recordLine } = ui;
        await runCheck(recordLine);
        showTab(tab);
      }
    });
  }
  for (const b of document.querySelectorAll('[data-tab]')) b.addEventListener('click', () => showTab(b.dataset.tab));
  for (const b of document.querySelectorAll('[data-letters]')) {
    b.addEventListener('click', () => ui.result && showMessages(b.dataset.letters));
  }
  for (const b of document.querySelectorAll('[data-key]')) {
    b.addEventListener('click', () => {
      if (!ui.result) return;
      showRecords(b.dataset.key === 'message' ? ui.message.name : b.dataset.key, 0);
    });
  }
  $('page-previous').addEventListener('click', () => showRecords(ui.recordKey, Math.max(0, ui.recordOffset - PAGE_SIZE)));
  $('page-next').addEventListener('click', () => showRecords(ui.recordKey, ui.recordOffset + PAGE_SIZE));

  function onRowActivated(grid, handler) {
    const fire = (e) => { const row = e.target.closest('tr[tabindex]'); if (row) handler(row); };
    grid.addEventListener('dblclick', fire);
    grid.addEventListener('keydown', (e) => { if (e.key === 'Enter') fire(e); });
  }
  onRowActivated($('message-grid'), async (row) => {
    ui.message = { name: row.dataset.message, text: row.dataset.text };
    $('record-filter-message').disabled = false;
    applyTexts();
    await showRecords(ui.message.name, 0);
    showTab('list');
  });
  onRowActivated($('record-grid'), (row) => showRecord(Number(row.dataset.line)));

  $('delivery').addEventListener('change', () => {
    if ($('delivery').files.length) { ui.delivery = $('delivery').files[0]; runCheck(); }
  });
  const drop = $('drop');
  drop.addEventListener('dragover', (e) => { e.preventDefault(); drop.classList.add('over'); });
  drop.addEventListener('dragleave', () => drop.classList.remove('over'));
  drop.addEventListener('drop', (e) => {
    e.preventDefault();
    drop.classList.remove('over');
    if (e.dataTransfer.files.length) { ui.delivery = e.dataTransfer.files[0]; runCheck(); }
  });
  // A changed cantonal variant or correction mode applies to the delivery at once.
  for (const id of ['mk', 'correction']) $(id).addEventListener('change', () => ui.delivery && runCheck());
  $('release-folder').addEventListener('change', () => releaseChosen($('release-folder')));
  $('release-files').addEventListener('change', () => releaseChosen($('release-files')));
  $('use-sample').addEventListener('click', async () => {
    await useRelease(await Kv5Release.loadSample(), true);
    if (ui.delivery) await runCheck();
  });

  // ---- Start: the remembered release or the sample release; the engine compiled at once ----
  (async () => {
    applyTexts();
    clearViews();
    showTab('overview');
    setBusy(true);
    try {
      const [remembered] = await Promise.all([Kv5Release.remembered(), ask('warm', {})]);
      await useRelease(remembered || await Kv5Release.loadSample(), false);
      document.body.dataset.ready = 'true';
    } catch (e) {
      $('status-text').textContent = t('failed') + e.message;
      $('status-text').classList.add('failure');
    } finally {
      setBusy(false);
    }
  })();
})();
