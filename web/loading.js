// The game's downloads, in three parts: first korvalin.wasm and korvalin.pack (the menu's
// content), before the program starts; then korvalin-jeu.pack (the levels' pictures and
// sounds) while the player is on the menu; each piece of music (musiques/) when the game
// first plays it. A bar counts the bytes come so far, and each file is
// checked whole (its size and SHA-256, from korvalin.files.json written at build time) before
// anything of it is used. A failure says which file and why, with "Réessayer", which fetches
// again only what failed.
'use strict';

const kFirstFiles = ['korvalin.wasm', 'korvalin.pack'];
const kLaterFiles = ['korvalin-jeu.pack'];

// Resolves with the first part, { wasm, pack, later }: `later` fetches the second part once
// started (the page does when its menu is up, so that it does not hold the menu back), quietly,
// and shows its bar only when asked (the game waits for it) or when it fails.
function loadGameFiles() {
  const status = document.getElementById('status');
  if (status) status.textContent = '';
  let expected = null;  // korvalin.files.json
  const list = async () => {
    if (expected) return expected;
    let response;
    try {
      response = await fetch('korvalin.files.json', { cache: 'no-cache' });
    } catch (e) {
      throw new LoadError(tr('impossible de joindre le serveur'));
    }
    if (!response.ok) {
      throw new LoadError(trf('{file} : le serveur répond {status}',
                              { file: 'korvalin.files.json', status: response.status }));
    }
    const got = await response.json().catch(() => null);
    const names = kFirstFiles.concat(kLaterFiles);
    if (!got || !names.every((f) => got[f] && Number.isInteger(got[f].size) &&
                                    typeof got[f].sha256 === 'string'))
      throw new LoadError('korvalin.files.json' + tr(' est illisible'));
    return (expected = got);
  };
  return checkedDownload(kFirstFiles, list, true).then((first) => {
    let start;
    const later = checkedDownload(kLaterFiles, list, false, new Promise((r) => { start = r; }));
    // The pieces of music, each fetched the first time the game plays it; a failed one is
    // asked for again the next time.
    const pieces = new Map();
    const piece = (name) => {
      if (!pieces.has(name)) {
        pieces.set(name, fetchInWorker(name, expected[name]).catch((e) => {
          pieces.delete(name);
          throw e;
        }));
      }
      return pieces.get(name);
    };
    return { wasm: first['korvalin.wasm'], pack: first['korvalin.pack'],
             later: { files: later.then((f) => f['korvalin-jeu.pack']), show: later.show, start },
             pieceNames: Object.keys(expected).filter((f) => f.startsWith('musiques/')), piece };
  });
}

class LoadError extends Error {}

// One file in a Worker of its own (fetch_worker.js): the page's thread only gets the checked
// bytes.
function fetchInWorker(name, want, progress = () => {}) {
  return new Promise((resolve, reject) => {
    const worker = new Worker('fetch_worker.js');
    worker.onmessage = ({ data }) => {
      if (data.progress !== undefined) {
        progress(data.progress);
        return;
      }
      worker.terminate();
      const sizes = { size: data.values?.size, wanted: data.values?.wanted };
      for (const k in sizes) if (sizes[k] !== undefined) data.values[k] = megabytes(sizes[k]);
      if (data.error) reject(new LoadError(trf(data.error, data.values)));
      else resolve(data.bytes);
    };
    worker.onerror = () => {
      worker.terminate();
      reject(new LoadError(trf('impossible de joindre le serveur pour {file}', { file: name })));
    };
    worker.postMessage({ name, want });
  });
}
// A size in megabytes, one decimal, with the page's language's decimal sign (French a comma,
// English a point). Not Intl.NumberFormat: making one holds the page's start some 10 ms.
const megabytes = (n) => {
  const text = (n / 1e6).toFixed(1);
  return (KorvalinLang.code === 'en' ? text : text.replace('.', ',')) + tr(' Mo');
};

