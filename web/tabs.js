// The player's files (name, settings, top-10 table) in IndexedDB, shared by every tab of the
// site. Each tab works on its own copy in memory; so that no tab writes back a stale copy over
// another's work:
//  - a write stores only the files this tab changed, never its whole copy;
//  - the game's merges (the table, the settings) hold a lock over the files, shared by the
//    tabs (Web Locks), from a fresh copy read just before until their write is stored;
//  - after storing, a tab tells the others (BroadcastChannel, else a `storage` event), which
//    read their copy again.
'use strict';

function keepPlayerFiles(M, home) {
  const kLockName = 'korvalin-files';
  const kStore = 'FILE_DATA';  // IDBFS's object store
  let FS = null, tracking = false, pulling = false;
  const dirty = new Set();
  let storing = 0;
  let held = null;  // gives the lock back at the end of the game's merge

  // The lock over the files: shared with the other tabs where the browser has Web Locks,
  // else within this tab only.
  let localTail = Promise.resolve();
  function withLock(work) {
    if (navigator.locks && navigator.locks.request) return navigator.locks.request(kLockName, work);
    const run = localTail.then(work);
    localTail = run.catch(() => {});
    return run;
  }

  const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(kLockName) : null;
  function tellOthers() {
    if (channel) channel.postMessage('stored');
    else try { localStorage.setItem(kLockName, String(Date.now()) + Math.random()); } catch (e) {}
  }
  function heardOthers() {
    if (tracking) withLock(() => store().then(() => pull()));
  }
  if (channel) channel.onmessage = heardOthers;
  else window.addEventListener('storage', (e) => { if (e.key === kLockName) heardOthers(); });

  // This tab's copy made the stored one: whatever another tab changed comes in. A reading
  // lists the stored files, then loads them; a write still in flight from a page being left
  // or reloaded (its lock already given back) can remove a listed file in between, and the
  // load then finds nothing. Reading again lists the files as they now are.
  function pull(attempt = 1) {
    return new Promise((resolve) => {
      pulling = true;
      FS.syncfs(true, (err) => {
        pulling = false;
        if (err && attempt < 4) {
          setTimeout(() => pull(attempt + 1).then(resolve), 50 * attempt);
          return;
        }
        if (err) console.error('korvalin: the player\'s files cannot be read: ' + err);
        resolve();
      });
    });
  }

  // The files this tab changed (and the folders above them), stored; the rest is left as the
  // other tabs stored it.
  function withFolders(paths) {
    const all = new Set();
    for (const path of paths) {
      all.add(path);
      for (let at = path.lastIndexOf('/'); at > home.length; at = path.lastIndexOf('/', at - 1))
        all.add(path.substring(0, at));
    }
    return [...all].sort();
  }
  function store() {
    if (dirty.size === 0) return Promise.resolve();
    const paths = withFolders(dirty);
    dirty.clear();
    storing++;
    return new Promise((resolve, reject) => {
      M.IDBFS.getDB(home, (err, db) => {
        if (err) return reject(err);
        const tx = db.transaction([kStore], 'readwrite');
        const files = tx.objectStore(kStore);
        tx.oncomplete = () => resolve();
        tx.onerror = tx.onabort = () => reject(tx.error || new Error('aborted'));
        const ignore = () => {};
        for (const path of paths) {
          if (!FS.analyzePath(path).exists) {
            M.IDBFS.removeRemoteEntry(files, path, ignore);
            continue;
          }
          M.IDBFS.loadLocalEntry(path, (e, entry) => {
            if (!e) M.IDBFS.storeRemoteEntry(files, path, entry, ignore);
          });
        }
      });
    }).then(tellOthers, (err) => {
      console.error('korvalin: cannot keep the player\'s files: ' + err);
    }).finally(() => {
      storing--;
      if (!pending() && M.korvalinSynced) M.korvalinSynced();
    });
  }
  const pending = () => storing > 0 || dirty.size > 0 || held !== null;
  M.korvalinSyncPending = pending;

  let storeAsked = false;
  function changed(path) {
    if (!tracking || pulling || typeof path !== 'string' || !path.startsWith(home + '/')) return;
    dirty.add(path);
    // Within the game's merge, its end stores; otherwise as soon as the lock is free.
    if (held || storeAsked) return;
    storeAsked = true;
    withLock(() => {
      storeAsked = false;
      return store();
    });
  }
  function trackWrites() {
    const close = FS.close;
    FS.close = function(stream) {
      const wrote = stream && (stream.flags & 3) !== 0 ? stream.path : null;
      const r = close.apply(this, arguments);
      if (wrote) changed(wrote);
      return r;
    };
    for (const name of ['rename', 'unlink', 'rmdir']) {
      const f = FS[name];
      FS[name] = function(path, newPath) {
        const r = f.apply(this, arguments);
        changed(path);
        if (name === 'rename') changed(newPath);
        return r;
      };
    }
  }

  const files = {
    // In the program's preRun: the files mounted and read before the game starts; `whenRead`
    // then, before the program goes on.
    mount(fs, whenRead) {
      FS = fs;
      FS.mkdirTree(home);
      FS.mount(FS.filesystems.IDBFS, {}, home);
      trackWrites();
      M.addRunDependency('korvalin-files');
      withLock(() => pull()).then(() => {
        tracking = true;
        whenRead();
        M.removeRunDependency('korvalin-files');
      });
    },
    // The game's merge (web_platform.cpp's WebFileGuard): the lock, this tab's own changes
    // stored, then the stored files read.
    begin() {
      return new Promise((resolve) => {
        withLock(() => new Promise((give) => {
          held = give;
          store().then(() => pull()).then(resolve);
        }));
      });
    },
    end() {
      const give = held;
      held = null;
      store().finally(() => give && give());
    },
  };
  M.korvalinFiles = files;  // for web_platform.cpp's WebFileGuard
  return files;
}
