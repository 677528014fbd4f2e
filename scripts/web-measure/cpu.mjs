// What the browser version costs the player's machine while it runs, beside the desktop game:
//   - the tab's main thread busy share (Chrome's TaskDuration over wall time) at the idle
//     menu, while the computer plays level 1 (F2) and on the pause screen (F6);
//   - the whole browser's CPU for the same moments: every process of a browser started for
//     that one tab (renderer, GPU and audio services, the browser itself), from /proc;
//   - the desktop game's CPU (all its threads) while the computer plays, and the X server's
//     beside it, the release build under a private Xvfb as scripts/measure-window.sh runs it.
// Several runs, each figure as minimum / median / maximum; the web folders and the desktop
// game taken in turn in each run, so that they share the machine's moments.
//
//   node scripts/web-measure/cpu.mjs [--runs N] [--seconds S] [--desktop BINARY] WEB_DIR...
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { spawn, execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';

const require = createRequire(new URL('../../tests/web/', import.meta.url));
const puppeteer = require('puppeteer-core');

const kTypes = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                 '.json': 'application/json', '.css': 'text/css', '.png': 'image/png' };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function serve(site) {
  const server = http.createServer((req, res) => {
    const url = decodeURIComponent(req.url.split('?')[0]);
    const file = path.join(site, url === '/' ? 'index.html' : path.normalize(url));
    if (!file.startsWith(site)) { res.writeHead(404); res.end(); return; }
    fs.readFile(file, (err, data) => {
      if (err) { res.writeHead(404); res.end(); return; }
      res.writeHead(200, { 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream' });
      res.end(data);
    });
  });
  return new Promise((r) => server.listen(0, '127.0.0.1', () => r(server)));
}

// ---- CPU from /proc: nanoseconds on the CPU of every thread (schedstat), clock ticks being
// too coarse for an idle menu.
function threadNs(pid) {
  let sum = 0;
  try {
    for (const t of fs.readdirSync(`/proc/${pid}/task`)) {
      try { sum += Number(fs.readFileSync(`/proc/${pid}/task/${t}/schedstat`, 'utf8').split(' ')[0]); }
      catch (e) {}
    }
  } catch (e) {}
  return sum;
}
// The process and all its descendants, each with its CPU so far.
function treeNs(root) {
  const children = new Map();
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${d}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(d));
    } catch (e) {}
  }
  const out = new Map();
  for (const todo = [root]; todo.length;) {
    const p = todo.pop();
    out.set(p, threadNs(p));
    todo.push(...(children.get(p) || []));
  }
  return out;
}
// CPU between two snapshots, in nanoseconds: a process born meanwhile counts from nothing.
function treeDelta(before, after) {
  let sum = 0;
  for (const [pid, ns] of after) sum += ns - (before.get(pid) || 0);
  return sum;
}

// One sample of both figures over `seconds`: busy share and the browser's CPU, in % of a core.
// The game's passes per second beside them (a build that counts none: its frames drawn).
async function sample(page, cdp, browserPid, seconds) {
  const busy = async () => (await cdp.send('Performance.getMetrics')).metrics
    .find((x) => x.name === 'TaskDuration').value;
  const passes = () => page.evaluate(() => window.korvalin.korvalinPasses ?? window.korvalin.korvalinFrames ?? 0);
  const n0 = await passes(), b0 = await busy(), p0 = treeNs(browserPid), w0 = performance.now();
  await sleep(seconds * 1000);
  const b1 = await busy(), p1 = treeNs(browserPid), w1 = performance.now(), n1 = await passes();
  const wallS = (w1 - w0) / 1000;
  return { busy: 100 * (b1 - b0) / wallS, cpu: 100 * treeDelta(p0, p1) / 1e9 / wallS,
           passes: (n1 - n0) / wallS };
}

