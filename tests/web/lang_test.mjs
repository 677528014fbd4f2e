// The page in English for a browser that asks for it, in Debian's headless Chromium: the page's
// texts, the loading line, the game started with --lang en and its catalogue in the pack; the
// FR | EN switch, by keyboard, turns the page back to French at once, is kept over the
// browser's languages, and reloads the menu so the game starts in French. Given the desktop's
// frames of level 1's start in French and in English (korvalin-sim), the game's own head-up
// row on the canvas must be the English one; given their start screens, so must the subtitle
// drawn in the start screen's picture (its English one in the pack).
//
//   node lang_test.mjs SITE_FOLDER [SCREENSHOT_FOLDER [PLAY_FR_PNG PLAY_EN_PNG
//                                                     [START_FR_PNG START_EN_PNG]]]
import fs from 'node:fs';
import path from 'node:path';
import { openSite, sleep, startGame } from './site.mjs';

const [siteFolder, shots = 'out', playFr, playEn, startFr, startEn] = process.argv.slice(2);
const site = await openSite(siteFolder);
const { check } = site;
fs.mkdirSync(shots, { recursive: true });

const shown = (page) => page.evaluate(() => ({
  lang: document.documentElement.lang,
  play: document.getElementById('jouer').textContent,
  controls: document.querySelector('.controls .mouse').textContent,
  pressed: [...document.querySelectorAll('#langues button')]
    .filter((b) => b.getAttribute('aria-pressed') === 'true').map((b) => b.lang),
  argument: (window.korvalin.arguments || []).join(' '),
}));

