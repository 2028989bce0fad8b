// The Web Worker that checks a delivery with the WebAssembly engine and answers the page's
// questions about the result. Everything stays in this worker's memory: the delivery, the
// release, the log. Requests: { id, cmd, ... }; replies: { id, result } or { id, error }.
'use strict';
importScripts('engine.js', 'kv5.js');
const { Kv5Check, decode } = self.Kv5Engine;

const SCRAMBLE_OFFSET = 0x2B;  // of the .ix5 files
const LOOKUP_TABLES = { CHOP: 0, ICD: 1, LREGIO: 2, NATIO: 3, PLZ: 4, REGIO: 5, WREGIO: 6, BUR: 7, VSNR: 8, BAGNR: 8 };

let compiled = null;  // the compiled module, instantiated afresh for each check
let state = null;     // the last check

async function compile() {
  if (!compiled) {
    const response = await fetch('kv5.wasm');
    compiled = await WebAssembly.compile(await response.arrayBuffer());
  }
}

async function freshInstance() {
  await compile();
  return createKv5({
    instantiateWasm(imports, done) {
      WebAssembly.instantiate(compiled, imports).then((instance) => done(instance));
      return {};
    },
    print() {},
    printErr() {},
  });
}

// ---- The release's field definitions and domains (fields.ix5, domainkey.ix5) ----

function ix5Lines(bytes) {
  const plain = new Uint8Array(bytes.length);
  for (let i = 0; i < bytes.length; ++i) plain[i] = (bytes[i] - SCRAMBLE_OFFSET) & 0xFF;
  return decode(plain).split('\n').map((l) => l.replace(/\r$/, '')).slice(1).filter((l) => l);
}

function parseFields(bytes) {
  const types = {};
  let current = null;
  for (const line of ix5Lines(bytes)) {
    const c = line.split('\t');
    if (c[0] === 'R') current = types[c[1]] = [];
    else if (c[0] === 'F' && current) current.push({ name: c[1], type: c[2], domain: c[3], de: c[4], fr: c[5] });
  }
  return types;
}

function parseDomains(bytes) {
  const domains = {};
  for (const line of ix5Lines(bytes)) {
    const [domain, keyDe, keyFr, textDe, textFr] = line.split('\t');
    const d = domains[domain] || (domains[domain] = { de: {}, fr: {} });
    d.de[keyDe] = textDe;
    d.fr[keyFr] = textFr;
  }
  return domains;
}

// ---- The delivery's lines and the log's lines by data-line number ----

function lineStarts(bytes) {
  let count = 0;
  for (let i = 0; i < bytes.length; ++i) if (bytes[i] === 10) ++count;
  const starts = new Uint32Array(count + 2);
  let n = 0;
  starts[n++] = 0;
  for (let i = 0; i < bytes.length; ++i) if (bytes[i] === 10 && i + 1 < bytes.length) starts[n++] = i + 1;
  return starts.subarray(0, n);
}

// Line n (1-based) of the delivery, without its line end; null past the end.
function dataLine(n) {
  const s = state.lines;
  if (n < 1 || n > s.length) return null;
  const end = n < s.length ? s[n] : state.delivery.length;
  let text = decode(state.delivery.subarray(s[n - 1], end));
  return text.replace(/\r?\n$/, '');
}

// The data-line number of every log line (the log's first column), built on first use.
function logIndex() {
  if (state.logIndex) return state.logIndex;
  const log = state.log;
  const starts = lineStarts(log);
  const numbers = new Int32Array(starts.length);
  for (let k = 0; k < starts.length; ++k) {
    let v = 0;
    for (let i = starts[k]; i < log.length && log[i] >= 48 && log[i] <= 57; ++i) v = v * 10 + log[i] - 48;
    numbers[k] = v;
  }
  state.logIndex = { starts, numbers };
  return state.logIndex;
}

// ---- Requests ----

