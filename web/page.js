// The page around the game: unpacks the content, keeps the player's files in IndexedDB, shows
// the menu form and the canvas, and passes keys, the pointer and sound between them.
'use strict';

const kHome = '/home/web_user';
// The kinds of input the game's queue knows (shell/input.h).
const kInput = { KeyDown: 0, KeyPress: 1, KeyUp: 2, Click: 3, CloseRequested: 4, FocusLost: 5 };

function startKorvalin() {
  const status = document.getElementById('status');
  const menu = document.getElementById('menu');
  const nameBox = document.getElementById('name');
  const jouer = document.getElementById('jouer');
  const canvas = document.getElementById('game');
  const ctx2d = canvas.getContext('2d', { alpha: false });
  const started = performance.now();
  let playing = false;
  let lastError = '';

  const M = {
    korvalinEvents: [],
    korvalinCursorX: 400,
    korvalinMenu: { name: '', action: 0 },
    arguments: ['--lang', KorvalinLang.code],  // the game's texts in the page's language
    print: (text) => console.log(text),
    printErr: (text) => {
      console.error(text);
      lastError = text;
    },
  };
  window.korvalin = M;  // for the tests
  const replays = KorvalinReplays.attach(M, status);  // the kept games (replays.js)

  // ---- The content packs: gzip'd files of [path length, path, size, bytes] records. A server
  // that sends one with a gzip encoding of its own has the browser unpack it already.
  // loading.js downloaded them and checked them whole. Written in slices, so that the page
  // keeps answering while the second one comes in during the menu: short ones, as a slow
  // phone takes some four times as long over each.
  async function unpack(FS, bytes) {
    if (bytes[0] === 0x1f && bytes[1] === 0x8b) {
      const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
      bytes = new Uint8Array(await new Response(stream).arrayBuffer());
    }
    const view = new DataView(bytes.buffer);
    const text = new TextDecoder();
    let slice = performance.now();
    for (let at = 0; at < bytes.length;) {
      const pathLength = view.getUint32(at, true);
      const path = text.decode(bytes.subarray(at + 4, at + 4 + pathLength));
      at += 4 + pathLength;
      const size = view.getUint32(at, true);
      at += 4;
      FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
      FS.writeFile(path, bytes.subarray(at, at + size));
      at += size;
      if (performance.now() - slice > 4) {
        await new Promise((r) => setTimeout(r));
        slice = performance.now();
      }
    }
  }
  // The second pack, fetched and unpacked once the menu is up (at once for a replay): the game
  // asks for it before it plays.
  let menuUp;
  const menuShown = new Promise((resolve) => { menuUp = resolve; });
  function unpackLater(FS) {
    const later = M.korvalinLater;
    Promise.resolve(watching || menuShown).then(later.start);
    const unpacked = later.files.then((bytes) => unpack(FS, bytes));
    M.korvalinWaitForContent = () => {
      later.show(tr('Chargement des niveaux…'));
      return unpacked;
    };
    return unpacked;
  }

  // ---- The player's files, in IndexedDB, shared with the site's other tabs (tabs.js).
  const files = keepPlayerFiles(M, kHome);

  // ---- A recorded game to watch in place of the menu: /play/?replay=ADDRESS, an address of
  // this same site (the server's /api/games/ID/replay).
  const replayParam = new URLSearchParams(location.search).get('replay');
  const watching = replayParam !== null || replays.watching;
  async function fetchReplay(FS) {
    const url = new URL(replayParam, location.href);
    if (url.origin !== location.origin) throw new Error('replay: another site\'s address');
    const response = await fetch(url);
    if (!response.ok) throw new Error('replay: ' + response.status);
    FS.mkdirTree('/tmp/replay');
    FS.writeFile('/tmp/replay/partie.kvr', new Uint8Array(await response.arrayBuffer()));
    M.korvalinReplay = '/tmp/replay/partie.kvr';
  }
  // A published set to play in place of the game's own levels: /play/?set=ID. Its archive (a
  // gzip'd tar of flat files, as the server checked it) is laid out as the game reads a set.
  const setParam = new URLSearchParams(location.search).get('set');
  async function fetchSet(FS, id = setParam) {
    if (!/^[0-9a-f]{16}$/.test(id)) throw new Error('set: not a set id: ' + id);
    const response = await fetch('/api/sets/' + id + '/archive');
    if (!response.ok) throw new Error('set ' + id + ': ' + response.status);
    const stream = response.body.pipeThrough(new DecompressionStream('gzip'));
    const tar = new Uint8Array(await new Response(stream).arrayBuffer());
    const text = new TextDecoder();
    const field = (at, length) => text.decode(tar.subarray(at, at + length)).replace(/\0.*$/s, '');
    const folder = `/sets/${id}`;
    for (let at = 0; at + 512 <= tar.length;) {
      const name = field(at, 100);
      if (!name) break;
      const size = parseInt(field(at + 124, 12).trim() || '0', 8);
      const lower = name.toLowerCase();
      const where = /^(niv|mes)/.test(lower) ? 'niveaux' : lower.endsWith('.bmp') ? 'fonds'
                                                                            : 'musiques';
      // Regular files with plain names only, as the server accepts them.
      if ((tar[at + 156] === 0x30 || tar[at + 156] === 0) && !/[\/\\]/.test(name)) {
        FS.mkdirTree(`${folder}/${where}`);
        FS.writeFile(`${folder}/${where}/${name}`, tar.subarray(at + 512, at + 512 + size));
      }
      at += 512 + Math.ceil(size / 512) * 512;
    }
    M.korvalinLevelSet = folder;
  }
  const endings = [tr('Fin de la partie'), tr('Partie refusée'), tr('Arrêtée'),
                   tr('Partie coupée')];
  M.korvalinReplayNote = (text) => { status.textContent = text; };
  M.korvalinReplayEnded = (how, message, score, level, passes) => {
    M.korvalinReplayResult = { how, message, score, level, passes };
    status.textContent = trf('{how} : score {score}, niveau {level}',
                             { how: endings[how], score, level }) +
      (how === 0 ? '' : ' (' + message + ')');
  };

  M.preRun = [() => {
    const FS = M.FS;
    files.mount(FS, () => replays.filesReady(FS));
    M.addRunDependency('korvalin-pack');
    // A replay played on a published set watches on that set, fetched from the server.
    const watchedSet = () => replays.ready.then(() => replays.setToFetch(FS)).then(
      (id) => id && fetchSet(FS, id).catch((e) => console.warn('korvalin: ' + e)));
    const firstPack = M.korvalinPack;
    M.korvalinPack = null;
    unpack(FS, firstPack).then(() => {
      const later = unpackLater(FS);
      return watching ? M.korvalinWaitForContent() : null;  // a replay plays at once
    }).then(() => replayParam ? fetchReplay(FS).then(watchedSet)
                                      : replays.watching ? watchedSet()
                                      : Promise.resolve(setParam && fetchSet(FS))
                                          .then(() => showMenuPictures(FS))).then(() => {
      M.removeRunDependency('korvalin-pack');
    }, (err) => {
      status.textContent = String(err);
      console.error('korvalin: ' + err);
    });
  }];

  // ---- The menu form; its rules are the game's.
  function showMenuPictures(FS) {
    const holder = document.getElementById('pictures');
    for (const name of ['image.bmp', 'icone.bmp']) {
      const path = '/korvalin/menu/' + name;
      if (!FS.analyzePath(path).exists) continue;
      const img = document.createElement('img');
      img.className = name.slice(0, -4);  // its size in the menu (page.css)
      img.alt = name === 'image.bmp' ? 'Korvalin' : '';
      // Lossless WebP under the picture's own name (web_media.py), or the BMP itself.
      const bytes = FS.readFile(path);
      const webp = String.fromCharCode(...bytes.subarray(8, 12)) === 'WEBP';
      img.src = URL.createObjectURL(new Blob([bytes],
                                             { type: webp ? 'image/webp' : 'image/bmp' }));
      holder.appendChild(img);
    }
  }
  M.korvalinMenuShow = (name, prompt, playEnabled) => {
    if (menu.hidden) {
      menu.hidden = false;
      status.textContent = '';
      M.korvalinMenu.name = name;
      nameBox.value = name;
      nameBox.focus();
      nameBox.select();
      M.korvalinFirstFrameMs = performance.now() - started;
      replays.menuShown();
      setTimeout(menuUp, 50);  // the menu drawn first
    }
    if (nameBox.value !== name && M.korvalinMenu.name === nameBox.value) nameBox.value = name;
    document.getElementById('prompt').textContent = prompt;
    jouer.disabled = !playEnabled;
  };
  // The menu sleeps between its timers: a change on the form wakes it at once.
  const wakeMenu = () => { if (M.korvalinMenuWake) M.korvalinMenuWake(); };
  nameBox.addEventListener('input', () => {
    M.korvalinMenu.name = nameBox.value;
    wakeMenu();
  });
  // A new language on the menu: the game starts again in it, once the player's files are kept.
  KorvalinLang.changed = () => {
    if (menu.hidden || watching) return;  // a game or a replay runs: the next start takes it
    const reload = () => (M.korvalinSyncPending() ? setTimeout(reload, 50) : location.reload());
    reload();
  };
  menu.addEventListener('submit', (e) => {
    e.preventDefault();
    wakeAudio();
    if (!jouer.disabled) M.korvalinMenu.action = 1;
    wakeMenu();
  });
  document.getElementById('quitter').addEventListener('click', () => {
    M.korvalinMenu.action = 2;
    wakeMenu();
  });

  // ---- The canvas, scaled to the window with its aspect kept; the page's style scales it
  // pixel by pixel (nearest neighbour), sharp at whole multiples.
  function layout() {
    // A watched replay keeps a line below the canvas for its speed and its end.
    const room = watching ? 28 : 0;
    canvas.style.bottom = room + 'px';
    const scale = Math.min(window.innerWidth / 800, (window.innerHeight - room) / 600);
    canvas.style.width = Math.floor(800 * scale) + 'px';
    canvas.style.height = Math.floor(600 * scale) + 'px';
  }
  function lockPointer() {
    if (document.pointerLockElement === canvas || !canvas.requestPointerLock) return;
    try {
      const r = canvas.requestPointerLock();
      if (r && r.catch) r.catch(() => {});
    } catch (e) {}
  }
  // Refused outside a click or a key, or by the browser: the pointer then moves the paddle
  // over the canvas until the next click locks it.
  document.addEventListener('pointerlockerror', () => {});
  window.addEventListener('resize', layout);
  layout();
  M.korvalinShowGame = () => {
    menu.hidden = true;
    canvas.hidden = false;
    playing = true;
    layout();
    lockPointer();  // "Jouer" or Enter was the click or key that allows it
  };
  // The program's frame, read where it lies in its memory (a new view when that memory
  // grows); only the rectangles that changed are put on the canvas.
  let frame = null;
  M.korvalinShowBoxes = (memory, at, boxes) => {
    if (!frame || frame.data.buffer !== memory)
      frame = new ImageData(new Uint8ClampedArray(memory, at, 800 * 600 * 4), 800, 600);
    for (let i = 0; i < boxes.length; i += 4)
      ctx2d.putImageData(frame, 0, 0, boxes[i], boxes[i + 1], boxes[i + 2] - boxes[i],
                         boxes[i + 3] - boxes[i + 1]);
    if (M.korvalinFirstGameFrameMs === undefined)
      M.korvalinFirstGameFrameMs = performance.now() - started;
    M.korvalinFrames = (M.korvalinFrames || 0) + 1;
  };
  M.korvalinRelease = () => {
    playing = false;
    if (document.pointerLockElement) document.exitPointerLock();
  };
  M.korvalinEnded = (code) => {
    playing = false;
    M.korvalinExitStatus = code;
    if (watching) return;  // the replay's last frame and its line stay
    if (code !== 0) {
      // A failure stays on the page, with the line that names it.
      canvas.hidden = true;
      menu.hidden = true;
      status.textContent = lastError || 'korvalin: ' + code;
      return;
    }
    // The game is over: back to the menu once the player's files are kept.
    const reload = () => location.reload();
    if (M.korvalinSyncPending()) M.korvalinSynced = reload;
    else setTimeout(reload, 100);
  };

  // ---- Pointer: locked to the canvas while playing; Escape gives it back, as browsers do.
  canvas.addEventListener('mousedown', (e) => {
    if (!playing) return;
    wakeAudio();
    lockPointer();
    if (e.button === 0) M.korvalinEvents.push([kInput.Click, 0]);
  });
  document.addEventListener('mousemove', (e) => {
    const rect = canvas.getBoundingClientRect();
    if (rect.width === 0) return;
    const x = document.pointerLockElement === canvas
      ? M.korvalinCursorX + e.movementX * 800 / rect.width
      : (e.clientX - rect.left) * 800 / rect.width;
    M.korvalinCursorX = Math.max(0, Math.min(799, Math.round(x)));
  });

  korvalinTouch(M, canvas, () => playing);  // a finger steers and serves (touch.js)

  // ---- Escape pauses first, then asks before ending the game (escape.js).
  installEscape(M, canvas);

  // ---- Keys: keyCode is the virtual-key number the game knows.
  function pressCode(e) {
    if (e.key === 'Enter') return 13;
    if (e.key === 'Escape') return 27;
    if (e.key === 'Backspace') return 8;
    if ([...e.key].length === 1) return e.key.codePointAt(0);
    return 0;
  }
  window.addEventListener('keydown', (e) => {
    if (!playing) return;
    wakeAudio();
    // The game's keys are the game's (F5 does not reload); F11 and F12 stay the browser's.
    if (e.key !== 'F11' && e.key !== 'F12') e.preventDefault();
    M.korvalinEvents.push([kInput.KeyDown, e.keyCode]);
    const c = pressCode(e);
    if (c > 0 && c < 0x10000 && !e.ctrlKey) M.korvalinEvents.push([kInput.KeyPress, c]);
  });
  window.addEventListener('keyup', (e) => {
    if (!playing) return;
    e.preventDefault();
    M.korvalinEvents.push([kInput.KeyUp, e.keyCode]);
  });
  // Another window or tab takes the focus: the game's own pause on focus loss, as on the
  // desktop (its rules decide whether a person is playing).
  window.addEventListener('blur', () => {
    if (playing) M.korvalinEvents.push([kInput.FocusLost, 0]);
  });
  document.addEventListener('visibilitychange', () => {
    if (playing && document.hidden) M.korvalinEvents.push([kInput.FocusLost, 0]);
  });

  // ---- Sound: two effect channels and the music, through Web Audio. Browsers let it sound
  // only after a click or a key, so the context is made at the first one: making it holds the
  // page's thread some 40 ms, which the start then does without. Until then the pieces and
  // sounds asked for wait, undecoded.
  const AudioContextClass = window.AudioContext || window.webkitAudioContext;
  let audioCtx = null;
  let audioUp;
  const audioMade = new Promise((resolve) => { audioUp = resolve; });
  function wakeAudio() {
    if (!audioCtx && AudioContextClass) {
      audioCtx = new AudioContextClass();
      audioUp();
    }
    if (audioCtx && audioCtx.state === 'suspended') audioCtx.resume().catch(() => {});
  }
  // The menu's music too waits for the first key or click, on the form or anywhere.
  for (const type of ['keydown', 'pointerdown'])
    window.addEventListener(type, wakeAudio, { capture: true });
  const exists = (path) => M.FS.analyzePath(path).exists;
  // A piece of music not come yet (loading.js fetches each when first played): its download's
  // name, looked up as the game looks up its files, letter case aside.
  const pieceNames = new Map();
  function pieceFor(path) {
    if (!pieceNames.size) {
      for (const name of M.korvalinPieces.names)
        pieceNames.set(('/korvalin/' + name).toLowerCase(), name);
    }
    return exists(path) ? undefined : pieceNames.get(path.replace(/\/+/g, '/').toLowerCase());
  }
  function fetchPiece(name) {
    const path = '/korvalin/' + name;
    return M.korvalinPieces.piece(name).then((bytes) => {
      if (!exists(path)) {
        M.FS.mkdirTree('/korvalin/musiques');
        M.FS.writeFile(path, bytes);
      }
      return M.FS.readFile(path);
    });
  }
  const decoded = new Map();
  function decode(path) {
    if (!decoded.has(path)) {
      const piece = pieceFor(path);
      const bytes = piece ? fetchPiece(piece) : Promise.resolve(M.FS.readFile(path));
      const done = Promise.all([bytes, audioMade]).then(([b]) => audioCtx.decodeAudioData(
          b.buffer.slice(b.byteOffset, b.byteOffset + b.length)));
      // A download that failed is asked for again the next time the piece opens.
      if (piece) {
        done.catch((e) => {
          decoded.delete(path);
          console.warn('korvalin: ' + e.message);
        });
      }
      decoded.set(path, done);
    }
    return decoded.get(path);
  }
  const channels = [{ source: null, turn: 0, started: 0 }, { source: null, turn: 0, started: 0 }];
  function playOn(channel, path) {
    const ch = channels[channel];
    const turn = ++ch.turn;
    decode(path).then((buffer) => {
      if (turn !== ch.turn) return;  // a newer sound came first
      if (ch.source) try { ch.source.stop(); } catch (e) {}
      ch.source = audioCtx.createBufferSource();
      ch.source.buffer = buffer;
      ch.source.connect(audioCtx.destination);
      ch.source.start();
      ch.started++;
    }, () => console.warn('korvalin: cannot play ' + path));
  }
  let loaded = null;
  const music = { path: null, state: 'closed', start: 0, position: 0, duration: null, source: null };
  function stopMusicSource() {
    if (music.source) try { music.source.stop(); } catch (e) {}
    music.source = null;
  }
  M.korvalinAudio = {
    play(channel, path) {
      if (!exists(path)) return false;
      if (AudioContextClass) playOn(channel, path);
      return true;
    },
    load(path) {
      if (!exists(path)) return false;
      loaded = path;
      if (AudioContextClass) decode(path).catch(() => {});
      return true;
    },
    playLoaded() { if (loaded && AudioContextClass) playOn(1, loaded); },
    // Whether the game may open that piece: in its files, or one still to come.
    musicKnown(path) { return exists(path) || pieceFor(path) !== undefined; },
    musicOpen(path) {
      if (!M.korvalinAudio.musicKnown(path) || !AudioContextClass) return false;
      Object.assign(music, { path, state: 'stopped', position: 0, duration: null });
      decode(path).then((b) => { if (music.path === path) music.duration = b.duration * 1000; },
                        () => console.warn('korvalin: cannot play ' + path));
      return true;
    },
    musicCommand(what) {
      if (what === 0) {  // close
        stopMusicSource();
        music.path = null;
        music.state = 'closed';
      } else if (what === 1 && music.state === 'stopped') {  // play from where it stands
        music.state = 'playing';
        music.start = performance.now() - music.position;
        const path = music.path;
        decode(path).then((buffer) => {
          if (music.path !== path || music.state !== 'playing') return;
          stopMusicSource();
          music.source = audioCtx.createBufferSource();
          music.source.buffer = buffer;
          music.source.connect(audioCtx.destination);
          music.source.start(0, Math.min(buffer.duration, (performance.now() - music.start) / 1000));
        }, () => {});
      } else if (what === 2) {  // seek to the start: stopped there
        stopMusicSource();
        if (music.state !== 'closed') music.state = 'stopped';
        music.position = 0;
      }
    },
    // For the tests: the open piece's length once decoded, null before; the sounds each effect
    // channel has started.
    musicLength() { return music.duration; },
    effectsStarted() { return channels.map((c) => c.started); },
    musicPosition() {
      if (music.state === 'playing') {
        music.position = performance.now() - music.start;
        if (music.duration !== null && music.position >= music.duration) {
          music.position = music.duration;
          music.state = 'ended';
        }
      }
      return Math.floor(music.position);
    },
  };

  korvalinDownloads.then(({ wasm, pack, later, pieceNames, piece }) => {
    M.wasmBinary = wasm;
    M.korvalinPack = pack;
    M.korvalinLater = later;
    M.korvalinPieces = { names: pieceNames, piece };
    KorvalinModule(M).catch((err) => {
      status.textContent = String(err);
      console.error('korvalin: ' + err);
    });
  });
}
