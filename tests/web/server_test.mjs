// Korvalin en ligne in Debian's headless Chromium: a game sent to a real korvalin-server is
// verified, shows on the home page's table and on its own page, and is watched to its end in the
// browser version the server serves; a published set's page draws its levels.
//
//   node server_test.mjs SERVER_BINARY CONTENT_FOLDER SITE_FOLDER REPLAY SET_ARCHIVE SHOTS_FOLDER
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { kFrench, startKorvalinServer } from './site.mjs';

const [serverBin, content, site, replayFile, setArchive, shots] = process.argv.slice(2);
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
let failures = 0;
function check(ok, what) {
  console.log((ok ? 'ok    ' : 'FAIL  ') + what);
  if (!ok) failures++;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The server on a free loopback port.
const state = fs.mkdtempSync(path.join(os.tmpdir(), 'korvalin-server-'));
const korvalinServer = await startKorvalinServer(
    serverBin, ['--data', content, '--state', state, '--web', site, '--workers', '1']);
const base = korvalinServer.base;
let browser;
try {
  const key = 'Bearer chromium-test-key-0123456789abcdefghijkl';
  const sent = await fetch(base + '/api/games', {
    method: 'POST', headers: { Authorization: key }, body: fs.readFileSync(replayFile) });
  const { id } = await sent.json();
  check(sent.status === 202 && id !== undefined, `a game is accepted (${sent.status}, id ${id})`);
  let game = {};
  for (let i = 0; i < 200 && game.status !== 'verified' && game.status !== 'rejected'; ++i) {
    await sleep(100);
    game = await (await fetch(`${base}/api/games/${id}`)).json();
  }
  check(game.status === 'verified', `the server verified it: ${JSON.stringify(game)}`);

  browser = await puppeteer.launch({
    executablePath: chromium, headless: true,
    userDataDir: fs.mkdtempSync(path.join(os.tmpdir(), 'korvalin-chromium-')),
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', ...kFrench,
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--autoplay-policy=no-user-gesture-required'],
  });
  const errors = [];
  const page = await browser.newPage();
  await page.setViewport({ width: 1024, height: 768 });
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('response', (r) => { if (r.status() >= 400) errors.push(`${r.status()} ${r.url()}`); });

  // Without JavaScript the pages read all the same.
  await page.setJavaScriptEnabled(false);
  await page.goto(base + '/', { waitUntil: 'load' });
  const home = await page.evaluate(() => document.body.innerText);
  check(home.includes(game.name) && home.includes(String(game.score)),
        `the home page's table shows ${game.name} with ${game.score}`);
  await page.screenshot({ path: path.join(shots, 'server-home.png'), fullPage: true });
  await page.goto(`${base}/games/${id}`, { waitUntil: 'load' });
  const line = await page.evaluate(() => document.body.innerText);
  check(line.includes(game.name) && line.includes(String(game.score)),
        'the game\'s page shows its line');
  const watch = await page.evaluate(() => {
    const a = [...document.querySelectorAll('a, iframe')].find(
      (e) => (e.href || e.src || '').includes('replay='));
    return a ? (a.href || a.src) : null;
  });
  check(watch !== null, `the game's page leads to the replay in the browser version: ${watch}`);
  await page.screenshot({ path: path.join(shots, 'server-game.png'), fullPage: true });

  if (watch) {
    await page.setJavaScriptEnabled(true);
    await page.goto(watch, { waitUntil: 'load' });
    await page.waitForFunction(() => window.korvalin && window.korvalin.korvalinFrames > 0,
                               { timeout: 30000 });
    await page.keyboard.press('8');
    await page.waitForFunction(() => window.korvalin.korvalinReplayResult, { timeout: 90000 });
    const end = await page.evaluate(() => window.korvalin.korvalinReplayResult);
    check(end.how === 0 && end.score === game.score && end.passes === game.passes,
          `the replay is watched to its end: ${JSON.stringify(end)}`);
    await page.screenshot({ path: path.join(shots, 'server-replay.png') });
  }

  const published = await fetch(base + '/api/sets?name=Essai%20Chromium', {
    method: 'POST', headers: { Authorization: key }, body: fs.readFileSync(setArchive) });
  const set = await published.json();
  check(published.status === 201, `a set is published (${published.status}, ${JSON.stringify(set)})`);
  if (published.status === 201) {
    await page.goto(`${base}/sets/${set.id}`, { waitUntil: 'networkidle0' });
    // Each level is an SVG of the game's pictures, in a frame of its own.
    const levels = [];
    for (const frame of page.frames().filter((f) => f !== page.mainFrame())) {
      const hrefs = await frame.evaluate(() => [...document.querySelectorAll('image')].map(
        (i) => new URL(i.getAttribute('href') || i.getAttribute('xlink:href'), location.href).href));
      let ok = true;
      for (const h of new Set(hrefs)) ok = ok && (await fetch(h)).status === 200;
      levels.push({ url: frame.url(), pictures: hrefs.length, ok });
    }
    check(levels.length === set.levels && levels.every((l) => l.pictures > 1 && l.ok),
          `the set's page draws its ${set.levels} levels: ${JSON.stringify(levels)}`);
    await page.screenshot({ path: path.join(shots, 'server-set.png'), fullPage: true });

    // "Jouer dans le navigateur": the game starts on the set's own level files.
    await page.goto(`${base}/play/?set=${set.id}`, { waitUntil: 'load' });
    await page.waitForSelector('#menu:not([hidden])', { timeout: 30000 });
    const opened = await page.evaluate(() => {
      const FS = window.korvalin.FS;
      window.korvalinOpened = [];
      const open = FS.open;
      FS.open = function(p) {
        if (typeof p === 'string') window.korvalinOpened.push(p);
        return open.apply(this, arguments);
      };
      return FS.analyzePath('/sets/' + new URLSearchParams(location.search).get('set') +
                            '/niveaux/niv00001.bri').exists;
    });
    await page.click('#name', { clickCount: 3 });
    await page.keyboard.type('Essai');
    // The game greys or enables "Jouer" on its next frame; Enter before that does nothing.
    await page.waitForFunction(() => !document.getElementById('jouer').disabled,
                               { timeout: 10000 });
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => (window.korvalin.korvalinFrames || 0) > 30, { timeout: 30000 });
    const levelFiles = await page.evaluate(() => window.korvalinOpened.filter(
      (p) => /niv0*1\.bri$/i.test(p)));
    check(opened && levelFiles.length > 0 && levelFiles.every((p) => p.startsWith(`/sets/${set.id}/`)),
          `the set plays in the browser on its own levels: ${JSON.stringify(levelFiles)}`);
    await page.screenshot({ path: path.join(shots, 'server-set-play.png') });
  }
  check(errors.length === 0, 'no console errors' + (errors.length ? ': ' + errors.join(' | ') : ''));
} catch (e) {
  check(false, String(e.stack || e));
} finally {
  if (browser) await browser.close();
  await korvalinServer.stop();
  fs.rmSync(state, { recursive: true, force: true });
}
process.exit(failures === 0 ? 0 : 1);
