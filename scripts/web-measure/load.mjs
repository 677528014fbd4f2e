// The page's download, as a player's browser meets it: the bytes on the wire by kind (the
// HTTP bytes each answer took, head and body, as the server wrote them to its socket: what
// Chromium counts as encodedDataLength, the page's Worker fetches included), and the time from navigation to the usable menu
// (the program shows its form: typing a name then enables "Jouer" at once) and to all the
// content in the page (the levels' pack unpacked too), served from
// loopback as is and through a 10 Mbit/s line (20 ms latency, CDP's network emulation). Each
// web folder is served as korvalin-server serves /play/: a .gz beside a file is sent with
// Content-Encoding: gzip to a browser that takes it, and so is a gzip'd .pack itself.
// Headless Chromium, a fresh profile each load; several runs, the folders taken in turn.
// Locally, each load then plays: a name, Enter, level 1 on the canvas with its music decoded,
// and the bytes a session that plays level 1 downloaded are counted again. Beside these, the
// total of every file the folder serves (a .gz in place of the file it packs), whether a
// session asks for it or not.
//
//   node scripts/web-measure/load.mjs [--runs N] WEB_DIR...
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

const require = createRequire(new URL('../../tests/web/', import.meta.url));
const puppeteer = require('puppeteer-core');

const kTypes = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                 '.json': 'application/json', '.css': 'text/css', '.png': 'image/png',
                 '.ogg': 'audio/ogg' };
const kLines = { local: null, '10 Mbit/s': { latency: 20, bytesPerSecond: 10e6 / 8 } };

// Bytes written per kind since the last reset, per server.
const written = new Map();
// The line the answers share: each 16 KB waits for its turn (a time the line is free at).
const lines = new Map();
async function sendPaced(server, res, headers, data) {
  const line = lines.get(server);
  if (!line) {
    res.writeHead(200, headers);
    res.end(data);
    return;
  }
  await new Promise((r) => setTimeout(r, line.latency));
  res.writeHead(200, headers);
  for (let at = 0; at < data.length; at += 16384) {
    const chunk = data.subarray(at, at + 16384);
    line.freeAt = Math.max(line.freeAt, performance.now()) + chunk.length / line.bytesPerSecond * 1000;
    const wait = line.freeAt - performance.now();
    if (wait > 0) await new Promise((r) => setTimeout(r, wait));
    res.write(chunk);
  }
  res.end();
}

function serve(site) {
  const server = http.createServer((req, res) => {
    res.on('finish', () => {
      const socket = res.socket || req.socket;
      const sent = socket.bytesWritten - (socket.counted || 0);
      socket.counted = socket.bytesWritten;
      const kind = kindOf('http://x' + req.url);
      const bytes = written.get(server);
      bytes[kind] = (bytes[kind] || 0) + sent;
    });
    const url = decodeURIComponent(req.url.split('?')[0]);
    let file = path.join(site, url === '/' ? 'index.html' : path.normalize(url));
    if (!file.startsWith(site) || !fs.existsSync(file)) { res.writeHead(404); res.end(); return; }
    const headers = { 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
                      'Cache-Control': 'no-cache', 'Vary': 'Accept-Encoding' };
    if ((req.headers['accept-encoding'] || '').includes('gzip')) {
      const head = Buffer.alloc(2);
      const fd = fs.openSync(file, 'r');
      fs.readSync(fd, head, 0, 2, 0);
      fs.closeSync(fd);
      if (file.endsWith('.pack') && head[0] === 0x1f && head[1] === 0x8b) {
        headers['Content-Encoding'] = 'gzip';
      } else if (fs.existsSync(file + '.gz')) {
        file += '.gz';
        headers['Content-Encoding'] = 'gzip';
      }
    }
    const data = fs.readFileSync(file);
    headers['Content-Length'] = data.length;
    sendPaced(server, res, headers, data);
  });
  written.set(server, {});
  return new Promise((r) => server.listen(0, '127.0.0.1', () => r(server)));
}

function kindOf(url) {
  const name = new URL(url).pathname.split('/').pop() || 'index.html';
  if (name.endsWith('.wasm')) return 'wasm';
  if (name === 'korvalin.pack') return 'menu pack';
  if (name.endsWith('.pack')) return 'levels pack';
  if (url.includes('/musiques/')) return 'music';
  if (name.endsWith('.js')) return 'scripts';
  return 'page';
}