const commands = {
  // Fetches and compiles the module when the page loads, so no request is made later.
  async warm() {
    await compile();
    return true;
  },

  async check({ delivery, fileName, release, options }) {
    state = null;
    const started = performance.now();
    const check = new Kv5Check(await freshInstance());
    check.installRelease(release.files);
    const bytes = new Uint8Array(delivery);
    const failure = check.check(bytes, 'delivery.dat', options);
    const seconds = (performance.now() - started) / 1000;
    if (failure !== null) return { failure, seconds };
    state = {
      check, options, fileName, delivery: bytes, lines: lineStarts(bytes),
      log: check.logFile(), statistics: check.statisticsFile(), corrected: check.correctedFile(),
      fields: parseFields(release.files['fields.ix5']), domains: parseDomains(release.files['domainkey.ix5']),
      messageLists: {},
    };
    // The files are read back: the module's copies go.
    for (const f of ['/work/delivery.log', '/work/delivery.rep', '/work/delivery_corr.dat']) {
      try { check.m.FS.unlink(f); } catch (e) { /* not written */ }
    }
    const all = messageList('EWHCS');
    const sum = (letter) => all.filter((m) => m.type === letter).reduce((a, m) => a + m.count, 0);
    const stats = statistics();
    return {
      failure: null, seconds,
      totals: {
        cases: check.mbCount(0, 0), errors: sum('E'), warnings: sum('W'), hints: sum('H'),
        casesWithErrors: check.lines('X0101').length, casesWithWarnings: check.lines('X0102').length,
        casesWithHints: check.lines('X0103').length, lines: state.lines.length,
      },
      caseTotal: stats.reduce((a, s) => a + (s.MX_MBCOUNT || 0), 0),
      downloads: {
        log: new Blob([state.log]), statistics: new Blob([state.statistics]),
        corrected: state.corrected ? new Blob([state.corrected]) : null,
      },
      memory: check.m.HEAPU8.length,
    };
  },

  messageList({ letters }) {
    const rows = messageList(letters);
    return { rows, blob: new Blob([state.messageLists[letters].bytes]) };
  },

  overview() {
    const c = state.check;
    const stats = statistics();
    const byCostCentre = [];
    for (let g = 0; g < 16; ++g) {
      byCostCentre.push({
        cases: c.mbCount(0, g), errors: c.hkstCount(g, 'X0101'), warnings: c.hkstCount(g, 'X0102'),
        hints: c.hkstCount(g, 'X0103'),
      });
    }
    let header = dataLine(1) || '';
    if (header.startsWith('KX|')) header = dataLine(2) || '';
    const bur = header.split('|')[1] || '';
    let establishment = c.lookup(7, bur, 3);
    if (!establishment.startsWith('#')) {
      establishment += ' ' + c.lookup(7, bur, 7) + ', ' + c.lookup(7, bur, 4) + ' ' + c.lookup(7, bur, 5);
    }
    const commune = establishment.startsWith('#') ? '' : c.lookup(7, bur, 10);
    const layout90 = (state.fields.MB || []).length > 0 && firstCaseFieldCount() >= (state.fields.MB || []).length;
    return { fileName: state.fileName, size: state.delivery.length, bur, establishment, commune, layout90, stats, byCostCentre };
  },

  records({ key, offset, count }) {
    let rows;
    if (!key) {
      rows = [];
      let previous = '';
      for (let n = 1; n <= state.lines.length; ++n) {
        const head = headOf(n);
        if (head === 'MX' || (head === 'MB' && previous !== 'MX')) rows.push(n);
        previous = head;
      }
    } else {
      rows = Array.from(state.check.lines(key));
    }
    const columns = listColumns();
    const page = rows.slice(offset, offset + count).map((n) => recordRow(n, columns));
    return { total: rows.length, offset, rows: page, columns: columns.map((f) => ({ name: f.name, de: f.de, fr: f.fr })) };
  },

  record({ line }) {
    const caseLine = caseLineOf(line);
    const lines = caseLines(caseLine);
    const records = lines.map(({ n, text }) => {
      const defs = definitionsOf(text);
      const values = text.split('|');
      return {
        line: n, type: values[0],
        fields: defs.map((f, i) => Object.assign(display(f, values[i] || ''), { name: f.name, de: f.de, fr: f.fr })),
      };
    });
    const first = lines[0].n;
    const last = lines[lines.length - 1].n;
    const { starts, numbers } = logIndex();
    const messages = [];
    for (let k = 0; k < numbers.length; ++k) {
      if (numbers[k] < first || numbers[k] > last) continue;
      const end = k + 1 < starts.length ? starts[k + 1] : state.log.length;
      const c = decode(state.log.subarray(starts[k], end)).replace(/\r?\n$/, '').split('|');
      messages.push({ line: Number(c[0]), name: c[1], type: c[2], text: c[10], detail: c[11] });
    }
    return { caseLine, records, messages };
  },
};

