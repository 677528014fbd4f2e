// The page's downloads in Debian's headless Chromium: the bar counts the bytes in French; a
// content pack cut short or altered on the way is refused before anything of it is unpacked,
// with the French message and "Réessayer"; the retry, once the pack comes whole, reaches the
// menu. The levels' pack comes after the menu: cut short, it is refused the same way, and the
// game plays once it came whole. A level's piece of music altered on the way is refused: the
// level plays on without it.
//
//   node loading_test.mjs SITE_FOLDER [SCREENSHOT_FOLDER]
import fs from 'node:fs';
import path from 'node:path';
import { openSite, sleep } from './site.mjs';

const [siteFolder, shots = 'out'] = process.argv.slice(2);
const site = await openSite(siteFolder);
const { check } = site;
fs.mkdirSync(shots, { recursive: true });
const pack = fs.readFileSync(path.join(siteFolder, 'korvalin.pack'));

// What the pack's request gets, in turn: each entry a body (with a wait before it), or null for
// the real file.
const altered = Buffer.from(pack);
altered[altered.length >> 1] ^= 0x55;
const answers = [
  { what: 'cut short', body: pack.subarray(0, pack.length >> 1), wait: 1500 },
  { what: 'altered', body: altered, wait: 0 },
  null,
];
const laterPack = fs.readFileSync(path.join(siteFolder, 'korvalin-jeu.pack'));
let packRequests = 0, scriptRequests = 0, laterRequests = 0, pieceRequests = 0;

const loading = (page) => page.evaluate(() => {
  const box = document.getElementById('loading');
  const button = box && box.querySelector('button');
  return { text: box ? box.querySelector('p').textContent : '', retry: !!button && !button.hidden,
           unpacked: !!window.korvalin.FS && window.korvalin.FS.analyzePath('/korvalin').exists };
});

try {
  const page = await site.newPage();
  await page.setRequestInterception(true);
  page.on('request', async (req) => {
    // The program's script, the first time, does not come at all.
    if (req.url().endsWith('/korvalin.js') && scriptRequests++ === 0) return req.abort();
    // The levels' pack, the first time, comes late and cut short.
    if (req.url().endsWith('/korvalin-jeu.pack') && laterRequests++ === 0) {
      await sleep(2000);
      return req.respond({ status: 200, contentType: 'application/octet-stream',
                           body: laterPack.subarray(0, laterPack.length >> 2) });
    }
    // A level's piece of music (not the menu's), altered.
    const piece = new URL(req.url()).pathname.match(/\/musiques\/piste[^/]+$/);
    if (piece && pieceRequests++ === 0) {
      const body = Buffer.from(fs.readFileSync(path.join(siteFolder, piece[0])));
      body[body.length >> 1] ^= 0x55;
      return req.respond({ status: 200, contentType: 'audio/ogg', body });
    }
    if (!req.url().endsWith('/korvalin.pack')) return req.continue();
    const answer = answers[Math.min(packRequests++, answers.length - 1)];
    if (!answer) return req.continue();
    await sleep(answer.wait);
    req.respond({ status: 200, contentType: 'application/octet-stream', body: answer.body });
  });
  await page.goto(site.base, { waitUntil: 'load' });
  await page.waitForSelector('#status button', { timeout: 10000 });
  check((await page.$eval('#status', (e) => e.textContent)).startsWith(
            'Le contenu du jeu n\'a pas pu être chargé : korvalin.js'),
        'the program\'s script missing: the French message and "Réessayer"');
  await page.click('#status button');
  await sleep(700);  // the program has come, the pack not yet
  const during = await loading(page);
  await page.screenshot({ path: path.join(shots, 'loading-progress.png') });
  check(/^Chargement… \d+,\d Mo sur \d+,\d Mo/.test(during.text),
        'while downloading, the bytes in French: ' + during.text);

  for (const { what } of answers.slice(0, 2)) {
    await page.waitForFunction(() => {
      const b = document.querySelector('#loading button');
      return b && !b.hidden;
    }, { timeout: 20000 });
    const shown = await loading(page);
    check(shown.text.startsWith('Le contenu du jeu n\'a pas pu être chargé : korvalin.pack') &&
          shown.retry && !shown.unpacked,
          `a pack ${what}: the French message and "Réessayer", nothing unpacked: ${shown.text}`);
    if (what === 'altered') await page.screenshot({ path: path.join(shots, 'loading-failed.png') });
    await page.click('#loading button');
  }
  await page.waitForSelector('#menu:not([hidden])', { timeout: 30000 });
  check(packRequests === 3 && await page.evaluate(() => !document.getElementById('loading')),
        'the retry with the whole pack reaches the menu, without reloading the page, before ' +
        'the levels\' pack came');
  await page.click('#name', { clickCount: 3 });
  await page.keyboard.type('Reprise');
  await page.waitForFunction(() => !document.getElementById('jouer').disabled, { timeout: 10000 });
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => {
    const b = document.querySelector('#loading button');
    return b && !b.hidden;
  }, { timeout: 20000 });
  const later = await loading(page);
  await page.screenshot({ path: path.join(shots, 'loading-later-failed.png') });
  check(later.text.startsWith('Le contenu du jeu n\'a pas pu être chargé : korvalin-jeu.pack') &&
        later.retry && !await page.evaluate(() => window.korvalin.FS.analyzePath('/fonts').exists),
        'the levels\' pack cut short: the French message and "Réessayer", nothing unpacked: ' +
        later.text);
  await page.click('#loading button');
  await page.waitForFunction(() => (window.korvalin.korvalinFrames || 0) > 30, { timeout: 30000 })
    .catch(() => {});
  check(await page.evaluate(() => (window.korvalin.korvalinFrames || 0) > 30),
        'and the game plays');
  await sleep(1000);
  check(pieceRequests === 1 &&
        await page.evaluate(() => window.korvalin.korvalinAudio.musicLength()) === null &&
        await page.evaluate(() => window.korvalin.korvalinPlayState) === 0,
        'the level\'s piece of music altered on the way is refused, the level plays on without it');
  // The script's request, refused on purpose, is the one resource the console names.
  const errors = site.errors.filter((e) => !e.startsWith('Failed to load resource'));
  check(errors.length === 0 && scriptRequests === 2 && laterRequests === 2,
        'no console errors' + (errors.length ? ': ' + errors.join(' | ') : ''));
} catch (e) {
  check(false, 'the run: ' + (e.stack || e));
}
process.exit(await site.close() ? 1 : 0);
