// What the page tests share: the built site on a plain static server on loopback, and Debian's
// headless Chromium with a profile of its own, removed at the end.
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

// The tests' browser is a French player's: its languages pick the page's language (lang.js).
export const kFrench = ['--accept-lang=fr-FR,fr', '--lang=fr-FR'];

const kTypes = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                 '.json': 'application/json', '.css': 'text/css', '.png': 'image/png' };

export async function openSite(site) {
  const server = http.createServer((req, res) => {
    const url = decodeURIComponent(req.url.split('?')[0]);
    const file = path.join(site, url === '/' ? 'index.html' : path.normalize(url));
    fs.readFile(file, (err, data) => {
      if (err) { res.writeHead(404); res.end(); return; }
      res.writeHead(200, { 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream' });
      res.end(data);
    });
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'korvalin-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', ...kFrench,
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--autoplay-policy=no-user-gesture-required', '--window-size=1024,768',
           '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
           '--disable-backgrounding-occluded-windows'],
  });
  const errors = [];
  let failures = 0;
  return {
    base: `http://127.0.0.1:${server.address().port}/`,
    browser,
    errors,
    check(ok, what) {
      console.log((ok ? 'ok    ' : 'FAIL  ') + what);
      if (!ok) failures++;
    },
    async newPage() {
      const page = await browser.newPage();
      await page.setViewport({ width: 1024, height: 768 });
      page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
      page.on('pageerror', (e) => errors.push(String(e)));
      return page;
    },
    async close() {
      await browser.close();
      server.close();
      fs.rmSync(profile, { recursive: true, force: true });
      return failures;
    },
  };
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The page's menu, shown once the program runs. A tab behind another gets no animation
// frames, which the waits poll on: the tab comes to the front first.
export async function toMenu(page, url) {
  await page.bringToFront();
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForSelector('#menu:not([hidden])', { timeout: 30000 });
}

// A name typed and the game started: level 1 on the canvas.
export async function startGame(page, name) {
  await page.bringToFront();
  await page.click('#name', { clickCount: 3 });
  await page.keyboard.type(name);
  await page.waitForFunction(() => !document.getElementById('jouer').disabled, { timeout: 10000 });
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.korvalin.korvalinPlayState !== undefined &&
                                   (window.korvalin.korvalinFrames || 0) > 30, { timeout: 30000 });
}

// A real korvalin-server on a free loopback port with `args` added; its first line on standard
// error names its address. log() is everything it wrote there so far.
export async function startKorvalinServer(serverBin, args) {
  const { spawn } = await import('node:child_process');
  const server = spawn(serverBin, ['--listen', '127.0.0.1:0', ...args],
                       { stdio: ['ignore', 'ignore', 'pipe'] });
  let log = '';
  const base = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('the server named no address:\n' + log)),
                             20000);
    server.stderr.on('data', (d) => {
      log += d;
      const m = log.match(/http:\/\/127\.0\.0\.1:\d+/);
      if (m) { clearTimeout(timer); resolve(m[0]); }
    });
    server.on('exit', (code) => reject(new Error('the server stopped: ' + code + '\n' + log)));
  });
  return {
    base,
    log: () => log,
    async stop() {
      server.kill('SIGTERM');
      await new Promise((r) => { server.on('exit', r); setTimeout(r, 5000); });
    },
  };
}