async function loadOnce(browser, server, line) {
  const base = `http://127.0.0.1:${server.address().port}/`;
  written.set(server, {});
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const cdp = await page.target().createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  if (line) lines.set(server, { ...line, freeAt: 0 });
  else lines.delete(server);
  // The moment the program shows its form, on the navigation's clock.
  await page.evaluateOnNewDocument(() => {
    new MutationObserver((_, observer) => {
      const menu = document.getElementById('menu');
      if (menu && !menu.hidden) {
        window.korvalinMenuAt = performance.now();
        observer.disconnect();
      }
    }).observe(document, { subtree: true, attributes: true, attributeFilter: ['hidden'] });
  });
  await page.goto(base, { waitUntil: 'domcontentloaded' });
  await page.waitForFunction(() => window.korvalinMenuAt !== undefined,
                             { timeout: 120000, polling: 50 });
  const menuMs = await page.evaluate(() => window.korvalinMenuAt);
  // All the content in the page's files (the fonts come last), then nothing more for 0.5 s.
  await page.waitForFunction(() => {
    const FS = window.korvalin && window.korvalin.FS;
    return FS && FS.analyzePath('/fonts/LiberationMono-Bold.ttf').exists &&
           FS.analyzePath('/korvalin/fonds').exists;
  }, { timeout: 120000, polling: 50 });
  const allMs = await page.evaluate(() => performance.now());
  const sum = (bytes) => ({ ...bytes, total: Object.values(bytes).reduce((a, b) => a + b, 0) });
  const atMenu = sum(written.get(server));
  let level1 = null;
  if (!line) {
    await page.click('#name', { clickCount: 3 });
    await page.keyboard.type('Mesure');
    await page.waitForFunction(() => !document.getElementById('jouer').disabled,
                               { timeout: 30000, polling: 50 });
    await page.keyboard.press('Enter');
    // By its 30th frame the level has opened its piece; then decoded, and nothing more asked.
    await page.waitForFunction(() => (window.korvalin.korvalinFrames || 0) > 30 &&
                                     window.korvalin.korvalinAudio.musicLength() > 0,
                               { timeout: 60000, polling: 100 });
    await new Promise((r) => setTimeout(r, 500));
    level1 = sum(written.get(server));
  }
  await context.close();
  return { menuMs, allMs, bytes: atMenu, level1 };
}

// What the folder serves in all: each file once, its .gz in its place where there is one
// (korvalin-server and this script send that), whether a session asks for it or not.
function everyFile(site) {
  let total = 0;
  const walk = (dir) => {
    for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
      const full = path.join(dir, e.name);
      if (e.isDirectory()) walk(full);
      else if (!e.name.endsWith('.gz'))
        total += fs.statSync(fs.existsSync(full + '.gz') ? full + '.gz' : full).size;
    }
  };
  walk(site);
  return total;
}

const args = process.argv.slice(2);
let runs = 5;
if (args[0] === '--runs') { runs = Number(args[1]); args.splice(0, 2); }
const sites = args.length ? args.map((s) => path.resolve(s)) : [path.resolve('build/web')];
const servers = await Promise.all(sites.map(serve));
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'korvalin-load-'));
const browser = await puppeteer.launch({
  executablePath: process.env.CHROME_PATH || '/usr/bin/chromium', headless: true,
  userDataDir: profile,
  args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-quic',
         '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
const results = sites.map(() => ({}));
try {
  for (let run = 1; run <= runs; run++) {
    for (const [name, line] of Object.entries(kLines)) {
      for (let i = 0; i < sites.length; i++) {
        const r = await loadOnce(browser, servers[i], line);
        console.error(`run ${run}/${runs} ${name} ${sites[i]}: menu ${r.menuMs.toFixed(0)} ms, ` +
                      `all content ${r.allMs.toFixed(0)} ms, ${(r.bytes.total / 1e6).toFixed(2)} MB`);
        const into = results[i];
        (into[`menu ms, ${name}`] ||= []).push(r.menuMs);
        (into[`all content ms, ${name}`] ||= []).push(r.allMs);
        if (name === 'local') {
          for (const [kind, n] of Object.entries(r.bytes)) (into[`bytes: ${kind}`] ||= []).push(n);
          for (const [kind, n] of Object.entries(r.level1))
            (into[`bytes, level 1 played: ${kind}`] ||= []).push(n);
        }
      }
    }
  }
} finally {
  await browser.close();
  servers.forEach((s) => s.close());
  fs.rmSync(profile, { recursive: true, force: true });
}

for (let i = 0; i < sites.length; i++) {
  console.log(`${sites[i]}: minimum / median / maximum over ${runs} runs ` +
              `(every file it serves: ${everyFile(sites[i])} bytes)`);
  for (const [k, values] of Object.entries(results[i]).sort()) {
    const v = [...values].sort((a, b) => a - b);
    const med = v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
    console.log(`  ${k.padEnd(40)} ${[v[0], med, v[v.length - 1]].map((x) => String(Math.round(x)).padStart(9)).join(' ')}`);
  }
}
