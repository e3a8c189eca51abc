// The browser build's figures (./web bench), one line each at the end, `name: value unit`:
// - web_download_mb: everything a first visit fetches (the page, its offline worker's copy of
//   it), compressed as the server sends it, counted by the server;
// - web_first_frame_ms: from the start of navigation to the first drawn frame, first visit,
//   headless chromium, local server (the median of three fresh profiles);
// - web_start_interactive_ms: from the start of navigation to the first frame that takes the
//   player's input, the same visits (the game's first frame does both, after the start's parts);
// - web_fps_portrait: frames per second in a 720×1280 page under SwiftShader, the sixth level
//   bought out after 180 simulated seconds, frame pacing off, 600 frames timed by the game itself
//   (its line, with the game's and the drawing's share, is shown too). The canvas's framebuffer
//   is what the page gives a software renderer (post.js: 360 pixels across the shorter side,
//   scaled up by the browser), named in the figure; the same at one framebuffer pixel per CSS
//   pixel is shown beside it;
// - web_fps_late_paced: the same park at the page's own pacing (the browser's requestAnimationFrame,
//   no frame-rate flags), 10 s after a 180 s warm-up: the median of the frames drawn in each whole
//   second and the 95th percentile of the time between drawn frames, the middle of 3 runs;
// - web_lighthouse_performance (and accessibility, SEO, best practices): npm Lighthouse's mobile
//   run on a first visit in a fresh profile of the same chromium, with the timings its score
//   rests on; the median of 3 runs;
// - web_vs_native_sim: simulated seconds per wall second of the headless six-level run (seed 1),
//   the wasm build under node divided by the native release build: five runs of each, taken in
//   turn so that a change in the machine's load falls on both, the median of the five ratios of
//   a wasm run to the native run beside it (and each build's median speed).
// - away_catchup_web_ms: two hours away with the sixth level bought out (seed 1) played by the
//   wasm build under node (the best of 3, as the game times it), and in the page on the upright
//   phone, from its first slice to the welcome-back panel, as the page's log says.
// Also tells whether seeds 1 to 5 complete their levels at the same simulated times in both.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import * as w from '../tests/web/page.mjs';

const figures = [];
const say = (line) => { console.log(line); figures.push(line); };

async function firstVisit() {
  const count = path.join(mkdtempSync(path.join(tmpdir(), 'floatpark-count-')), 'bytes');
  process.env.FLOATPARK_WEB_COUNT = count;
  const server = await w.serve();
  delete process.env.FLOATPARK_WEB_COUNT;
  const browser = await w.browser();
  try {
    const page = await w.open(browser, server.url, { query: '?seed=1', frames: 5 });
    // (A build from before the start was cut into parts takes input from its first frame on.)
    const [ms, interactive] = await page.evaluate(() => [Module.fpFirstFrameMs, Module.fpInteractiveMs ?? Module.fpFirstFrameMs]);
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    await page.waitForFunction(() => !!navigator.serviceWorker.controller, { timeout: 30000 });
    await w.sleep(1000);
    const bytes = existsSync(count)
      ? readFileSync(count, 'utf8').trim().split('\n').reduce((sum, l) => sum + Number(l.split(' ')[1] || 0), 0) : NaN;
    return { ms, interactive, bytes };
  } finally {
    await browser.close();
    await server.stop();
  }
}

const viewport720 = { width: 720, height: 1280, deviceScaleFactor: 1, isMobile: true, hasTouch: true };
const bought = { PlayerLevel: '6', '1SlideisSold': '1', '2SlideisSold': '1', '3SlideisSold': '1', '4SlideisSold': '1',
  '5SlideisSold': '1', SinglePumpisSold: '1', MultiplePumpisSold: '1', WatermelonPumpisSold: '1', BananaPumpisSold: '1',
  IceCreamStandSold: '1', CashierSold: '1', PumperisSold: '1_2', CarrierisSold: '1_2' };

// Sets the page's store to the sixth level bought out (seed 1, progress reset first) and waits
// until IndexedDB holds it. Each visit plays on and saves: every timed one starts from here again.
async function buyOutPark(page, url) {
  page.once('dialog', (d) => d.accept());  // "reset" asks before it erases
  await page.goto(url + '?seed=1&reset', { waitUntil: 'load' });
  await w.waitFrames(page, 3);
  for (const [k, v] of Object.entries(bought))
    await page.evaluate((a, b) => Module.ccall('fp_set_saved', null, ['string', 'string'], [a, b]), k, v);
  await w.waitFrames(page, (await w.framesDrawn(page)) + 40);
  const asked = await page.evaluate(() => Module.fpSaveRequests);
  await page.waitForFunction((n) => Module.fpSavesCovered >= n, { timeout: 20000 }, asked);
}

