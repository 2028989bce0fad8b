// The check as the page runs it, over the WebAssembly module (kv5.js, kv5.wasm): the release and
// the delivery are written into the module's in-memory file system, KV_TestFile checks the
// delivery, the queries read the results, and the files it wrote are read back. Loaded by the
// Web Worker (importScripts) and by the tests under Node (require).
(function (global) {
  'use strict';

  const RELEASE_DIR = '/release';
  const WORK_DIR = '/work';
  // Parameter files of a release: the message texts and the lookup and domain tables.
  const MESSAGE_FILES = ['message_d.txt', 'message_f.txt'];
  const TABLE_FILES = ['chop.ix5', 'icd.ix5', 'lregio.ix5', 'natio.ix5', 'plz.ix5', 'regio.ix5',
    'wregio.ix5', 'bur.ix5', 'vsnr.ix5', 'domainkey.ix5', 'fields.ix5'];
  const RELEASE_FILES = MESSAGE_FILES.concat(TABLE_FILES);
  // Summary messages of the cases: with errors, warnings, hints, errors or warnings, any of them.
  const CASE_KEYS = ['X0101', 'X0102', 'X0103', 'X0104', 'X0105'];

  const cp1252 = new TextDecoder('windows-1252');
  const decode = (bytes) => cp1252.decode(bytes);

  // Unicode text as Windows-1252 bytes; characters the code page lacks become "?".
  const HIGH = '\u20AC\u0081\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152\u008D\u017D\u008F' +
    '\u0090\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u02DC\u2122\u0161\u203A\u0153\u009D\u017E\u0178';
  function encode(text) {
    const out = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) {
      const u = text.charCodeAt(i);
      if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) out[i] = u;
      else { const k = HIGH.indexOf(text[i]); out[i] = k >= 0 ? 0x80 + k : 0x3F; }
    }
    return out;
  }

  // The output paths the library derives from a data path: ".dat" in any letter case replaced.
  function outputBase(path) {
    return /\.dat$/i.test(path) ? path.slice(0, -4) : path;
  }

  class Kv5Check {
    // module: an instance made by createKv5(); a fresh instance per check, as the desktop
    // program loads the library anew for each check (the context keeps the language, variant
    // and correction mode of its first check).
    constructor(module) {
      this.m = module;
      this.dataPath = null;
    }

    // release: { fileName: Uint8Array } with every file of RELEASE_FILES.
    installRelease(release) {
      const FS = this.m.FS;
      FS.mkdirTree(RELEASE_DIR);
      for (const name of RELEASE_FILES) {
        if (!release[name]) throw new Error('missing ' + name);
        FS.writeFile(RELEASE_DIR + '/' + name, release[name]);
      }
      FS.chdir(RELEASE_DIR);  // the library reads its parameter files from "./"
    }

    // Checks a delivery: options language 'd' or 'f', mk 1 automatic, 2 MK-LU, 3 MK-GR,
    // correction 0 or 1. Returns null after a completed check, else the failure text.
    check(bytes, fileName, options) {
      const FS = this.m.FS;
      FS.mkdirTree(WORK_DIR);
      this.dataPath = WORK_DIR + '/' + fileName;
      FS.writeFile(this.dataPath, bytes);
      const failure = this.m.ccall('KV_TestFile', 'number', ['string', 'number', 'number', 'number'],
        [this.dataPath, options.language.charCodeAt(0), options.mk, options.correction]);
      FS.unlink(this.dataPath);  // the delivery is not needed any more: its memory goes back
      return failure ? this.text(failure) : null;
    }

    text(pointer) {
      const heap = this.m.HEAPU8;
      let end = pointer;
      while (heap[end]) ++end;
      return decode(heap.subarray(pointer, end));
    }

    read(path) {
      try { return this.m.FS.readFile(path); } catch (e) { return null; }
    }

    // The files the check wrote: log, statistics file, corrected delivery (correction mode).
    logFile() { return this.read(outputBase(this.dataPath) + '.log'); }
    statisticsFile() { return this.read(outputBase(this.dataPath) + '.rep'); }
    correctedFile() { return this.read(this.dataPath.slice(0, -4) + '_corr.dat'); }

    // The message list for type letters ("EW", "EWH", ...), as KV_GetFileMsgList writes it.
    messageList(letters) {
      const path = outputBase(this.dataPath) + '.msg';
      this.m.ccall('KV_GetFileMsgList', 'number', ['string', 'string'], [path, letters]);
      const bytes = this.read(path);
      if (bytes) this.m.FS.unlink(path);
      return bytes;
    }

    // Line numbers of the records for which the message named key was raised.
    lines(key) {
      const count = this.m.ccall('KV_GetFileMsgData', 'number', ['number', 'string'], [0, key]);
      if (count <= 0) return new Int32Array(0);
      const p = this.m._malloc(count * 4);
      this.m.ccall('KV_GetFileMsgData', 'number', ['number', 'string'], [p, key]);
      const out = new Int32Array(this.m.HEAP32.buffer, p, count).slice();
      this.m._free(p);
      return out;
    }

    hkstCount(costCentre, key) {
      return this.m.ccall('KV_GetMsgHKSTCount', 'number', ['number', 'string'], [costCentre, key]);
    }
    mbCount(row, column) { return this.m._KV_GetMBCount(row, column); }
    command(code) { return this.m._KV_Command(code, 0); }

    // A column of a lookup-table entry (-1: the text column of the check's language).
    lookup(table, key, column) {
      const bytes = encode(key);
      const p = this.m._malloc(bytes.length + 1);
      this.m.HEAPU8.set(bytes, p);
      this.m.HEAPU8[p + bytes.length] = 0;
      const result = this.text(this.m._KV_LookupField(table, p, column));
      this.m._free(p);
      return result;
    }

    // Every query result of the last check as text, one per line (compared between builds).
    queriesText() {
      const out = [];
      for (let r = 0; r < 5; ++r) {
        const row = [];
        for (let c = 0; c < 16; ++c) row.push(this.mbCount(r, c));
        out.push('MB ' + r + ': ' + row.join(' '));
      }
      for (const key of CASE_KEYS) {
        const counts = [];
        for (let c = 0; c < 16; ++c) counts.push(this.hkstCount(c, key));
        out.push(key + ' lines: ' + Array.from(this.lines(key)).join(' '));
        out.push(key + ' by cost centre: ' + counts.join(' '));
      }
      for (const code of [1000, 1001, 1007]) out.push('command ' + code + ': ' + this.command(code));
      return out.join('\n') + '\n';
    }
  }

  const api = { Kv5Check, RELEASE_FILES, MESSAGE_FILES, TABLE_FILES, CASE_KEYS, decode, encode, outputBase };
  if (typeof module === 'object' && module.exports) module.exports = api;
  else global.Kv5Engine = api;
})(typeof self !== 'undefined' ? self : this);
