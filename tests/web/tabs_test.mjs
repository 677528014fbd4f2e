// Two tabs of the browser version, and Escape, in Debian's headless Chromium:
//  - Escape pauses the game and gives the pointer back; the next Escape asks
//    "Quitter la partie ?"; "Non" (Escape) keeps the game, "Oui" (the O key) ends it;
//  - two tabs open at once each end a game on the top-10 table: both lines are kept, in both
//    tabs after a reload (the second tab held a copy older than the first tab's line).
//
//   node tabs_test.mjs SITE_FOLDER [SCREENSHOT_FOLDER]
import fs from 'node:fs';
import path from 'node:path';
import { openSite, sleep, startGame, toMenu } from './site.mjs';

const [siteFolder, shots = 'out'] = process.argv.slice(2);
const site = await openSite(siteFolder);
const { check } = site;
fs.mkdirSync(shots, { recursive: true });

const playState = (page) => page.evaluate(() => window.korvalin.korvalinPlayState);
const dialog = (page) => page.evaluate(() => {
  const d = document.getElementById('quitter-partie');
  return { shown: !d.hidden, text: d.textContent, focus: document.activeElement.textContent };
});
const kTable = '/home/web_user/.local/share/korvalin/Hscore.kvx';
const table = (page) => page.evaluate((file) => {
  const FS = window.korvalin.FS;
  return FS.analyzePath(file).exists ? FS.readFile(file, { encoding: 'utf8' }) : '';
}, kTable);
const synced = (page) => page.waitForFunction(() => !window.korvalin.korvalinSyncPending(),
                                              { timeout: 10000 });

// Every ball lost: the paddle waits at one edge, the ball served from the other, until the
// game-over screen has written the table.
async function loseGame(page, name) {
  await page.bringToFront();
  for (const until = Date.now() + 240000; Date.now() < until;) {
    await page.mouse.move(40, 700);
    await page.mouse.down();
    await page.mouse.up();
    await page.mouse.move(1000, 700, { steps: 5 });
    await sleep(1000);
    if ((await table(page)).includes(name) && await playState(page) === 2) break;
  }
  await synced(page);
}

try {
  const a = await site.newPage();
  const b = await site.newPage();
  await toMenu(a, site.base);
  await toMenu(b, site.base);  // holds the files as they were before either game

  // ---- Escape in tab A.
  await a.bringToFront();
  await startGame(a, 'Alice');
  check(await playState(a) === 0, 'the game runs');
  await a.keyboard.press('Escape');
  await a.waitForFunction(() => window.korvalin.korvalinPlayState === 1, { timeout: 5000 })
    .catch(() => {});
  check(await playState(a) === 1 && !(await dialog(a)).shown &&
        await a.evaluate(() => document.pointerLockElement === null),
        'the first Escape pauses the game (as F6) with the pointer given back, and asks nothing');
  await a.keyboard.press('Escape');
  let d = await dialog(a);
  check(d.shown && d.text.startsWith('Quitter la partie ?') && d.focus === 'Non',
        'the next Escape asks "Quitter la partie ?", "Non" ready for Enter');
  await a.screenshot({ path: path.join(shots, 'escape-question.png') });
  await a.keyboard.press('Escape');
  // A still pause screen is not drawn again, but its passes run on.
  const passes = await a.evaluate(() => window.korvalin.korvalinPasses);
  await sleep(500);
  check(!(await dialog(a)).shown && await playState(a) === 1 &&
        await a.evaluate((f) => window.korvalin.korvalinPasses > f &&
                                window.korvalin.korvalinExitStatus === undefined, passes),
        'Escape on the question answers "Non": the game goes on, paused');
  await a.keyboard.press('F6');
  await a.waitForFunction(() => window.korvalin.korvalinPlayState === 0, { timeout: 5000 })
    .catch(() => {});
  check(await playState(a) === 0, 'F6 resumes it');
  await a.keyboard.press('Escape');
  await a.waitForFunction(() => window.korvalin.korvalinPlayState === 1, { timeout: 5000 });
  await a.keyboard.press('Escape');
  await Promise.all([a.waitForNavigation({ timeout: 15000 }), a.keyboard.press('o')]);
  await a.waitForSelector('#menu:not([hidden])', { timeout: 30000 });
  check(true, '"Oui" (the O key) ends the game: back to the menu');

  // ---- Two tabs, one table.
  await startGame(a, 'Alice');
  await loseGame(a, 'Alice');
  check((await table(a)).includes('Alice'), 'tab A\'s game is on its table');
  await startGame(b, 'Bruno');
  await loseGame(b, 'Bruno');
  const inB = await table(b);
  check(inB.includes('Alice') && inB.includes('Bruno'),
        'tab B, opened before A\'s game, ends its own on the table and keeps A\'s line');
  await b.screenshot({ path: path.join(shots, 'two-tabs-table.png') });
  for (const [tab, label] of [[a, 'A'], [b, 'B']]) {
    await synced(tab);
    await toMenu(tab, site.base);
    const t = await table(tab);
    check(t.includes('Alice') && t.includes('Bruno'), `after a reload tab ${label} has both lines`);
  }
  check(site.errors.length === 0,
        'no console errors' + (site.errors.length ? ': ' + site.errors.join(' | ') : ''));
} catch (e) {
  check(false, 'the run: ' + (e.stack || e));
}
process.exit(await site.close() ? 1 : 0);