// ---- The tab: a browser of its own, so that all its processes are the tab's.
async function measureTab(server, seconds) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'korvalin-cpu-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROME_PATH || '/usr/bin/chromium', headless: true,
    userDataDir: profile,
    args: [...(process.geteuid() === 0 ? ['--no-sandbox'] : []), '--disable-gpu',
           '--no-first-run', '--disable-quic', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--window-size=1024,768',
           '--autoplay-policy=no-user-gesture-required', '--accept-lang=fr-FR,fr', '--lang=fr-FR'],
  });
  try {
    const page = (await browser.pages())[0] || await browser.newPage();
    await page.setViewport({ width: 1024, height: 768 });
    await page.goto(`http://127.0.0.1:${server.address().port}/`, { waitUntil: 'load' });
    await page.waitForSelector('#menu:not([hidden])', { timeout: 60000 });
    // A first click, as a player's, makes the page's sound and brings the menu's music; then
    // all the content unpacked and that music decoded: the menu as it then stays.
    await page.mouse.click(5, 5);
    await page.waitForFunction(() => {
      const FS = window.korvalin.FS;
      return FS.analyzePath('/korvalin/fonds').exists &&
             window.korvalin.korvalinAudio.musicLength() > 0;
    }, { timeout: 60000, polling: 200 });
    await sleep(2000);
    const cdp = await page.createCDPSession();
    await cdp.send('Performance.enable');
    const pid = browser.process().pid;
    const menu = await sample(page, cdp, pid, seconds);
    await page.click('#name', { clickCount: 3 });
    await page.keyboard.type('Mesure');
    await page.waitForFunction(() => !document.getElementById('jouer').disabled, { timeout: 10000 });
    await page.keyboard.press('Enter');
    await page.waitForSelector('#game:not([hidden])', { timeout: 30000 });
    // The start screen and the level's loading, then the serve and the computer's game.
    await page.waitForFunction(() => (window.korvalin.korvalinFrames || 0) > 30, { timeout: 60000 });
    await page.mouse.click(512, 384);
    await page.keyboard.press('F2');
    await sleep(3000);
    const play = await sample(page, cdp, pid, seconds);
    await page.keyboard.press('F6');
    await sleep(1000);
    const state = await page.evaluate(() => window.korvalin.korvalinPlayState);
    if (state !== 1) throw new Error(`F6 did not pause the game (state ${state})`);
    const pause = await sample(page, cdp, pid, seconds);
    return { menu, play, pause };
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// ---- The desktop game under a private X server, the computer playing level 1.
async function startXvfb() {
  const fdFile = path.join(os.tmpdir(), `korvalin-cpu-display-${process.pid}`);
  const fd = fs.openSync(fdFile, 'w');
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1024x768x24', '-nolisten', 'tcp'],
                     { stdio: ['ignore', 'ignore', 'ignore', fd] });
  for (let i = 0; i < 200 && !fs.readFileSync(fdFile, 'utf8').trim(); i++) await sleep(50);
  const display = ':' + fs.readFileSync(fdFile, 'utf8').trim();
  fs.closeSync(fd);
  fs.rmSync(fdFile);
  return { xvfb, display };
}

function windowOf(display, name) {
  try {
    return execFileSync('xdotool', ['search', '--onlyvisible', '--name', name],
                        { env: { ...process.env, DISPLAY: display }, stdio: ['ignore', 'pipe', 'ignore'] })
      .toString().trim().split('\n')[0];
  } catch (e) { return ''; }
}

async function measureDesktop(binary, seconds, x) {
  const content = path.dirname(path.resolve(binary));
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'korvalin-cpu-desktop-'));
  fs.chmodSync(work, 0o755);
  const pack = path.join(work, 'pack'), home = path.join(work, 'home');
  fs.mkdirSync(pack);
  fs.mkdirSync(home);
  for (const e of fs.readdirSync(content, { withFileTypes: true }))
    if (e.isDirectory()) fs.symlinkSync(path.join(content, e.name), path.join(pack, e.name));
  fs.writeFileSync(path.join(pack, 'config.txt'), 'Mesure\r\n');  // "Jouer" ready at once
  // As a player runs it: never as root, whom Xlib denies a compose cache of their own.
  const asPlayer = process.geteuid() === 0
    ? ['setpriv', '--reuid=nobody', '--regid=nogroup', '--clear-groups'] : [];
  if (asPlayer.length) execFileSync('chown', ['nobody', home]);
  const env = { ...process.env, DISPLAY: x.display, HOME: home, XDG_CACHE_HOME: `${home}/cache`,
                XDG_CONFIG_HOME: `${home}/config`, XDG_DATA_HOME: `${home}/data`,
                SDL_AUDIODRIVER: process.env.SDL_AUDIODRIVER || 'dummy' };
  const argv = [...asPlayer, path.resolve(binary), '--data', pack];
  const game = spawn(argv[0], argv.slice(1), { env, stdio: 'ignore' });
  const key = (k) => execFileSync('xdotool', ['key', k], { env });
  try {
    for (let i = 0; i < 400 && !windowOf(x.display, '.'); i++) await sleep(50);
    await sleep(1000);
    key('Return');
    for (let i = 0; i < 200 && !windowOf(x.display, '^Korvalin$'); i++) await sleep(50);
    if (!windowOf(x.display, '^Korvalin$')) throw new Error(`${binary}: no game window`);
    await sleep(5000);
    key('F2');
    await sleep(3000);
    const g0 = treeNs(game.pid), x0 = threadNs(x.xvfb.pid), w0 = performance.now();
    await sleep(seconds * 1000);
    const g1 = treeNs(game.pid), x1 = threadNs(x.xvfb.pid), w1 = performance.now();
    const wallS = (w1 - w0) / 1000;
    return { game: 100 * treeDelta(g0, g1) / 1e9 / wallS,
             xserver: 100 * (x1 - x0) / 1e9 / wallS };
  } finally {
    game.kill();
    await new Promise((r) => (game.exitCode !== null ? r() : game.on('exit', r)));
    fs.rmSync(work, { recursive: true, force: true });
  }
}