// Fetches the files, each checked whole; resolves with name → bytes once all came. A box with
// a bar, a line and "Réessayer" stands for it on the page, shown from the start or on show().
// It starts at once, or when `started` resolves.
function checkedDownload(kFiles, list, shown, started = null) {
  const box = document.createElement('div');
  box.className = 'loading';
  if (shown) box.id = 'loading';
  box.setAttribute('role', 'status');
  box.hidden = !shown;
  box.style.cssText = 'position:absolute;inset:0;margin:auto;width:420px;height:fit-content;' +
                      'text-align:center;color:#ccc;font-size:14px;background:#000;padding:8px';
  const bar = document.createElement('progress');
  bar.style.cssText = 'width:100%;height:16px';
  bar.setAttribute('aria-label', tr('Chargement du jeu'));
  const line = document.createElement('p');
  const retry = document.createElement('button');
  retry.type = 'button';
  retry.textContent = tr('Réessayer');
  retry.hidden = true;
  box.append(bar, line, retry);
  document.body.appendChild(box);

  const got = {};       // the files checked whole: name → bytes
  const received = {};  // bytes come so far, per file
  let expected = null;
  let what = tr('Chargement…');

  function showProgress() {
    const total = kFiles.reduce((t, f) => t + (expected ? expected[f].size : 0), 0);
    const done = kFiles.reduce((t, f) => t + (got[f] ? expected[f].size
                                                      : Math.min(received[f] || 0,
                                                                 expected ? expected[f].size : 0)), 0);
    if (total > 0) {
      bar.max = total;
      bar.value = done;
    }
    line.textContent = what + ' ' + megabytes(done) +
                       (total ? tr(' sur ') + megabytes(total) : '');
  }

  function fetchChecked(name) {
    return fetchInWorker(name, expected[name], (n) => {
      received[name] = n;
      showProgress();
    });
  }

  async function attempt() {
    expected = await list();
    showProgress();
    const failures = [];
    await Promise.all(kFiles.filter((f) => !got[f]).map((f) => fetchChecked(f).then(
        (bytes) => { got[f] = bytes; showProgress(); },
        (e) => { received[f] = 0; failures.push(e); })));
    if (failures.length) throw failures[0];
  }

  const done = new Promise((resolve) => {
    function run() {
      retry.hidden = true;
      line.textContent = what;
      attempt().then(() => {
        box.remove();
        resolve(got);
      }, (e) => {
        const why = e instanceof LoadError ? e.message : String(e);
        showProgress();  // the bar back to what was kept
        line.textContent = tr('Le contenu du jeu n\'a pas pu être chargé : ') + why + '.';
        console.warn('korvalin: ' + why);
        box.hidden = false;
        box.id = 'loading';
        retry.hidden = false;
        retry.focus();
      });
    }
    retry.addEventListener('click', run);
    Promise.resolve(started).then(run);
  });
  // The game waits for this part: the bar, with what it waits for.
  done.show = (waitingFor) => {
    if (!box.isConnected) return;
    what = waitingFor;
    box.id = 'loading';
    box.hidden = false;
    if (retry.hidden) showProgress();
  };
  return done;
}

// The downloads start as soon as this script runs, while korvalin.js still comes.
const korvalinDownloads = loadGameFiles();

// korvalin.js itself did not come (index.html's script tag): the same message, and a retry
// that asks for the script again.
function programScriptFailed(tag) {
  const status = document.getElementById('status');
  const retry = document.createElement('button');
  retry.type = 'button';
  retry.textContent = tr('Réessayer');
  status.textContent = tr('Le contenu du jeu n\'a pas pu être chargé : ') +
                       tr('korvalin.js n\'est pas arrivé. ');
  status.appendChild(retry);
  retry.focus();
  retry.addEventListener('click', () => {
    status.textContent = tr('Chargement…');
    const again = document.createElement('script');
    again.src = 'korvalin.js';
    again.onload = () => {
      status.textContent = '';  // the downloads' own bar says the rest
      startKorvalin();
    };
    again.onerror = () => programScriptFailed(again);
    tag.replaceWith(again);
  });
}
