// The parameter release in the page: the bundled sample release, or the official release the
// user loaded (a folder or the files themselves), remembered in the browser's IndexedDB.
(function (global) {
  'use strict';
  const { RELEASE_FILES } = global.Kv5Engine;
  const DB = 'korvan5';
  const STORE = 'release';
  const KEY = 'current';

  // The sample release that ships with the page.
  async function loadSample() {
    const files = {};
    await Promise.all(RELEASE_FILES.map(async (name) => {
      const response = await fetch('release/' + name);
      if (!response.ok) throw new Error(name + ': ' + response.status);
      files[name] = new Uint8Array(await response.arrayBuffer());
    }));
    return { sample: true, name: '', files };
  }

  // A release from chosen files (a folder's files or single files): the parameter files are
  // taken by name (letter case ignored), every other file is ignored. Throws with the names of
  // the files that are missing.
  async function fromFiles(fileList) {
    const byName = {};
    let folder = '';
    for (const file of fileList) {
      const name = file.name.toLowerCase();
      if (RELEASE_FILES.includes(name)) {
        byName[name] = file;
        if (!folder && file.webkitRelativePath) folder = file.webkitRelativePath.split('/')[0];
      }
    }
    const missing = RELEASE_FILES.filter((n) => !byName[n]);
    if (missing.length) {
      const error = new Error('missing');
      error.missing = missing;
      throw error;
    }
    const files = {};
    for (const name of RELEASE_FILES) files[name] = new Uint8Array(await byName[name].arrayBuffer());
    // A folder gives the release its name; single files are named by the time they were loaded.
    return { sample: false, name: folder, loaded: new Date().toISOString(), files };
  }

  function open() {
    return new Promise((resolve, reject) => {
      const request = indexedDB.open(DB, 1);
      request.onupgradeneeded = () => request.result.createObjectStore(STORE);
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  }

  function transact(mode, work) {
    return open().then((db) => new Promise((resolve, reject) => {
      const tx = db.transaction(STORE, mode);
      const request = work(tx.objectStore(STORE));
      tx.oncomplete = () => { db.close(); resolve(request && request.result); };
      tx.onerror = () => { db.close(); reject(tx.error); };
    }));
  }

  // The remembered release, or null.
  async function remembered() {
    try {
      const stored = await transact('readonly', (store) => store.get(KEY));
      return stored && stored.files ? stored : null;
    } catch (e) {
      return null;  // no IndexedDB (a private window): the sample release is used
    }
  }
  const remember = (release) => transact('readwrite', (store) => store.put(release, KEY));
  const forget = () => transact('readwrite', (store) => store.delete(KEY));

  global.Kv5Release = { loadSample, fromFiles, remembered, remember, forget };
})(self);