function headOf(n) {
  const s = state.lines;
  const i = s[n - 1];
  return String.fromCharCode(state.delivery[i] || 0, state.delivery[i + 1] || 0);
}

function statistics() {
  const sections = [];
  let current = null;
  for (const line of decode(state.statistics || new Uint8Array(0)).split('\n')) {
    if (line.startsWith('[MX]')) { sections.push(current = {}); continue; }
    const eq = line.indexOf('=');
    if (!current || eq < 0) continue;
    const values = line.slice(eq + 1).split(',').filter((v) => v !== '').map(Number);
    current[line.slice(0, eq)] = values.length === 1 ? values[0] : values;
  }
  return sections;
}

function messageList(letters) {
  if (!state.messageLists[letters]) {
    const bytes = state.check.messageList(letters) || new Uint8Array(0);
    const rows = decode(bytes).split('\n').slice(1).filter((l) => l).map((l) => {
      const [type, count, group, name, text] = l.split('\t');
      return { type, count: Number(count), group, name, text };
    });
    state.messageLists[letters] = { bytes, rows };
  }
  return state.messageLists[letters].rows;
}

function firstCaseFieldCount() {
  for (let n = 1; n <= Math.min(state.lines.length, 50); ++n) {
    if (headOf(n) === 'MB') return dataLine(n).split('|').length - 1;
  }
  return 0;
}

// The field definitions of a data line's record type ("MU" and "KX" as "MK"; the 50-field layout
// of the minimal dataset as "MB50").
function definitionsOf(text) {
  let type = text.slice(0, 2);
  if (type === 'MU' || type === 'KX') type = 'MK';
  if (type === 'MB' && state.fields.MB50 && text.split('|').length - 1 < (state.fields.MB || []).length) type = 'MB50';
  return state.fields[type] || [];
}

// The case line (MB or MX) of a line: the nearest line at or before it whose second character is
// "B" or "X".
function caseLineOf(n) {
  for (let k = n; k >= 1; --k) {
    const h = headOf(k);
    if (h[1] === 'B' || h[1] === 'X') return k;
  }
  return n;
}

// The lines shown for a case: the case line; after an MX line the line after it; after an MB
// line each following line up to the next MB or MX line.
function caseLines(n) {
  const out = [{ n, text: dataLine(n) }];
  if (headOf(n) === 'MX') {
    if (n + 1 <= state.lines.length) out.push({ n: n + 1, text: dataLine(n + 1) });
    return out;
  }
  for (let k = n + 1; k <= state.lines.length; ++k) {
    const h = headOf(k);
    if (h === 'MB' || h === 'MX') break;
    out.push({ n: k, text: dataLine(k) });
  }
  return out;
}

// The columns of the record list: the fields of the desktop program's list for the check's
// cantonal variant that the release describes.
const LIST_FIELDS = ['V0004', 'V1101', 'V1103', 'V1201', 'V1501', 'V1305', 'V1601', 'V1701'];
function listColumns() {
  const all = [].concat(...Object.values(state.fields));
  return LIST_FIELDS.map((name) => all.find((f) => f.name === name)).filter(Boolean);
}