async function portraitFps() {
  const server = await w.serve();
  const browser = await w.browser(['--disable-gpu-vsync', '--disable-frame-rate-limit']);
  try {
    const viewport = viewport720;
    const page = await w.open(browser, server.url, { query: '?seed=1', viewport, frames: 3 });
    const buyOut = () => buyOutPark(page, server.url);
    const log = [];
    page.on('console', (m) => log.push(m.text()));
    await buyOut();
    await page.goto(server.url + '?seed=1&autoplay&warmup=180', { waitUntil: 'load' });
    await w.waitFrames(page, 30, 120000);
    const level = await w.savedInt(page, 'PlayerLevel');
    await page.screenshot({ path: path.join(w.root, 'build/web/bench-portrait.png') });
    // The game times its own frames (600 of them) and writes the figure with its parts.
    const timed = async (query) => {
      await buyOut();
      log.length = 0;
      await page.goto(server.url + '?seed=1&autoplay&warmup=180&fps=600' + query, { waitUntil: 'load' });
      const deadline = Date.now() + 300000;
      let line;
      while (!(line = log.find((l) => l.startsWith('fps: '))) && Date.now() < deadline) await w.sleep(200);
      say(`  (${line ?? 'no fps line'})`);
      const m = line && line.match(/^fps: ([\d.]+) .* frames of (\d+x\d+) /);
      return m ? { fps: Number(m[1]), frame: m[2] } : { fps: NaN, frame: '?' };
    };
    const { fps, frame } = await timed('');
    const full = await timed('&pixelratio=1');
    return { fps, frame, full, level };
  } finally {
    await browser.close();
    await server.stop();
  }
}

// The late park at the browser's own pacing: no frame-rate flags, the page's requestAnimationFrame
// as a phone gives it. Each game frame's time is the time between the animation frames in which the
// game drew; the frames per second are counted in each whole second of `seconds`.
async function pacedFps(seconds = 10) {
  const server = await w.serve();
  const browser = await w.browser();
  try {
    const page = await w.open(browser, server.url, { query: '?seed=1', viewport: viewport720, frames: 3 });
    const runs = [];
    for (let run = 0; run < 3; run++) {
      await buyOutPark(page, server.url);
      await page.goto(server.url + '?seed=1&autoplay&warmup=180', { waitUntil: 'load' });
      await w.waitFrames(page, 60, 120000);
      const stamps = await page.evaluate((ms) => new Promise((done) => {
        const out = [];
        const t0 = performance.now();
        const tick = (t) => {
          out.push([t, Module._fp_frames_drawn()]);
          if (t - t0 < ms) requestAnimationFrame(tick); else done(out);
        };
        requestAnimationFrame(tick);
      }), seconds * 1000);
      const frames = [];
      let last = null;
      for (const [t, n] of stamps) {
        if (last && n > last[1]) frames.push({ t, ms: t - last[0] });
        if (!last || n > last[1]) last = [t, n];
      }
      const t0 = stamps[0][0];
      const perSecond = Array.from({ length: seconds }, (_, i) =>
        frames.filter((f) => f.t - t0 >= i * 1000 && f.t - t0 < (i + 1) * 1000).length);
      const ms = frames.map((f) => f.ms).sort((a, b) => a - b);
      runs.push({ fps: median(perSecond), p95: ms[Math.floor(ms.length * 0.95)], perSecond,
        mean: frames.length / ((stamps.at(-1)[0] - t0) / 1000) });
    }
    return runs;
  } finally {
    await browser.close();
    await server.stop();
  }
}

// Lighthouse's mobile run (its default: a phone's screen, simulated slow network and a CPU four
// times slower) on a first visit, in a fresh profile of the same chromium: the four scores and the
// start's timings it bases the performance score on.
async function lighthouseRun(url) {
  const { default: lighthouse } = await import(path.join(process.env.FLOATPARK_WEB_LIGHTHOUSE, 'core/index.js'));
  const browser = await w.browser(['--remote-debugging-port=0']);
  try {
    const port = Number(new URL(browser.wsEndpoint()).port);
    const { lhr } = await lighthouse(url, { port, output: 'json', logLevel: 'error',
      onlyCategories: ['performance', 'accessibility', 'best-practices', 'seo'] });
    const ms = (id) => lhr.audits[id]?.numericValue ?? NaN;
    return {
      scores: Object.fromEntries(Object.entries(lhr.categories).map(([k, c]) => [k, c.score])),
      tbt: ms('total-blocking-time'), tti: ms('interactive'), fcp: ms('first-contentful-paint'),
      lcp: ms('largest-contentful-paint'), work: ms('mainthread-work-breakdown'),
      failed: Object.values(lhr.audits).filter((a) => a.score !== null && a.score < 1 &&
        ['binary', 'numeric'].includes(a.scoreDisplayMode) && a.details?.type !== 'opportunity').map((a) => a.id),
    };
  } finally {
    await browser.close();
  }
}

