// The game's two big downloads, korvalin.wasm and korvalin.pack, fetched before the program
// starts: a bar with the bytes come so far, and each file checked whole (its size and SHA-256,
// from korvalin.files.json written at build time) before anything of it is used. A failure
// says which file and why, with "Réessayer", which fetches again only what failed.
'use strict';

function loadGameFiles() {
  const kFiles = ['korvalin.wasm', 'korvalin.pack'];
  const box = document.createElement('div');
  box.id = 'loading';
  box.setAttribute('role', 'status');
  box.style.cssText = 'position:absolute;inset:0;margin:auto;width:420px;height:fit-content;' +
                      'text-align:center;color:#ccc;font-size:14px';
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
  const status = document.getElementById('status');
  if (status) status.textContent = '';

  const mo = (n) => (n / 1e6).toLocaleString(KorvalinLang.code, {
    minimumFractionDigits: 1, maximumFractionDigits: 1 }) + tr(' Mo');
  const got = {};       // the files checked whole: name → bytes
  const received = {};  // bytes come so far, per file
  let expected = null;  // korvalin.files.json

  function showProgress() {
    const total = kFiles.reduce((t, f) => t + (expected ? expected[f].size : 0), 0);
    const done = kFiles.reduce((t, f) => t + (got[f] ? expected[f].size
                                                      : Math.min(received[f] || 0,
                                                                 expected ? expected[f].size : 0)), 0);
    if (total > 0) {
      bar.max = total;
      bar.value = done;
    }
    line.textContent = tr('Chargement… ') + mo(done) + (total ? tr(' sur ') + mo(total) : '');
  }

  class LoadError extends Error {}
  async function fetchChecked(name) {
    let response;
    try {
      response = await fetch(name, { cache: 'no-cache' });
    } catch (e) {
      throw new LoadError(tr('impossible de joindre le serveur pour ') + name);
    }
    if (!response.ok) throw new LoadError(name + tr(' : le serveur répond ') + response.status);
    // A server that sends the pack with a gzip encoding of its own hands over the unpacked bytes.
    let want = expected[name];
    const encoded = !!response.headers.get('Content-Encoding');
    if (encoded && want.unpacked) want = want.unpacked;
    const parts = [];
    let size = 0;
    try {
      const reader = response.body.getReader();
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        parts.push(value);
        size += value.length;
        if (size > want.size) break;
        received[name] = encoded ? size * expected[name].size / want.size : size;
        showProgress();
      }
    } catch (e) {
      throw new LoadError(trf('{file} : le téléchargement s\'est interrompu ({size} reçus)',
                              { file: name, size: mo(size) }));
    }
    if (size !== want.size) {
      throw new LoadError(trf('{file} est incomplet ou abîmé : {size} reçus, {wanted} attendus',
                              { file: name, size: mo(size), wanted: mo(want.size) }));
    }
    const bytes = new Uint8Array(size);
    for (let at = 0, i = 0; i < parts.length; at += parts[i].length, i++) bytes.set(parts[i], at);
    const digest = await sha256(bytes);
    if (digest !== null && digest !== want.sha256)
      throw new LoadError(name + tr(' est abîmé : son empreinte SHA-256 n\'est pas la bonne'));
    return bytes;
  }
  async function sha256(bytes) {
    // Pages served over plain HTTP to another machine have no crypto.subtle: the size alone
    // then stands guard.
    if (!window.crypto || !crypto.subtle) {
      console.warn('korvalin: no crypto.subtle here; the downloads are checked by size only');
      return null;
    }
    const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
    return [...digest].map((b) => b.toString(16).padStart(2, '0')).join('');
  }

  async function attempt() {
    if (!expected) {
      let response;
      try {
        response = await fetch('korvalin.files.json', { cache: 'no-cache' });
      } catch (e) {
        throw new LoadError(tr('impossible de joindre le serveur'));
      }
      if (!response.ok)
        throw new LoadError('korvalin.files.json' + tr(' : le serveur répond ') + response.status);
      const list = await response.json().catch(() => null);
      if (!list || !kFiles.every((f) => list[f] && Number.isInteger(list[f].size) &&
                                        typeof list[f].sha256 === 'string'))
        throw new LoadError('korvalin.files.json' + tr(' est illisible'));
      expected = list;
    }
    showProgress();
    const failures = [];
    await Promise.all(kFiles.filter((f) => !got[f]).map((f) => fetchChecked(f).then(
        (bytes) => { got[f] = bytes; showProgress(); },
        (e) => { received[f] = 0; failures.push(e); })));
    if (failures.length) throw failures[0];
  }

  return new Promise((resolve) => {
    function run() {
      retry.hidden = true;
      line.textContent = tr('Chargement…');
      attempt().then(() => {
        box.remove();
        resolve({ wasm: got['korvalin.wasm'], pack: got['korvalin.pack'] });
      }, (e) => {
        const why = e instanceof LoadError ? e.message : String(e);
        showProgress();  // the bar back to what was kept
        line.textContent = tr('Le contenu du jeu n\'a pas pu être chargé : ') + why + '.';
        console.warn('korvalin: ' + why);
        retry.hidden = false;
        retry.focus();
      });
    }
    retry.addEventListener('click', run);
    run();
  });
}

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
    again.onload = () => startKorvalin();
    again.onerror = () => programScriptFailed(again);
    tag.replaceWith(again);
  });
}
