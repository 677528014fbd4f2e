// The browser version in Debian's headless Chromium: the page loads without errors, the menu's
// rules hold in the form, Enter starts level 1 and the canvas shows it as the desktop draws it,
// a click serves, F2 gives the game to the computer, and the player's files survive a reload.
//
// The page's pictures, as its files hold them once both packs are in, are written to
// PICTURES_FOLDER for same_pictures.py to compare with the desktop's.
//
//   node browser_test.mjs SITE_FOLDER LEVEL1_PNG [PICTURES_FOLDER]
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { kFrench } from './site.mjs';

const [site, level1Png, picturesOut] = process.argv.slice(2);
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const kTypes = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                 '.css': 'text/css', '.png': 'image/png' };

let failures = 0;
function check(ok, what) {
  console.log((ok ? 'ok    ' : 'FAIL  ') + what);
  if (!ok) failures++;
}

// A plain static server, as any web host would be; later, one that sends the pack with a gzip
// encoding of its own, as some servers do for compressed files.
let encodePack = false;
const piecesAsked = [];  // the pieces of music, each a download of its own
const server = http.createServer((req, res) => {
  const url = decodeURIComponent(req.url.split('?')[0]);
  if (url.startsWith('/musiques/')) piecesAsked.push(url);
  const file = url === '/level1.png' ? level1Png
             : path.join(site, url === '/' ? 'index.html' : path.normalize(url));
  fs.readFile(file, (err, data) => {
    if (err) { res.writeHead(404); res.end(); return; }
    const headers = { 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream' };
    if (encodePack && url === '/korvalin.pack') headers['Content-Encoding'] = 'gzip';
    res.writeHead(200, headers);
    res.end(data);
  });
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const base = `http://127.0.0.1:${server.address().port}/`;

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'korvalin-chromium-'));
const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  userDataDir: profile,
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', ...kFrench,
         '--disable-background-networking', '--disable-component-update', '--disable-sync',
         '--autoplay-policy=no-user-gesture-required', '--window-size=1024,768'],
});
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const errors = [];

async function openPage() {
  const page = await browser.newPage();
  await page.setViewport({ width: 1024, height: 768 });
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  const t0 = Date.now();
  await page.goto(base, { waitUntil: 'load' });
  await page.waitForSelector('#menu:not([hidden])', { timeout: 20000 });
  return { page, menuMs: Date.now() - t0 };
}
const menuState = (page) => page.evaluate(() => ({
  prompt: document.getElementById('prompt').textContent,
  name: document.getElementById('name').value,
  jouer: !document.getElementById('jouer').disabled,
  first: window.korvalin.korvalinFirstFrameMs,
}));
// Waits until the game has presented this many more frames.
async function frames(page, n) {
  const from = await page.evaluate(() => window.korvalin.korvalinFrames || 0);
  await page.waitForFunction((f) => (window.korvalin.korvalinFrames || 0) >= f,
                             { timeout: 30000 }, from + n);
}
// The canvas, and how far it is from the desktop's picture of level 1: the mean difference
// per channel, and the share of pixels that differ by more than a font's edge would.
const compare = (page) => page.evaluate(async () => {
  const img = new Image();
  img.src = '/level1.png';
  await img.decode();
  const ref = new OffscreenCanvas(800, 600).getContext('2d');
  ref.drawImage(img, 0, 0);
  const a = document.getElementById('game').getContext('2d').getImageData(0, 0, 800, 600).data;
  const b = ref.getImageData(0, 0, 800, 600).data;
  let sum = 0, far = 0;
  for (let i = 0; i < a.length; i += 4) {
    const d = Math.abs(a[i] - b[i]) + Math.abs(a[i + 1] - b[i + 1]) + Math.abs(a[i + 2] - b[i + 2]);
    sum += d;
    if (d > 96) far++;
  }
  return { mean: sum / (800 * 600 * 3), farShare: far / (800 * 600) };
});