// One headless six-level run: the level lines, the simulated seconds and the wall time.
function headless(command, args, seed) {
  const data = mkdtempSync(path.join(tmpdir(), 'floatpark-sim-'));
  try {
    const t0 = process.hrtime.bigint();
    const r = spawnSync(command, [...args, '--headless', '--autoplay', '--seed', String(seed), '--levels', '6',
      '--data-dir', data, '--assets', path.join(w.root, 'assets')], { encoding: 'utf8', maxBuffer: 1 << 26 });
    const wall = Number(process.hrtime.bigint() - t0) / 1e9;
    const m = String(r.stderr).match(/stopped after ([\d.]+) s simulated/);
    if (r.status !== 0 || !m) throw new Error(`${command} ${args.join(' ')}: exit ${r.status}\n${r.stderr}`);
    return { levels: r.stdout.split('\n').filter((l) => l.startsWith('level ')), simulated: Number(m[1]), wall };
  } finally {
    rmSync(data, { recursive: true, force: true });
  }
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const speed = (command, args) => { const r = headless(command, args, 1); return r.simulated / r.wall; };

const native = path.join(w.root, 'build/release/app/floatpark');
const wasm = path.join(w.root, 'build/web/cmake/app/floatpark-node.js');

// FLOATPARK_WEB_ONLY=start,fps,paced,lighthouse,sim,away measures only those (default: all).
const only = (name) => !process.env.FLOATPARK_WEB_ONLY || process.env.FLOATPARK_WEB_ONLY.split(',').includes(name);

if (only('start')) {
  const visits = [];
  for (let i = 0; i < 3; i++) visits.push(await firstVisit());
  const mid = (f) => median(visits.map(f));
  say(`web_download_mb: ${(mid((v) => v.bytes) / 1e6).toFixed(2)} MB (first visit, gzip as served, with the offline copy)`);
  say(`web_first_frame_ms: ${Math.round(mid((v) => v.ms))} ms (median of 3 first visits, local server)`);
  say(`web_start_interactive_ms: ${Math.round(mid((v) => v.interactive))} ms (navigation to the first frame that takes ` +
    `input, the same visits: ${visits.map((v) => Math.round(v.interactive)).join(' ')})`);
}

if (only('fps')) {
  const { fps, frame, full, level } = await portraitFps();
  say(`web_fps_portrait: ${fps.toFixed(1)} fps (720x1280 page, SwiftShader, canvas framebuffer ${frame} scaled up, ` +
    `level ${level} bought out, frame pacing off; ${full.fps.toFixed(1)} fps at ${full.frame}, one pixel per CSS pixel)`);
}

if (only('paced')) {
  const paced = await pacedFps();
  paced.sort((a, b) => a.fps - b.fps || a.p95 - b.p95);
  say(`web_fps_late_paced: ${paced[1].fps} fps median, 95th-percentile frame ${paced[1].p95.toFixed(1)} ms (720x1280 page, ` +
    `SwiftShader, level 6 bought out, the page's own frame pacing; the middle of 3 runs of 10 s: ` +
    paced.map((r) => `${r.fps} fps / ${r.p95.toFixed(1)} ms, mean ${r.mean.toFixed(1)}, seconds ${r.perSecond.join(' ')}`).join('; ') + ')');
}

if (only('lighthouse') && process.env.FLOATPARK_WEB_LIGHTHOUSE) {
  const server = await w.serve();
  const runs = [];
  try {
    for (let i = 0; i < 3; i++) runs.push(await lighthouseRun(server.url + '?seed=1'));
  } finally {
    await server.stop();
  }
  const mid = (f) => median(runs.map(f));
  const sc = (k) => mid((r) => r.scores[k]).toFixed(2);
  say(`web_lighthouse_performance: ${sc('performance')} (Lighthouse mobile, median of 3 first visits: ` +
    `Total Blocking Time ${Math.round(mid((r) => r.tbt))} ms, Time to Interactive ${(mid((r) => r.tti) / 1000).toFixed(1)} s, ` +
    `First Contentful Paint ${(mid((r) => r.fcp) / 1000).toFixed(1)} s, Largest ${(mid((r) => r.lcp) / 1000).toFixed(1)} s, ` +
    `main-thread work ${(mid((r) => r.work) / 1000).toFixed(1)} s; scores ${runs.map((r) => r.scores.performance).join(' ')})`);
  say(`web_lighthouse_accessibility: ${sc('accessibility')}, seo: ${sc('seo')}, best practices: ${sc('best-practices')}` +
    ` (audits short of full marks: ${[...new Set(runs.flatMap((r) => r.failed))].join(' ') || 'none'})`);
}

if (only('sim') && existsSync(native)) {
  // Simulated seconds per wall second, whole process included, native and wasm runs in turn.
  const n = [], x = [];
  for (let i = 0; i < 5; i++) { n.push(speed(native, [])); x.push(speed('node', [wasm])); }
  const ratio = median(x.map((v, i) => v / n[i]));
  say(`web_vs_native_sim: ${ratio.toFixed(2)} (six levels, seed 1, median of 5 runs in turn: native ${Math.round(median(n))}x, ` +
    `wasm in node ${Math.round(median(x))}x; ratios ${x.map((v, i) => (v / n[i]).toFixed(2)).join(' ')})`);
  const differ = [];
  for (let seed = 1; seed <= 5; seed++) {
    const a = headless(native, [], seed).levels.join(', ');
    const b = headless('node', [wasm], seed).levels.join(', ');
    if (a !== b) differ.push(`seed ${seed}: native [${a}] wasm [${b}]`);
  }
  say(differ.length ? `web_same_game: no\n  ${differ.join('\n  ')}` : 'web_same_game: yes (seeds 1-5, six levels, same level times)');
} else if (only('sim')) {
  say('web_vs_native_sim: n/a (build/release/app/floatpark is not built; ./play or ./bench builds it)');
}
if (only('away')) {
  // The progress file of a park bought out, as the game lays it out.
  const data = mkdtempSync(path.join(tmpdir(), 'floatpark-away-'));
  const park = () => {
    const keys = { PlayerLevel: 6, willMoneySpawn: 1, CashierSold: 1, IceCreamStandSold: 1, SinglePumpisSold: 1,
      MultiplePumpisSold: 1, WatermelonPumpisSold: 1, BananaPumpisSold: 1 };
    for (let id = 1; id <= 5; id++) keys[`${id}SlideisSold`] = 1;
    const rows = Object.entries(keys).map(([k, v]) => `('${k}','int',${v})`)
      .concat(["('PumperisSold','string','1_2')", "('CarrierisSold','string','1_2')"]);
    rmSync(path.join(data, 'progress.db'), { force: true });
    const r = spawnSync('sqlite3', [path.join(data, 'progress.db')], { encoding: 'utf8', input:
      "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL CHECK (type IN ('int','float','string')), value NOT NULL) WITHOUT ROWID;\n" +
      `INSERT INTO prefs VALUES ${rows.join(',')};\n` });
    if (r.status !== 0) throw new Error('sqlite3: ' + r.stderr);
  };
  let node = null;
  try {
    for (let i = 0; i < 3; i++) {
      park();
      const r = spawnSync('node', [wasm, '--headless', '--away', '7200', '--max-seconds', '0.02', '--seed', '1', '--data-dir', data,
        '--assets', path.join(w.root, 'assets')], { encoding: 'utf8' });
      const m = /away [\d.]+ s: (\d+) coins.* ([\d.]+) s real time/.exec(r.stderr);
      if (r.status !== 0 || !m) throw new Error(`the wasm build's catch-up: exit ${r.status}\n${r.stderr}`);
      if (!node || Number(m[2]) < node.s) node = { s: Number(m[2]), coins: m[1] };
    }
  } finally {
    rmSync(data, { recursive: true, force: true });
  }
  const server = await w.serve();
  const browser = await w.browser();
  let page = null;
  try {
    const p = await browser.newPage();
    await p.setViewport(w.phone);
    await w.awayFrom(p, 6, 7200);
    await p.goto(server.url + '?seed=1', { waitUntil: 'load' });
    await w.waitCaughtUp(p);
    page = Number(/caught up in (\d+) ms/.exec((await w.timeAwayLines(p)).at(-1))?.[1]);
  } finally {
    await browser.close();
    await server.stop();
  }
  say(`away_catchup_web_ms: ${Math.round(node.s * 1000)} ms (two hours away, level 6 bought out, seed 1, ${node.coins} coins; ` +
    `the wasm build under node, best of 3; ${page} ms in the page on a 390x844 phone, SwiftShader, the park drawn under the bar)`);
}
console.log('\n' + figures.join('\n'));