try {
  const page = await site.newPage();
  await page.evaluateOnNewDocument(() => {
    Object.defineProperty(navigator, 'languages', { get: () => ['en-GB', 'en'] });
  });
  // The pack comes late, so the loading line can be read.
  await page.setRequestInterception(true);
  page.on('request', async (req) => {
    if (req.url().endsWith('/korvalin.pack')) await sleep(1500);
    req.continue();
  });
  await page.goto(site.base, { waitUntil: 'load' });
  await page.waitForSelector('#loading p', { timeout: 10000 });
  await sleep(300);
  const loading = await page.$eval('#loading p', (e) => e.textContent);
  await page.screenshot({ path: path.join(shots, 'page-loading-en.png') });
  check(/^Loading…( [\d.]+ MB of [\d.]+ MB)?$/.test(loading), 'the loading line in English: ' + loading);

  await page.waitForSelector('#menu:not([hidden])', { timeout: 30000 });
  const english = await shown(page);
  await page.screenshot({ path: path.join(shots, 'page-menu-en.png') });
  check(english.lang === 'en' && english.play === 'Play' &&
        english.controls.startsWith('Mouse: paddle') && english.pressed.join() === 'en',
        'an English browser gets the page in English: ' + JSON.stringify(english));
  check(english.argument === '--lang en' && await page.evaluate(() =>
          window.korvalin.FS.analyzePath('/korvalin/locale/en/LC_MESSAGES/korvalin.mo').exists),
        'the game is started with --lang en and finds its catalogue in the pack');
  check(await page.$eval('#replays', (e) => e.getAttribute('aria-label')) === 'Recorded games',
        'the scripts\' texts too');

  // The switch from the keyboard: French at once, then the menu again, started in French.
  // What the page showed as it went away, read back after the reload.
  await page.evaluate(() => window.addEventListener('beforeunload', () => sessionStorage.setItem(
    'seen', document.documentElement.lang + ',' + document.getElementById('jouer').textContent)));
  await page.focus('#langues button[lang="fr"]');
  const reloaded = page.waitForNavigation({ timeout: 30000 });
  await page.keyboard.press('Enter');
  await reloaded;
  await page.waitForSelector('#menu:not([hidden])', { timeout: 30000 });
  const atOnce = await page.evaluate(() => sessionStorage.getItem('seen'));
  check(atOnce === 'fr,Jouer', 'the switch turns the page to French at once: ' + atOnce);
  const french = await shown(page);
  check(french.lang === 'fr' && french.play === 'Jouer' && french.argument === '--lang fr' &&
        french.pressed.join() === 'fr',
        'the choice is kept over the browser\'s languages and the game starts in French: ' +
        JSON.stringify(french));
  check(await page.evaluate(() => document.cookie.includes('korvalin-lang=fr')),
        'the choice is in the cookie the server\'s pages read');

  // Back to English, then a game: the switch is out of the way while playing.
  await page.click('#langues button[lang="en"]');
  await page.waitForNavigation({ timeout: 30000 }).catch(() => {});
  await page.waitForSelector('#menu:not([hidden])', { timeout: 30000 });
  // The first frame is the start screen, its subtitle drawn in its picture: kept as it is shown.
  const subtitle = [236, 232, 328, 30];
  await page.evaluate(([x, y, w, h]) => {
    const M = window.korvalin;
    const show = M.korvalinShowBoxes;
    M.korvalinShowBoxes = (memory, at, boxes) => {
      show(memory, at, boxes);
      if (M.korvalinFrames === 1) {
        const c = document.getElementById('game').getContext('2d');
        M.startSubtitle = Array.from(c.getImageData(x, y, w, h).data);
      }
    };
  }, subtitle);
  await startGame(page, 'Player');
  check(await page.$eval('#langues', (e) => getComputedStyle(e).display === 'none'),
        'the switch is hidden over a game');
  await page.screenshot({ path: path.join(shots, 'page-game-en.png') });
  // How far a part of the canvas is from the same part of each language's desktop frame: mean
  // difference per channel, the closest of three heights (the browser's frame may stand a pixel
  // off the desktop's).
  const asUrl = (f) => 'data:image/png;base64,' + fs.readFileSync(f).toString('base64');
  const distances = (box, shown, fr, en) => page.evaluate(async ([x, y, w, h], shownPx, frUrl,
                                                                 enUrl) => {
    const from = async (src) => {
      const img = new Image();
      img.src = src;
      await img.decode();
      const c = new OffscreenCanvas(800, 600).getContext('2d');
      c.drawImage(img, 0, 0);
      let best = Infinity;
      for (const dy of [-1, 0, 1]) {
        const row = c.getImageData(x, y + dy, w, h).data;
        let sum = 0;
        for (let i = 0; i < row.length; i += 4)
          for (let k = 0; k < 3; k++) sum += Math.abs(row[i + k] - shownPx[i + k]);
        best = Math.min(best, sum / (w * h * 3));
      }
      return best;
    };
    return { fr: await from(frUrl), en: await from(enUrl) };
  }, box, shown, asUrl(fr), asUrl(en));
  if (playFr && playEn) {
    // "Balls: 5", "Score: 0", "Level: 1" (the frame rate left out).
    const row = [25, 585, 490, 13];
    const shown = await page.evaluate(([x, y, w, h]) => Array.from(
      document.getElementById('game').getContext('2d').getImageData(x, y, w, h).data), row);
    const far = await distances(row, shown, playFr, playEn);
    check(far.fr > 2 * far.en,
          'the game\'s own head-up row is drawn in English: ' + JSON.stringify(far));
  }
  if (startFr && startEn) {
    const shown = await page.evaluate(() => window.korvalin.startSubtitle);
    check(Array.isArray(shown), 'the start screen was shown');
    if (shown) {
      const far = await distances(subtitle, shown, startFr, startEn);
      check(far.fr > 2 * far.en,
            'the start screen\'s subtitle is the English picture\'s: ' + JSON.stringify(far));
    }
  }
  check(site.errors.length === 0, 'no errors: ' + site.errors.join(' | '));
} finally {
  process.exitCode = (await site.close()) > 0 ? 1 : 0;
}