try {
  // ---- First visit: no saved name, "Jouer" greyed until a name is typed.
  let { page, menuMs } = await openPage();
  let m = await menuState(page);
  console.log(`      menu shown ${menuMs} ms after the page was asked for ` +
              `(${Math.round(m.first)} ms after the script started)`);
  check(m.prompt === 'Entrez votre nom' && m.name === 'Joueur 1' && !m.jouer,
        'first visit: "Entrez votre nom", "Joueur 1", "Jouer" greyed');
  const shown = await page.evaluate(() => Promise.all(
      [...document.querySelectorAll('#pictures img')].map((img) => img.decode().then(
          () => `${img.className} ${img.naturalWidth}x${img.naturalHeight}`,
          () => `${img.className} unreadable`))));
  check(shown.length === 2 && shown.every((s) => /^\w+ [1-9]\d*x[1-9]\d*$/.test(s)),
        `the menu's pictures show (lossless WebP): ${shown.join(', ')}`);
  if (picturesOut) {
    // Both packs in (the fonts come last), then every picture the game will read.
    await page.waitForFunction(
        () => window.korvalin.FS.analyzePath('/fonts/LiberationMono-Bold.ttf').exists,
        { timeout: 30000 });
    const pictures = await page.evaluate(() => {
      const FS = window.korvalin.FS, found = {};
      const walk = (dir) => {
        for (const n of FS.readdir(dir)) {
          if (n === '.' || n === '..') continue;
          const p = dir + '/' + n;
          if (FS.isDir(FS.stat(p).mode)) walk(p);
          else if (/\.bmp$/i.test(n)) {
            let text = '';
            for (const b of FS.readFile(p)) text += String.fromCharCode(b);
            found[p.slice('/korvalin/'.length)] = btoa(text);
          }
        }
      };
      walk('/korvalin');
      return found;
    });
    for (const [name, base64] of Object.entries(pictures)) {
      fs.mkdirSync(path.dirname(path.join(picturesOut, name)), { recursive: true });
      fs.writeFileSync(path.join(picturesOut, name), Buffer.from(base64, 'base64'));
    }
  }
  // The menu's music: Web Audio made at the first click (browsers sound nothing before one),
  // then the introduction decoded, and playing on.
  await sleep(300);
  const before = await page.evaluate(() => window.korvalin.korvalinAudio.musicLength());
  await page.click('#name', { clickCount: 3 });
  await page.waitForFunction(() => window.korvalin.korvalinAudio.musicLength() > 0,
                             { timeout: 10000 }).catch(() => {});
  const p0 = await page.evaluate(() => window.korvalin.korvalinAudio.musicPosition());
  await sleep(300);
  const p1 = await page.evaluate(() => window.korvalin.korvalinAudio.musicPosition());
  check(before === null &&
        await page.evaluate(() => window.korvalin.korvalinAudio.musicLength() > 0) && p1 > p0,
        'the menu\'s music waits for the first click, then is decoded and plays');
  await page.keyboard.type('Exploratrices');  // more than the box holds
  // The game enables "Jouer" on its next frame, which a busy machine may be slow to give.
  await page.waitForFunction(() => !document.getElementById('jouer').disabled,
                             { timeout: 10000 }).catch(() => {});
  m = await menuState(page);
  check(m.jouer && m.name === 'Exploratrice', 'typing a name enables "Jouer"; the box holds 12');

  // ---- Enter starts level 1, drawn as the desktop draws it.
  const t0 = Date.now();
  await page.keyboard.press('Enter');
  await page.waitForSelector('#game:not([hidden])', { timeout: 10000 });
  // The level's start: the set-up and level waits, then the first frames of the level.
  await page.waitForFunction(() => (window.korvalin.korvalinFrames || 0) > 30, { timeout: 30000 });
  console.log(`      level 1 on the canvas ${Date.now() - t0} ms after Enter`);
  await page.mouse.move(512, 384);
  await frames(page, 10);
  const shot = await compare(page);
  console.log(`      against the desktop's level 1: mean difference ${shot.mean.toFixed(2)}, ` +
              `${(shot.farShare * 100).toFixed(2)} % of the pixels far off`);
  check(shot.mean < 6 && shot.farShare < 0.03, 'the canvas shows level 1 as the desktop draws it');
  fs.mkdirSync('out', { recursive: true });
  await page.screenshot({ path: 'out/level1.png' });
  // Level 1's music came by itself, once the level played it: the other levels' did not.
  await page.waitForFunction(() => window.korvalin.korvalinAudio.musicLength() > 0,
                             { timeout: 10000 }).catch(() => {});
  const level1Music = await page.evaluate(() => window.korvalin.korvalinAudio.musicLength());
  const levelPieces = piecesAsked.filter((p) => p !== '/musiques/intro.mp3');
  check(level1Music > 0 && levelPieces.length === 1 &&
        /^\/musiques\/piste\d\.ogg$/.test(levelPieces[0]),
        `level 1's music is fetched on its own when the level plays it, decoded (${piecesAsked})`);

  // ---- A click serves: the ball leaves the paddle, the picture changes frame to frame.
  const ballArea = () => page.evaluate(() => {
    const d = document.getElementById('game').getContext('2d').getImageData(0, 400, 800, 200).data;
    let h = 0;
    for (let i = 0; i < d.length; i += 4) h = (h * 31 + d[i] + d[i + 1] + d[i + 2]) >>> 0;
    return h;
  });
  const held = await ballArea();
  await frames(page, 5);
  check(held === await ballArea(), 'before the serve the ball waits on the paddle');
  await page.mouse.click(512, 384);
  await frames(page, 20);
  check(held !== await ballArea(), 'a click serves the ball');

  // ---- F2: the computer plays; the paddle moves with no pointer.
  await page.keyboard.press('F2');
  await frames(page, 5);
  const a = await ballArea();
  await frames(page, 30);
  check(a !== await ballArea(), 'F2 gives the game to the computer, which plays on');
  await page.waitForFunction(() => window.korvalin.korvalinAudio.effectsStarted()[0] > 0,
                             { timeout: 20000 }).catch(() => {});
  check((await page.evaluate(() => window.korvalin.korvalinAudio.effectsStarted()))[0] > 0,
        'the ball\'s strikes sound on the effect channel');
  // A figure, not a check: the main thread's busy share while the computer plays.
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  const busy = async () => (await cdp.send('Performance.getMetrics')).metrics
    .find((x) => x.name === 'TaskDuration').value;
  const b0 = await busy(), w0 = Date.now();
  await sleep(5000);
  console.log(`      a playing tab keeps its main thread busy ` +
              `${Math.round((await busy() - b0) * 100000 / (Date.now() - w0))} % of the time`);

  // ---- Kept files: the name comes back after a reload, "Bon jeu".
  await page.waitForFunction(() => !window.korvalin.korvalinSyncPending(), { timeout: 10000 });
  await page.close();
  encodePack = true;
  ({ page } = await openPage());
  m = await menuState(page);
  check(m.prompt === 'Bon jeu' && m.name === 'Exploratrice' && m.jouer,
        'after a reload the saved name is there, "Bon jeu", "Jouer" enabled (the pack sent ' +
        'gzip-encoded by the server)');

  // ---- The top-10 table: every ball lost, the game-over screen writes the table, and a
  // reload keeps it. The paddle waits at one edge, the ball served from the other.
  const table = () => page.evaluate(() => {
    const FS = window.korvalin.FS, file = '/home/web_user/.local/share/korvalin/Hscore.kvx';
    return FS.analyzePath(file).exists ? FS.readFile(file, { encoding: 'utf8' }) : null;
  });
  await page.keyboard.press('Enter');  // a saved name: Enter starts at once
  await page.waitForFunction(() => (window.korvalin.korvalinFrames || 0) > 30, { timeout: 30000 });
  let written = null;
  for (const until = Date.now() + 240000; written === null && Date.now() < until;) {
    await page.mouse.move(40, 700);
    await page.mouse.down();
    await page.mouse.up();
    await page.mouse.move(1000, 700, { steps: 5 });
    await sleep(1000);
    written = await table();
  }
  check(written !== null && written.includes('Exploratrice'),
        'a game lost ball after ball ends on the top-10 table, written with the name');
  await page.waitForFunction(() => !window.korvalin.korvalinSyncPending(), { timeout: 10000 });
  await page.close();
  ({ page } = await openPage());
  check(written !== null && await table() === written, 'the top-10 table survives a reload');
  // "Quitter" ends the program: the page comes back to its menu.
  await Promise.all([page.waitForNavigation({ timeout: 10000 }), page.click('#quitter')]);
  await page.waitForSelector('#menu:not([hidden])', { timeout: 20000 });
  check((await menuState(page)).prompt === 'Bon jeu', '"Quitter" brings the page back to its menu');
  await page.close();
  check(errors.length === 0, 'no console errors' + (errors.length ? ': ' + errors.join(' | ') : ''));
} catch (e) {
  check(false, 'the run: ' + (e.stack || e));
} finally {
  await browser.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
process.exit(failures ? 1 : 0);
