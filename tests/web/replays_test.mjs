// The browser version's replays in Debian's headless Chromium, served by a real korvalin-server:
// a game played to its game over is kept, sent once the player asked for it, verified by the server
// and by korvalin-sim with the same score, and watched from its page; the kept game downloads
// as its very bytes; a .kvr from the disk plays, and a file of anything else is refused.
//
//   node replays_test.mjs SERVER_BINARY SIM_BINARY CONTENT_FOLDER SITE_FOLDER GOLDEN_KVR SHOTS
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { kFrench, startKorvalinServer } from './site.mjs';

const [serverBin, simBin, content, site, golden, shots] = process.argv.slice(2);
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
let failures = 0;
function check(ok, what) {
  console.log((ok ? 'ok    ' : 'FAIL  ') + what);
  if (!ok) failures++;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'korvalin-replays-'));

const korvalinServer = await startKorvalinServer(
    serverBin,
    ['--data', content, '--state', path.join(scratch, 'state'), '--web', site, '--workers', '1']);
const base = korvalinServer.base;

let browser;
const errors = [], consoleText = [];
try {
  browser = await puppeteer.launch({
    executablePath: chromium, headless: true, userDataDir: path.join(scratch, 'profile'),
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', ...kFrench,
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--autoplay-policy=no-user-gesture-required'],
  });
  const page = await browser.newPage();
  await page.setViewport({ width: 1024, height: 768 });
  page.on('console', (m) => {
    consoleText.push(m.text());
    if (m.type() === 'error') errors.push(m.text());
  });
  page.on('pageerror', (e) => errors.push(String(e)));
  const menu = () => page.waitForSelector('#menu:not([hidden])', { timeout: 30000 });
  // A watched replay to its end at eight times the speed: how it ended.
  async function watchToEnd() {
    await page.waitForFunction(() => window.korvalin && window.korvalin.korvalinFrames > 0,
                               { timeout: 30000 });
    await page.keyboard.press('8');
    await page.waitForFunction(() => window.korvalin.korvalinReplayResult, { timeout: 120000 });
    return page.evaluate(() => window.korvalin.korvalinReplayResult);
  }

  // ---- A game, sent: the box shows only because this server answers /api/. The server is
  // out of reach for sending at first: the game waits in the outbox and goes when it is back.
  let cutOff = true;
  await page.setRequestInterception(true);
  const cut = (r) => (cutOff && r.method() === 'POST' && r.url().endsWith('/api/games')
    ? r.abort('connectionrefused') : r.continue());
  page.on('request', cut);
  await page.goto(base + '/play/', { waitUntil: 'load' });
  await menu();
  await page.waitForSelector('#envoyer', { timeout: 10000 });
  await page.click('#envoyer');
  await page.click('#name', { clickCount: 3 });
  await page.keyboard.type('Navigatrice');
  await page.waitForFunction(() => !document.getElementById('jouer').disabled, { timeout: 10000 });
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => (window.korvalin.korvalinFrames || 0) > 30, { timeout: 30000 });
  // Every ball lost: the paddle waits at one edge, the ball served from the other, until the
  // game over writes the table (a game that ends so is one the server ranks and replays).
  const over = () => page.evaluate(() => window.korvalin.FS.analyzePath(
    '/home/web_user/.local/share/korvalin/Hscore.kvx').exists);
  for (const until = Date.now() + 240000; !(await over()) && Date.now() < until;) {
    await page.mouse.move(40, 700);
    await page.mouse.down();
    await page.mouse.up();
    await page.mouse.move(1000, 700, { steps: 5 });
    await sleep(1000);
  }
  await page.waitForFunction(() => /Impossible de joindre le serveur/.test(
    document.getElementById('status').textContent), { timeout: 30000 });
  const waiting = await page.evaluate(() => window.korvalin.FS.readdir(
    '/home/web_user/.local/share/korvalin/outbox').filter((n) => n.endsWith('.kvr')).length);
  check(waiting === 1, `out of reach, the game waits in the outbox (${waiting} file)`);
  cutOff = false;
  // Refused sends are the browser's own console errors: only those are let through.
  errors.splice(0, errors.length, ...errors.filter((e) => !e.includes('ERR_CONNECTION_REFUSED')));
  await page.waitForFunction(() => ['verified', 'rejected'].includes(
    (window.korvalin.korvalinSentGame || {}).status), { timeout: 60000 });
  const sent = await page.evaluate(() => window.korvalin.korvalinSentGame);
  const line = await page.evaluate(() => document.getElementById('status').textContent);
  check(sent.status === 'verified' && sent.name === 'Navigatrice' &&
        line.includes(`Partie vérifiée, ${sent.score} points : 1er au classement mondial`),
        `the game is sent and verified, said on the status line: "${line}"`);
  const kept = await page.evaluate(() => {
    const FS = window.korvalin.FS, data = '/home/web_user/.local/share/korvalin';
    return { last: Array.from(FS.readFile(data + '/last.kvr')),
             outbox: FS.readdir(data + '/outbox').filter((n) => n.endsWith('.kvr')),
             sent: FS.readFile(data + '/outbox/sent.txt', { encoding: 'utf8' }),
             key: localStorage.getItem('korvalin-cle-joueur') };
  });
  page.off('request', cut);
  await page.setRequestInterception(false);
  await page.goto(base + '/play/', { waitUntil: 'load' });
  await menu();
  check(kept.outbox.length === 0 && kept.sent.trim().split('\n').length === 1 &&
        kept.sent.trim().endsWith(' ' + sent.id), `the outbox is empty, sent once: ${kept.sent}`);
  const listed = await page.evaluate(() => [...document.querySelectorAll('#replays li span')]
    .map((e) => e.textContent));
  check(listed.length === 2 && listed[0] === 'Dernière partie — Navigatrice' &&
        /^1\. \d+ Navigatrice Niveau 1$/.test(listed[1]),
        `the menu lists the last game and the top-10 one: ${JSON.stringify(listed)}`);
  await page.screenshot({ path: path.join(shots, 'web-replays-menu.png') });
  const text = await page.evaluate(() => document.documentElement.outerHTML);
  check(/^[A-Za-z0-9_-]{43}$/.test(kept.key) && !text.includes(kept.key) &&
        !consoleText.some((t) => t.includes(kept.key)) && !korvalinServer.log().includes(kept.key),
        'the player key is 43 characters, in no page, console or server log');

  // ---- A game the server refuses for good is set aside with its reason, not sent again.
  await page.evaluate(() => {
    const FS = window.korvalin.FS;
    FS.writeFile('/home/web_user/.local/share/korvalin/outbox/00000000000000ff.kvr', 'KVRP cut');
  });
  await page.waitForFunction(() => !window.korvalin.korvalinSyncPending(), { timeout: 10000 });
  await page.reload({ waitUntil: 'load' });
  await menu();
  await page.waitForFunction(() => /Partie refusée par le serveur/.test(
    document.getElementById('status').textContent), { timeout: 20000 });
  const aside = await page.evaluate(() => {
    const FS = window.korvalin.FS, box = '/home/web_user/.local/share/korvalin/outbox';
    return { outbox: FS.readdir(box).filter((n) => n.endsWith('.kvr')),
             reason: FS.readFile(box + '/refused/00000000000000ff.txt', { encoding: 'utf8' }) };
  });
  check(aside.outbox.length === 0 && /^4[0-9][0-9] \S/.test(aside.reason),
        `a refused game is set aside with its reason: ${aside.reason.trim()}`);
  errors.splice(0, errors.length, ...errors.filter((e) => !/status of 4[0-9][0-9]/.test(e)));

  // ---- The same bytes verify in korvalin-sim with the server's score.
  const lastFile = path.join(shots, 'web-last.kvr');
  fs.writeFileSync(lastFile, Buffer.from(kept.last));
  const sim = spawnSync(simBin, ['--data', content, '--replay', lastFile, '--verify',
                                 String(sent.score)], { encoding: 'utf8', timeout: 60000 });
  check(sim.status === 0, `korvalin-sim verifies the browser's replay at ${sent.score}: ` +
        (sim.stdout + sim.stderr).trim().split('\n').pop());
  const onServer = Buffer.from(await (await fetch(`${base}/api/games/${sent.id}/replay`))
    .arrayBuffer());
  check(onServer.equals(Buffer.from(kept.last)), 'the server holds the very bytes kept as last.kvr');

  // ---- "Télécharger" gives the same bytes as a .kvr file.
  const downloads = path.join(scratch, 'downloads');
  fs.mkdirSync(downloads);
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await page.click('#replays li button[aria-label^="Télécharger : Dernière partie"]');
  let got = [];
  for (let i = 0; i < 50 && !(got.length === 1 && got[0].endsWith('.kvr')); ++i) {
    await sleep(100);
    got = fs.readdirSync(downloads);
  }
  check(got.length === 1 && fs.readFileSync(path.join(downloads, got[0])).equals(
    Buffer.from(kept.last)), `the last game downloads as its bytes: ${got}`);

  // ---- "Regarder" plays the kept game to the server's score.
  await Promise.all([page.waitForNavigation(),
                     page.click('#replays li button[aria-label^="Regarder : Dernière partie"]')]);
  let end = await watchToEnd();
  check(end.how === 0 && end.score === sent.score && end.passes === sent.passes,
        `the kept game is watched to its end: ${JSON.stringify(end)}`);
  await page.screenshot({ path: path.join(shots, 'web-replays-watch.png') });
  await Promise.all([page.waitForNavigation(), page.keyboard.press('Enter')]);
  await menu();

  // ---- A file from the disk: anything else is refused on the status line, a replay plays.
  const junk = path.join(scratch, 'photo.kvr'), copy = path.join(scratch, 'golden.kvr');
  fs.copyFileSync(golden, copy);
  fs.writeFileSync(junk, 'GIF89a, not a game');
  async function open(file) {
    const [chooser] = await Promise.all([page.waitForFileChooser(),
                                         page.click('#replays > button')]);
    await chooser.accept([file]);
  }
  await open(junk);
  await page.waitForFunction(() => /pas une partie/.test(
    document.getElementById('status').textContent), { timeout: 5000 });
  check(!(await page.evaluate(() => document.getElementById('menu').hidden)),
        'a file that is no replay is answered in French, the menu stays');
  await Promise.all([page.waitForNavigation(), open(copy)]);
  end = await watchToEnd();
  check(end.how === 0 && end.score === 245, `a .kvr from the disk plays: ${JSON.stringify(end)}`);

  // ---- The game's page on the server leads to it, played from the server.
  await page.goto(`${base}/games/${sent.id}`, { waitUntil: 'load' });
  const watch = await page.evaluate(() => [...document.querySelectorAll('a')]
    .map((a) => a.href).find((h) => h.includes('replay=')));
  await page.goto(watch, { waitUntil: 'load' });
  end = await watchToEnd();
  check(end.how === 0 && end.score === sent.score, `watched from its page: ${JSON.stringify(end)}`);
  // ---- A game played on a published set (recorded by korvalin-sim on the set's files) is
  // watched from its page on that set, fetched from the server.
  const setDir = path.join(scratch, 'set');
  fs.mkdirSync(path.join(setDir, 'niveaux'), { recursive: true });
  for (const n of ['niv00001.bri', 'niv00002.bri'])
    fs.copyFileSync(path.join(content, 'niveaux', n), path.join(setDir, 'niveaux', n));
  spawnSync('tar', ['czf', path.join(scratch, 'set.tgz'), '-C', path.join(setDir, 'niveaux'),
                    'niv00001.bri', 'niv00002.bri']);
  const key = 'Bearer replays-test-key-0123456789abcdefghijk';
  const published = await fetch(base + '/api/sets?name=Essai%20Replays', {
    method: 'POST', headers: { Authorization: key },
    body: fs.readFileSync(path.join(scratch, 'set.tgz')) });
  const setGame = path.join(scratch, 'set-game.kvr');
  spawnSync(simBin, ['--data', content, '--levels', setDir], { timeout: 60000, input:
    `record ${setGame}\nstart Ondine\nframes 200\nmouse 300\nclick\nframes 600\nkey Escape\nframes 100\n` });
  const posted = await fetch(base + '/api/games', {
    method: 'POST', headers: { Authorization: key }, body: fs.readFileSync(setGame) });
  const { id: setGameId } = await posted.json();
  let verdict = {};
  for (let i = 0; i < 100 && verdict.status !== 'verified' && verdict.status !== 'rejected'; ++i) {
    await sleep(200);
    verdict = await (await fetch(`${base}/api/games/${setGameId}`)).json();
  }
  check(published.status === 201 && verdict.status === 'verified' && verdict.set !== 'default',
        `a game on a published set is verified: ${JSON.stringify(verdict)}`);
  await page.goto(`${base}/play/?replay=/api/games/${setGameId}/replay`, { waitUntil: 'load' });
  end = await watchToEnd();
  check(end.how === 0 && end.score === verdict.score && end.passes === verdict.passes,
        `watched on its set from the server: ${JSON.stringify(end)}`);

  check(errors.length === 0, 'no console errors' + (errors.length ? ': ' + errors.join(' | ') : ''));
} catch (e) {
  check(false, String(e.stack || e) + (errors.length ? '\n      console: ' + errors.join(' | ') : ''));
} finally {
  if (browser) await browser.close();
  await korvalinServer.stop();
  fs.rmSync(scratch, { recursive: true, force: true });
}
process.exit(failures === 0 ? 0 : 1);
