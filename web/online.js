// Korvalin en ligne from the page: when the server that serves the page answers /api/, a box
// lets the player send games to its world table. Sent games wait in the outbox of the player's
// files until the server took them, each once; the key is made here and never shown.
'use strict';

const KorvalinOnline = (() => {
  const kOutbox = KorvalinReplays.kData + '/outbox';
  const kSent = kOutbox + '/sent.txt';  // "DIGEST ID" a line: what the server has
  const kRefused = kOutbox + '/refused';
  const kChoice = 'korvalin-envoyer';
  const kKey = 'korvalin-cle-joueur';
  const kFirstWaitMs = 5000, kLongestWaitMs = 300000;
  let server = false, busy = false, again = false, retry = null, wait = kFirstWaitMs;
  let M = null, say = () => {};

  const on = () => server && localStorage.getItem(kChoice) === '1';
  // 32 random bytes in base64url: 43 characters, as docs/api.md asks of a player key.
  function key() {
    let k = localStorage.getItem(kKey);
    if (!k || !/^[A-Za-z0-9_-]{43}$/.test(k)) {
      const bytes = crypto.getRandomValues(new Uint8Array(32));
      k = btoa(String.fromCharCode(...bytes)).replace(/\+/g, '-').replace(/\//g, '_')
        .replace(/=+$/, '');
      localStorage.setItem(kKey, k);
    }
    return k;
  }
  // The server that serves the game at /play/ answers its API on the same origin.
  async function findServer() {
    if (!location.pathname.startsWith('/play/')) return false;
    try {
      const r = await fetch('/api/boards/default?limit=1', { cache: 'no-store' });
      return r.ok && Array.isArray((await r.json()).entries);
    } catch (e) {
      return false;
    }
  }

  function sentIds() {
    const FS = M.FS, ids = new Map();
    if (!FS.analyzePath(kSent).exists) return ids;
    for (const line of FS.readFile(kSent, { encoding: 'utf8' }).split('\n')) {
      const [digest, id] = line.split(' ');
      if (id) ids.set(digest, id);
    }
    return ids;
  }
  function recorded(module, bytes) {
    M = module;
    if (!on()) return;
    const FS = M.FS, digest = KorvalinReplays.digest(bytes);
    if (sentIds().has(digest)) return;
    FS.mkdirTree(kOutbox);
    FS.writeFile(`${kOutbox}/${digest}.kvr`, bytes);
    send();
  }

  // Sends what waits, oldest first, one tab at a time; a failure of the network or the server
  // waits longer each time (the server's Retry-After when it gives one).
  async function send() {
    if (!on()) return;
    if (busy) { again = true; return; }  // a game kept meanwhile goes on the next round
    busy = true;
    clearTimeout(retry);
    retry = null;
    try {
      const run = () => sendAll();
      const next = navigator.locks ? await navigator.locks.request('korvalin-outbox', run)
                                   : await run();
      if (next !== null) {
        retry = setTimeout(send, next ?? wait);
        wait = Math.min(wait * 2, kLongestWaitMs);
      } else {
        wait = kFirstWaitMs;
      }
    } finally {
      busy = false;
    }
    if (again && retry === null) {
      again = false;
      send();
    }
  }
  // null when the outbox is empty, else the wait before the next try (undefined: the usual).
  async function sendAll() {
    const FS = M.FS;
    if (!FS.analyzePath(kOutbox).exists) return null;
    const waiting = FS.readdir(kOutbox).filter((n) => /^[0-9a-f]{16}\.kvr$/.test(n))
      .map((n) => ({ n, t: FS.stat(`${kOutbox}/${n}`).mtime })).sort((a, b) => a.t - b.t);
    for (const { n } of waiting) {
      const digest = n.slice(0, 16), file = `${kOutbox}/${n}`;
      const known = sentIds().get(digest);
      if (known) { FS.unlink(file); continue; }
      let r;
      try {
        r = await fetch('/api/games', { method: 'POST', body: FS.readFile(file),
                                        headers: { Authorization: 'Bearer ' + key() } });
      } catch (e) {
        say(tr('Impossible de joindre le serveur : la partie sera envoyée plus tard'));
        return undefined;
      }
      const answer = await r.json().catch(() => ({}));
      if (r.status === 200 || r.status === 202) {
        FS.writeFile(kSent, (FS.analyzePath(kSent).exists ? FS.readFile(kSent, { encoding: 'utf8' })
                                                           : '') + `${digest} ${answer.id}\n`);
        FS.unlink(file);
        follow(answer.id);
      } else if (r.status === 429 || r.status >= 500) {
        say(tr('Le serveur est occupé : la partie sera envoyée plus tard'));
        const after = Number(r.headers.get('Retry-After'));
        return after > 0 ? Math.min(after * 1000, kLongestWaitMs) : undefined;
      } else {
        // Refused for good: kept aside with the reason, never sent again.
        FS.mkdirTree(kRefused);
        FS.rename(file, `${kRefused}/${n}`);
        FS.writeFile(`${kRefused}/${digest}.txt`, `${r.status} ${answer.error || ''}\n`);
        say(tr('Partie refusée par le serveur : ') + (answer.error || r.status));
      }
    }
    return null;
  }

  // The verdict, then the rank in the world table, on the status line.
  async function follow(id) {
    say(tr('Partie envoyée, en attente de vérification…'));
    let game = {};
    for (let i = 0; i < 30 && !['verified', 'rejected'].includes(game.status); ++i) {
      await new Promise((r) => setTimeout(r, 1000));
      game = await fetch(`/api/games/${id}`).then((r) => r.json()).catch(() => ({}));
    }
    const page = document.createElement('a');
    page.href = `/games/${id}`;
    page.textContent = tr('voir la partie');
    if (game.status === 'rejected') {
      say(tr('Partie refusée par le serveur : ') + game.reason + ' — ');
    } else if (game.status !== 'verified') {
      say(tr('Partie envoyée, pas encore vérifiée — '));
    } else {
      const board = await fetch(`/api/boards/${game.set}?limit=1000`).then((r) => r.json())
        .catch(() => ({}));
      const line = (board.entries || []).find((e) => e.game === game.id);
      const rank = !line ? ''
        : line.rank === 1 ? tr(' : 1er au classement mondial')
        : trf(' : {rank}e au classement mondial', { rank: line.rank });
      say(trf('Partie vérifiée, {score} points', { score: game.score }) + rank + ' — ');
    }
    const status = document.getElementById('status');
    status.appendChild(page);
    M.korvalinSentGame = game;  // for the tests
    // Over a game being played, the line stays only a moment.
    if (document.getElementById('menu').hidden)
      setTimeout(() => { if (status.contains(page)) status.textContent = ''; }, 8000);
  }

  // The box, under the kept games, only where a server answers.
  async function start(module, section, sayLine) {
    M = module;
    say = sayLine;
    server = await findServer();
    if (!server) return;
    const label = document.createElement('label');
    const box = document.createElement('input');
    box.type = 'checkbox';
    box.id = 'envoyer';
    box.checked = localStorage.getItem(kChoice) === '1';
    box.addEventListener('change', () => {
      localStorage.setItem(kChoice, box.checked ? '1' : '0');
      send();
    });
    label.append(box, tr(' Envoyer mes parties au classement mondial'));
    section.appendChild(label);
    send();
  }

  return { start, recorded };
})();
