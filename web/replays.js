// The kept games under the menu: the last one and the top-10 ones, each to watch or download,
// a .kvr from the disk to watch, and, when a Korvalin server serves the page, the games sent to
// its world table. page.js calls attach() once and the three hooks it returns.
'use strict';

const KorvalinReplays = (() => {
  const kData = '/home/web_user/.local/share/korvalin';
  const kOpened = '/home/web_user/.cache/korvalin/ouvert.kvr';
  const kMostBytes = 4 << 20;  // far more than a long game's replay

  // ---- The files: named as the game names them (replay/kept.cpp), read from the page's FS.
  // FNV-1a over the line's UTF-8, as the game names a top-10 line's replay.
  function digest(bytes) {
    let h = 0xcbf29ce484222325n;
    for (const b of bytes) h = BigInt.asUintN(64, (h ^ BigInt(b)) * 0x100000001b3n);
    return h.toString(16).padStart(16, '0');
  }
  function isReplay(bytes) {
    return bytes.length > 6 && String.fromCharCode(...bytes.subarray(0, 4)) === 'KVRP';
  }
  // From a replay's header: the player's name (after the versions, the levels and how it
  // began), and the published set it was played on (its id is the levels' digest), or null.
  const replayName = (bytes) => header(bytes).name;
  function playedOn(bytes) {
    const h = header(bytes);
    return h.levels && h.levels !== '\\niveaux' ? h.digest : null;
  }
  function header(bytes) {
    let at = 6;
    const varint = () => {
      let v = 0, shift = 0;
      while (at < bytes.length) {
        const b = bytes[at++];
        v += (b & 0x7f) * 2 ** shift;
        if (!(b & 0x80)) return v;
        shift += 7;
      }
      return -1;
    };
    const text = () => {
      const n = varint();
      if (n < 0 || at + n > bytes.length) throw new Error('cut');
      at += n;
      return new TextDecoder().decode(bytes.subarray(at - n, at));
    };
    try {
      text();
      const levels = text();
      const digest = [...bytes.subarray(at, at + 8)].reverse()
        .map((b) => b.toString(16).padStart(2, '0')).join('');
      at += 9;
      return { levels, digest, name: text() };
    } catch (e) {
      return { name: '' };
    }
  }
  function keptGames(FS) {
    const read = (p) => (FS.analyzePath(p).exists ? FS.readFile(p) : null);
    const games = [];
    const last = read(kData + '/last.kvr');
    if (last) games.push({ what: 'last', label: tr('Dernière partie — ') + replayName(last),
                           file: 'korvalin-derniere-partie.kvr' });
    const table = read(kData + '/Hscore.kvx');
    if (!table) return games;
    const lines = new TextDecoder('windows-1252').decode(table).split('\n');
    lines.slice(0, 10).forEach((line, i) => {
      line = line.replace(/\r$/, '');
      if (!line) return;
      const hex = digest(new TextEncoder().encode(line));
      if (!FS.analyzePath(`${kData}/Hscore.replays/${hex}.kvr`).exists) return;
      const shown = line.replace(/\.{2,}/g, ' ').replace(/\s+/g, ' ').trim();
      games.push({ what: 'top-' + hex, label: `${i + 1}. ${shown}`,
                   file: `korvalin-top10-${i + 1}.kvr` });
    });
    return games;
  }
  function fileOf(what) {
    if (what === 'last') return kData + '/last.kvr';
    if (what === 'fichier') return kOpened;
    const m = /^top-([0-9a-f]{16})$/.exec(what || '');
    return m ? `${kData}/Hscore.replays/${m[1]}.kvr` : null;
  }

  function attach(M, status) {
    const watch = new URLSearchParams(location.search).get('watch');
    let filesRead;
    const hooks = { watching: watch !== null, ready: new Promise((r) => { filesRead = r; }) };
    // The published set a replay to watch was played on, when this site serves it: null else.
    hooks.setToFetch = (FS) => {
      const file = M.korvalinReplay;
      if (!file || !FS.analyzePath(file).exists || !location.pathname.startsWith('/play/'))
        return null;
      const bytes = FS.readFile(file);
      return isReplay(bytes) ? playedOn(bytes) : null;
    };
    const say = (text) => { status.textContent = text; };
    const menuAddress = location.pathname;
    // Once the player's files are read: the kept game to watch, checked as the page checks a
    // file from the disk; what the game says of it comes back in French.
    hooks.filesReady = (FS) => {
      filesRead();
      if (!hooks.watching) return;
      // A name that is no kept game is refused by the game itself, as a missing file.
      M.korvalinReplay = fileOf(watch) || '/korvalin/nulle-part.kvr';
      const ended = M.korvalinReplayEnded;
      M.korvalinReplayEnded = (how, message, score, level, passes) => {
        ended(how, message, score, level, passes);
        if (how === 1 && passes === 0)
          say(tr('Cette partie ne peut pas être rejouée par ce jeu') + ' (' + message + ')');
        status.textContent += tr(' — Entrée : retour au menu');
      };
      window.addEventListener('keydown', (e) => {
        if ((e.key === 'Enter' || e.key === 'Escape') && M.korvalinReplayResult)
          location.assign(menuAddress);
      });
    };

    // ---- The section under the menu.
    hooks.menuShown = () => {
      const FS = M.FS;
      const menu = document.getElementById('menu');
      const section = document.createElement('section');
      section.id = 'replays';
      section.setAttribute('aria-label', tr('Parties enregistrées'));
      const list = document.createElement('ul');
      const button = (text, label, act) => {
        const b = document.createElement('button');
        b.type = 'button';
        b.textContent = text;
        b.setAttribute('aria-label', label);
        b.addEventListener('click', act);
        return b;
      };
      for (const g of keptGames(FS)) {
        const li = document.createElement('li');
        const name = document.createElement('span');
        name.textContent = g.label;
        li.append(name,
                  button(tr('Regarder'), tr('Regarder : ') + g.label,
                         () => location.assign(menuAddress + '?watch=' + g.what)),
                  button(tr('Télécharger'), tr('Télécharger : ') + g.label,
                         () => download(FS.readFile(fileOf(g.what)), g.file)));
        list.appendChild(li);
      }
      if (!list.children.length) {
        const li = document.createElement('li');
        li.textContent = tr('Aucune partie enregistrée pour l\'instant');
        list.appendChild(li);
      }
      const picker = document.createElement('input');
      picker.type = 'file';
      picker.accept = '.kvr';
      picker.hidden = true;
      picker.addEventListener('change', () => openFile(picker.files[0]));
      const open = button(tr('Ouvrir un fichier .kvr…'),
                          tr('Ouvrir un fichier .kvr depuis le disque'),
                          () => picker.click());
      section.append(list, open, picker);
      menu.appendChild(section);

      async function openFile(f) {
        if (!f) return;
        const bytes = f.size <= kMostBytes ? new Uint8Array(await f.arrayBuffer()) : null;
        picker.value = '';
        if (!bytes) return say(f.name + tr(' : fichier trop grand pour une partie de Korvalin'));
        if (!isReplay(bytes)) return say(f.name + tr(' : ce n\'est pas une partie de Korvalin'));
        FS.mkdirTree(kOpened.substring(0, kOpened.lastIndexOf('/')));
        FS.writeFile(kOpened, bytes);
        // Watched after a reload: once the browser keeps the file.
        const go = () => (M.korvalinSyncPending() ? setTimeout(go, 50)
                                                  : location.assign(menuAddress + '?watch=fichier'));
        go();
      }
      if (typeof KorvalinOnline !== 'undefined') KorvalinOnline.start(M, section, say);
    };

    M.korvalinGameRecorded = (bytes, served) => {
      if (served && typeof KorvalinOnline !== 'undefined') KorvalinOnline.recorded(M, bytes);
    };
    return hooks;
  }

  function download(bytes, name) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  }

  return { attach, digest, kData };
})();