function recordRow(n, columns) {
  const caseLine = caseLineOf(n);
  const lines = caseLines(caseLine);
  const kinds = ['MB'];
  for (const { text } of lines.slice(1)) if ('DKNP'.includes(text[1])) kinds.push('M' + text[1]);
  const row = { line: caseLine, kinds: headOf(caseLine) === 'MX' ? 'MX' : kinds.join(','), cells: [] };
  if (headOf(caseLine) === 'MX') return row;
  const values = {};
  for (const { text } of lines) {
    const defs = definitionsOf(text);
    const v = text.split('|');
    defs.forEach((f, i) => { values[f.name] = v[i] || ''; });
  }
  for (const f of columns) {
    const d = display(f, values[f.name] || '');
    let text = d.decoded || d.raw;
    if (text.length > 16) text = text.slice(0, 10) + '...';
    row.cells.push(text);
  }
  return row;
}

// ---- Decoding a value ----

function french() { return state.options.language !== 'd'; }

function decodeDate(raw) {
  if (raw.length === 8) return raw.slice(4) === '0000' ? raw.slice(0, 4) : `${raw.slice(6, 8)}.${raw.slice(4, 6)}.${raw.slice(0, 4)}`;
  if (raw.length === 10) return `${raw.slice(6, 8)}.${raw.slice(4, 6)}.${raw.slice(0, 4)} ${raw.slice(8, 10)}`;
  return '';
}

function decodeValue(field, value) {
  if (!value) return '';
  let result;
  if (field.type === 'DATE') {
    result = decodeDate(value);
  } else if (field.type === 'COMBO') {
    const d = state.domains[field.domain];
    if (!d) result = '#unknown domain';
    else {
      const texts = french() ? d.fr : d.de;
      result = Object.prototype.hasOwnProperty.call(texts, value) ? texts[value]
        : (french() ? '#Valeure non d\u00e9finie' : '#Undefinierter Wert');
    }
  } else if (field.type === 'LOOKUP') {
    for (const name of field.domain.split(';').filter(Boolean)) {
      const table = LOOKUP_TABLES[name.trim().toUpperCase()];
      if (table === undefined) { result = '##'; break; }
      result = state.check.lookup(table, value, -1);
      if (!result.startsWith('#')) break;
    }
  } else {
    result = value;
  }
  if (result && result.startsWith('#') && french()) result = '# donn\u00e9e invalide';
  return result || '';
}

const UNIT = { d: { hours: 'Stunden', weeks: 'Wochen', days: 'Tage', years: 'Jahre', encrypted: 'Verschl\u00fcsselt' },
  f: { hours: 'heures', weeks: 'semaines', days: 'jours', years: 'ans', encrypted: 'Crypt\u00e9' } };

// What the record view shows of a field: raw and decoded text after the displays of particular
// fields (linkage codes hidden, units added); a decoded text equal to the raw one is left empty.
function display(field, value) {
  const u = UNIT[french() ? 'f' : 'd'];
  const d = { raw: value, decoded: decodeValue(field, value) };
  if (value) {
    switch (field.name) {
      case 'V0009': d.raw = value.slice(0, 8) + '...'; d.decoded = u.encrypted; break;
      case 'V0201': d.decoded = u.encrypted; break;
      case 'V1103': d.decoded = value + ' ' + u.years; break;
      case 'V1303': case 'V1304': if (d.decoded) d.decoded += ' ' + u.hours; break;
      case 'V2103': d.decoded = value.slice(0, 2) + ':' + value.slice(2, 4); break;
      case 'V2204': if (d.decoded) d.decoded += ' gr'; break;
      case 'V2205': if (d.decoded) d.decoded += ' cm'; break;
      case 'V1201': case 'V1501': case 'V1702': if (d.decoded && value.length === 10) d.decoded += ':00'; break;
      case 'V2302': case 'V2303': d.decoded = `${value.slice(0, 2)} ${u.weeks} ${value.slice(2, 3)} ${u.days}`; break;
      default: break;
    }
  }
  if (d.decoded === d.raw) d.decoded = '';
  return d;
}

self.onmessage = async (event) => {
  const { id, cmd } = event.data;
  try {
    const result = await commands[cmd](event.data);
    self.postMessage({ id, result });
  } catch (e) {
    self.postMessage({ id, error: String(e && e.message || e) });
  }
};
