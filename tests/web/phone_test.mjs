// The browser version on a phone, in Debian's headless Chromium with a 390 x 844 touch screen:
// the menu fits the width with nothing to scroll sideways and says the touch controls, the tab
// has the game's name and icon, a tap on "Jouer" starts, a finger dragged over the canvas steers
// the paddle without serving, and a tap serves the ball.
//
//   node phone_test.mjs SITE_FOLDER SHOTS_FOLDER
import fs from 'node:fs';
import path from 'node:path';
import { openSite } from './site.mjs';

const [site, shots] = process.argv.slice(2);
const { base, errors, check, newPage, close } = await openSite(site);
const frames = async (page, n) => {
  const from = await page.evaluate(() => window.korvalin.korvalinFrames || 0);
  await page.waitForFunction((f) => (window.korvalin.korvalinFrames || 0) >= f,
                             { timeout: 30000 }, from + n);
};
// The lower part of the canvas, where the paddle and the waiting ball are.
const bottom = (page) => page.evaluate(() => {
  const d = document.getElementById('game').getContext('2d').getImageData(0, 400, 800, 200).data;
  let h = 0;
  for (let i = 0; i < d.length; i += 4) h = (h * 31 + d[i] + d[i + 1] + d[i + 2]) >>> 0;
  return h;
});

try {
  const page = await newPage();
  await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true });
  await page.goto(base, { waitUntil: 'load' });
  await page.waitForSelector('#menu:not([hidden])', { timeout: 30000 });

  // ---- The menu: inside the screen, every part of it, and nothing wider than the screen (a
  // phone's browser widens the page to what it holds, so the screen's own size is the measure).
  const fit = await page.evaluate((screenW, screenH) => {
    const out = [];
    for (const e of [document.getElementById('menu'), ...document.querySelectorAll('#menu *')]) {
      const r = e.getBoundingClientRect();
      if (r.width > 0 && (r.left < 0 || r.right > screenW || r.bottom > screenH))
        out.push(`${e.tagName}#${e.id}.${e.className} ${Math.round(r.left)}..${Math.round(r.right)}`);
    }
    return { out, scroll: document.documentElement.scrollWidth, width: innerWidth,
             controls: [...document.querySelectorAll('.controls span')]
               .filter((s) => s.offsetWidth > 0).map((s) => s.textContent) };
  }, 390, 844);
  check(fit.out.length === 0 && fit.scroll <= 390 && fit.width === 390,
        `on a 390-pixel screen the whole menu shows, nothing to scroll sideways ` +
        `(${fit.scroll} px wide)${fit.out.length ? ': ' + fit.out.join(', ') : ''}`);
  check(fit.controls.length === 1 && fit.controls[0].startsWith('Glisser'),
        `a touch screen is told the touch controls: ${JSON.stringify(fit.controls)}`);
  // The tab's name and the game's own icon, as the build made it.
  const tab = await page.evaluate(async () => {
    const img = new Image();
    img.src = document.querySelector('link[rel=icon]').href;
    const size = await img.decode().then(() => img.naturalWidth, () => 0);
    return { title: document.title, size };
  });
  check(tab.title === 'Korvalin' && tab.size === 32,
        `the tab says "Korvalin" with the game's icon: ${JSON.stringify(tab)}`);
  fs.mkdirSync(shots, { recursive: true });
  await page.screenshot({ path: path.join(shots, 'phone-menu.png') });

  // ---- A tap on "Jouer" after the name.
  await page.tap('#name');
  await page.keyboard.type('Pouce');
  await page.waitForFunction(() => !document.getElementById('jouer').disabled, { timeout: 10000 });
  await page.tap('#jouer');
  await page.waitForFunction(() => (window.korvalin.korvalinFrames || 0) > 30, { timeout: 30000 });
  const rect = await page.evaluate(() => {
    const r = document.getElementById('game').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  const at = (x, y) => [rect.left + x * rect.width / 800, rect.top + y * rect.height / 600];

  // ---- A drag steers: the paddle follows the finger, and the ball still waits on it.
  const drag = async (fromX, toX) => {
    await page.touchscreen.touchStart(...at(fromX, 500));
    for (let i = 1; i <= 8; ++i) await page.touchscreen.touchMove(...at(fromX + (toX - fromX) * i / 8, 500));
    await page.touchscreen.touchEnd();
    await frames(page, 5);
  };
  await drag(400, 150);
  const left = await bottom(page);
  const cursorLeft = await page.evaluate(() => window.korvalin.korvalinCursorX);
  await drag(150, 650);
  const right = await bottom(page);
  const cursorRight = await page.evaluate(() => window.korvalin.korvalinCursorX);
  check(Math.abs(cursorLeft - 150) <= 3 && Math.abs(cursorRight - 650) <= 3 && left !== right,
        `a drag moves the paddle where the finger goes (${cursorLeft}, then ${cursorRight})`);
  await frames(page, 5);
  check(right === await bottom(page), 'a drag does not serve: the ball waits on the paddle');

  // ---- A tap serves.
  await page.touchscreen.tap(...at(650, 300));
  await frames(page, 20);
  check(right !== await bottom(page), 'a tap serves the ball');
  await page.screenshot({ path: path.join(shots, 'phone-game.png') });
  check(errors.length === 0, 'no console errors' + (errors.length ? ': ' + errors.join(' | ') : ''));
} catch (e) {
  check(false, 'the run: ' + (e.stack || e));
}
process.exit((await close()) ? 1 : 0);
