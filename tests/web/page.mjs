// What the browser tests and the web figures share: the built page served on 127.0.0.1, Debian's
// chromium started headless with software WebGL 2, and reading the game from the page.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const modules = process.env.FLOATPARK_WEB_NODE_MODULES;
if (!modules) throw new Error('FLOATPARK_WEB_NODE_MODULES is not set (run through ./web or ./test)');
const puppeteer = require(path.join(modules, 'puppeteer-core'));

export const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
export const site = process.env.FLOATPARK_WEB_SITE || path.join(root, 'build/web');

// The page's server on a free port; resolves to { url, stop }.
export function serve() {
  return new Promise((resolve, reject) => {
    const server = spawn('/usr/bin/python3', [path.join(root, 'scripts/web/serve.py'), site, '0'],
      { stdio: ['ignore', 'pipe', 'inherit'], env: { ...process.env, FLOATPARK_WEB_QUIET: '1' } });
    let out = '';
    const timer = setTimeout(() => { server.kill(); reject(new Error('the server did not start')); }, 20000);
    server.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/^(http:\/\/127\.0\.0\.1:\d+\/)/m);
      if (m) {
        clearTimeout(timer);
        resolve({
          url: m[1],
          stop: () => new Promise((done) => { server.once('exit', done); server.kill(); }),
        });
      }
    });
    server.on('error', reject);
  });
}

// Debian's chromium, headless, WebGL 2 in software (SwiftShader), its own profile folder.
export async function browser(extra = []) {
  const profile = mkdtempSync(path.join(tmpdir(), 'floatpark-chromium-'));
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    '--no-first-run', '--no-default-browser-check',
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding'];
  args.push('--autoplay-policy=no-user-gesture-required');
  // Chromium's sandbox cannot start as root; anywhere else it stays.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  args.push(...extra);
  const b = await puppeteer.launch({
    executablePath: process.env.FLOATPARK_CHROMIUM || '/usr/bin/chromium',
    headless: true, args, userDataDir: profile, protocolTimeout: 120000,
  });
  const close = b.close.bind(b);
  b.close = async () => { await close(); rmSync(profile, { recursive: true, force: true }); };
  return b;
}

// A phone's screen: 390×844 CSS pixels at twice the pixels, touch.
export const phone = { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

// Opens `query` on the page and waits for `frames` drawn frames (0: for the page's load only); the
// page's console goes to `log`.
export async function open(b, url, { query = '', viewport = phone, frames = 3, log = [] } = {}) {
  const page = await b.newPage();
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push('page error: ' + e.message));
  await page.setViewport(viewport);
  await page.goto(url + query, { waitUntil: 'load' });
  if (frames > 0) await waitFrames(page, frames);
  return page;
}

export async function waitFrames(page, frames, timeout = 60000) {
  await page.waitForFunction((n) => typeof Module !== 'undefined' && Module.calledRun &&
    Module._fp_frames_drawn && Module._fp_frames_drawn() >= n, { timeout, polling: 50 }, frames);
}

export const framesDrawn = (page) => page.evaluate((r) => (eval(r) ? Module._fp_frames_drawn() : 0), ready);

// The module's calls bind to the wasm the first time they are made: none may be made before it
// has started, or the binding is lost for good.
const ready = 'typeof Module !== "undefined" && Module.calledRun';

export async function playerPosition(page) {
  const text = await page.evaluate((r) => (eval(r) ? Module.UTF8ToString(Module._fp_player_position()) : ''), ready);
  const [x, y, z] = text.split(' ').map(Number);
  return { x, y, z };
}

export const savedInt = (page, key, absent = -1) =>
  page.evaluate((k, a, r) => (eval(r) ? Module.ccall('fp_saved_int', 'number', ['string', 'number'], [k, a]) : a),
    key, absent, ready);

export const savedFloat = (page, key, absent = -1) =>
  page.evaluate((k, a, r) => (eval(r) ? Module.ccall('fp_saved_float', 'number', ['string', 'number'], [k, a]) : a),
    key, absent, ready);

export const setSaved = (page, key, value) =>
  page.evaluate((k, v) => Module.ccall('fp_set_saved', null, ['string', 'string'], [k, String(v)]), key, value);

// The page's messages: the notice (shown, its text, its box) and the status box in the middle.
export const messages = (page) => page.evaluate(() => {
  const shown = (e) => !!e && !e.hidden && getComputedStyle(e).display !== 'none';
  const box = (e) => { const r = e.getBoundingClientRect(); return { top: r.top, bottom: r.bottom, left: r.left, right: r.right }; };
  const n = document.getElementById('notice'), l = document.getElementById('loading');
  return {
    notice: shown(n) ? n.textContent : null, noticeBox: box(n),
    status: shown(l) ? l.textContent : null, button: shown(document.getElementById('loading-button')),
  };
});

// The analytics reports the page has written, oldest first.
export const reports = (page) => page.evaluate(() => Module.FS.readFile('/saves/analytics.jsonl', { encoding: 'utf8' })
  .trim().split('\n').filter((l) => l).map((l) => JSON.parse(l)));

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A park bought out on `level` (every slide and pump, the stand, the cashier, two workers of each
// kind; the first level's tutorial done), last played `away` seconds before the page's first load:
// the quick copy that load finds (a reload finds the game's own saves).
export async function awayFrom(page, level, away) {
  const values = { PlayerLevel: ['int', level], willMoneySpawn: ['int', 1], CashierSold: ['int', 1],
    PumperisSold: ['string', '1_2'], CarrierisSold: ['string', '1_2'], IceCreamStandSold: ['int', 1] };
  for (let id = 1; id <= 5; id++) values[`${id}SlideisSold`] = ['int', 1];
  for (const k of ['SinglePumpisSold', 'MultiplePumpisSold', 'WatermelonPumpisSold', 'BananaPumpisSold']) values[k] = ['int', 1];
  if (level === 1) values.Tutorial = ['int', 16];
  await page.evaluateOnNewDocument((values, away) => {
    if (sessionStorage.getItem('floatpark-away-set')) return;
    sessionStorage.setItem('floatpark-away-set', '1');
    values.LastPlayed = ['string', String(Math.floor(Date.now() / 1000) - away)];
    localStorage.setItem('floatpark-progress', JSON.stringify({ generation: 1, values }));
  }, values, away);
}

// The page's log lines about the time away (debug.log in the save folder).
export const timeAwayLines = (page) => page.evaluate((r) => (eval(r) ? Module.FS.readFile('/saves/debug.log', { encoding: 'utf8' })
  .split('\n').filter((l) => l.includes('time away:')) : []), ready);

// Until the catch-up has ended in the welcome-back panel or in a park that did nothing.
export const waitCaughtUp = (page, timeout = 240000) => page.waitForFunction((r) => eval(r) &&
  /welcome-back panel shows|the park did nothing/.test(Module.FS.readFile('/saves/debug.log', { encoding: 'utf8' })),
{ timeout, polling: 100 }, ready);
