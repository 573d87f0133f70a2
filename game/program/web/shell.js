// The page around the game: turns the address's query into the program's flags, keeps the
// data directory in the browser's storage (IndexedDB), fetches the Korean font for a Korean
// page, reports a lost WebGL context as such and starts the game again once, and registers
// the service worker that lets the game play offline.
'use strict';
(function () {
  const query = new URLSearchParams(location.search);
  const status = document.getElementById('status');
  const canvas = document.getElementById('canvas');
  const say = (text) => { status.textContent = text; status.style.display = text ? '' : 'none'; };

  // ?trace=1 → --trace, ?seed=N → --seed N, ?lang=ko → --lang ko.
  const args = ['--data-dir', '/data/'];
  if (query.get('trace') === '1') args.push('--trace');
  for (const name of ['seed', 'lang']) if (query.has(name)) args.push('--' + name, query.get(name));
  const language = query.get('lang') || (navigator.languages && navigator.languages[0]) || navigator.language || '';
  const korean = /^ko\b/i.test(language);

  // ----- the data directory, kept in IndexedDB -----
  // Every write below /data/ is pushed to IndexedDB right after the frame that made it
  // (and when the page is hidden or closed), so what the store acknowledged survives a
  // reload and a closed tab. A browser that keeps nothing (a private window, no quota)
  // leaves the game playing from memory, with one line on the console.
  let storage = 'none';  // 'none' until mounted, then 'kept' or 'memory'
  let syncing = false;
  let again = false;
  function persist() {
    if (storage !== 'kept') return;
    if (syncing) { again = true; return; }
    syncing = true;
    Module.FS.syncfs(false, (error) => {
      syncing = false;
      if (error) {
        storage = 'memory';
        console.log('lattice-leap: the browser refused to keep the game\'s data (' + error +
                    '); progress lasts until the page closes');
        return;
      }
      if (again) { again = false; persist(); }
    });
  }
  let pending = null;
  function written(path) {
    if (typeof path !== 'string' || !path.startsWith('/data/') || pending !== null) return;
    pending = setTimeout(() => { pending = null; persist(); }, 0);
  }
  function mountStorage() {
    const FS = Module.FS;
    FS.mkdir('/data');
    // Every change of a file goes through these (the C library's calls among them).
    const watch = (name, pathsOf) => {
      const inner = FS[name];
      FS[name] = function () {
        const result = inner.apply(this, arguments);
        for (const path of pathsOf(arguments)) written(path);
        return result;
      };
    };
    watch('write', (a) => [a[0] && a[0].path]);
    watch('rename', (a) => [a[0], a[1]]);
    watch('unlink', (a) => [a[0]]);
    watch('rmdir', (a) => [a[0]]);
    watch('mkdir', (a) => [a[0]]);
    watch('truncate', (a) => [typeof a[0] === 'string' ? a[0] : '']);
    watch('ftruncate', (a) => { const s = FS.getStream(a[0]); return [s && s.path]; });
    let opened = false;
    try {
      opened = !!window.indexedDB;
      if (opened) FS.mount(FS.filesystems.IDBFS, {}, '/data');
    } catch (error) {
      opened = false;
    }
    if (!opened) {
      storage = 'memory';
      console.log('lattice-leap: the browser offers no storage (IndexedDB); progress lasts until the page closes');
      return;
    }
    Module.addRunDependency('storage');
    FS.syncfs(true, (error) => {
      storage = error ? 'memory' : 'kept';
      if (error)
        console.log('lattice-leap: the browser refused its storage (' + error +
                    '); progress lasts until the page closes');
      Module.removeRunDependency('storage');
    });
  }
  document.addEventListener('visibilitychange', () => { if (document.hidden) persist(); });
  window.addEventListener('pagehide', persist);

  // ----- the Korean font, only for a Korean page -----
  function fetchKoreanFont() {
    if (!korean) return;
    Module.addRunDependency('korean-font');
    fetch('fonts/NanumGothic.ttf')
      .then((answer) => { if (!answer.ok) throw new Error('HTTP ' + answer.status); return answer.arrayBuffer(); })
      .then((bytes) => {
        try { Module.FS.mkdir('/fonts'); } catch (e) { /* there already */ }
        Module.FS.writeFile('/fonts/NanumGothic.ttf', new Uint8Array(bytes));
      })
      .catch((error) => console.log('lattice-leap: cannot fetch the Korean font (' + error + '); Korean text stays blank'))
      .finally(() => Module.removeRunDependency('korean-font'));
  }

  // ----- a lost WebGL context -----
  // The browser may take the context away (the GPU reset, too many pages). That is not
  // the game failing: it is said so, and the page starts again once (the progress is kept);
  // a context lost again before the first frame stays lost, with a word on the page.
  const retryKey = 'lattice-leap-context-retry';
  canvas.addEventListener('webglcontextlost', (event) => {
    event.preventDefault();
    const retried = sessionStorage.getItem(retryKey) === '1';
    console.log('lattice-leap: webglcontextlost: the browser took the WebGL context away; ' +
                (retried ? 'it was lost again: reload the page to play on' : 'starting the page again'));
    if (retried) {
      say('The game lost its display. Reload the page to play on.');
      return;
    }
    sessionStorage.setItem(retryKey, '1');
    persist();
    setTimeout(() => location.reload(), 100);
  }, false);

  window.Module = {
    canvas: canvas,
    arguments: args,
    print: (line) => console.log(line),
    printErr: (line) => console.warn(line),
    preRun: [mountStorage, fetchKoreanFont],
    onFirstFrame: () => {
      say('');
      sessionStorage.removeItem(retryKey);
      window.llFirstFrame = performance.now();
    },
    onGameEnded: (code) => {
      persist();
      say(code === 0 ? 'Thanks for playing. Reload the page to play again.'
                     : 'The game could not start in this browser.');
      canvas.style.display = 'none';
    },
    onAbort: (what) => say('The game stopped: ' + what),
    // For the tests: whether the data directory is kept, and a way to wait for it.
    storage: () => storage,
    persisted: () => new Promise((done) => {
      const wait = () => (syncing || pending !== null) ? setTimeout(wait, 10) : done(storage);
      wait();
    }),
  };

  if ('serviceWorker' in navigator) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('service-worker.js').catch((error) =>
        console.log('lattice-leap: no offline play (' + error + ')'));
    });
  }
})();