const args = process.argv.slice(2);
let runs = 5, seconds = 10, desktop = null;
while (args[0] && args[0].startsWith('--')) {
  const [opt, value] = args.splice(0, 2);
  if (opt === '--runs') runs = Number(value);
  else if (opt === '--seconds') seconds = Number(value);
  else if (opt === '--desktop') desktop = value;
  else throw new Error('usage: cpu.mjs [--runs N] [--seconds S] [--desktop BINARY] WEB_DIR...');
}
const sites = args.length ? args.map((s) => path.resolve(s)) : [path.resolve('build/web')];
const servers = await Promise.all(sites.map(serve));
const x = desktop ? await startXvfb() : null;
const results = sites.map(() => ({}));
const desktopResults = {};
const add = (into, key, v) => (into[key] ||= []).push(v);
try {
  for (let run = 1; run <= runs; run++) {
    const load = () => fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
    for (let i = 0; i < sites.length; i++) {
      const r = await measureTab(servers[i], seconds);
      console.error(`run ${run}/${runs} ${sites[i]} (load ${load()}): busy menu ` +
                    `${r.menu.busy.toFixed(2)} %, play ${r.play.busy.toFixed(2)} %, pause ` +
                    `${r.pause.busy.toFixed(2)} %; browser CPU play ${r.play.cpu.toFixed(1)} %`);
      for (const phase of ['menu', 'play', 'pause']) {
        add(results[i], `busy % ${phase}`, r[phase].busy);
        add(results[i], `browser CPU % ${phase}`, r[phase].cpu);
        if (phase !== 'menu') add(results[i], `passes per second ${phase}`, r[phase].passes);
      }
    }
    if (desktop) {
      const d = await measureDesktop(desktop, seconds, x);
      console.error(`run ${run}/${runs} ${desktop}: game ${d.game.toFixed(2)} %, X server ` +
                    `${d.xserver.toFixed(2)} %`);
      add(desktopResults, 'desktop game CPU % play', d.game);
      add(desktopResults, 'desktop X server CPU % play', d.xserver);
      add(desktopResults, 'desktop game + X CPU % play', d.game + d.xserver);
    }
  }
} finally {
  servers.forEach((s) => s.close());
  if (x) x.xvfb.kill();
}

const stats = (values) => {
  const v = [...values].sort((a, b) => a - b);
  const med = v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
  return [v[0], med, v[v.length - 1]];
};
const show = (figures) => {
  for (const [k, values] of Object.entries(figures).sort())
    console.log(`  ${k.padEnd(30)} ${stats(values).map((n) => n.toFixed(2).padStart(8)).join(' ')}`);
};
console.log(`CPU, % of one core, ${runs} runs of ${seconds} s each: minimum / median / maximum`);
for (let i = 0; i < sites.length; i++) {
  console.log(`${sites[i]}`);
  show(results[i]);
}
if (desktop) {
  console.log(`${desktop}`);
  show(desktopResults);
  // The tab against the desktop game, run by run: the browser's CPU in play over the game's.
  for (let i = 0; i < sites.length; i++) {
    const ratios = results[i]['browser CPU % play'].map((c, r) => c / desktopResults['desktop game CPU % play'][r]);
    // Named as given: two builds' folders often end alike (…/build/web).
    console.log(`  browser / desktop game, ${sites[i]}`);
    console.log(`  ${''.padEnd(30)} ${stats(ratios).map((n) => n.toFixed(1).padStart(8)).join(' ')}`);
  }
}
