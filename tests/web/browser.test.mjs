// The game in a real browser (Debian's chromium, headless, software WebGL 2) on a phone-sized touch
// screen: it draws, a finger steers, a purchase is made by touch, progress survives a reload and
// the page works with the server gone. Run by ./test after ./web build.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import * as w from './page.mjs';

const log = [];
let server, browser, page;

// Until every copy to IndexedDB asked for so far has been made.
async function waitSaved(p) {
  const asked = await p.evaluate(() => Module.fpSaveRequests);
  await p.waitForFunction((n) => Module.fpSavesCovered >= n, { timeout: 20000 }, asked);
}

function dump() {
  return '\n--- page console ---\n' + log.slice(-40).join('\n');
}

before(async () => {
  server = await w.serve();
  browser = await w.browser();
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

describe('the page on a phone', { concurrency: false }, () => {
  test('loads level 1, fills the screen and draws it', async () => {
    page = await w.open(browser, server.url, { query: '?seed=1', log, frames: 10 });
    const shown = await page.evaluate(() => ({
      css: [innerWidth, innerHeight],
      canvas: [Module.canvas.width, Module.canvas.height],
      box: [Module.canvas.clientWidth, Module.canvas.clientHeight],
      software: Module.fpSoftwareRenderer,
      saves: Module.fpSavesLoaded,
      notice: !document.getElementById('notice').hidden,
      loading: !document.getElementById('loading').hidden,
    }));
    assert.deepEqual(shown.css, [390, 844]);
    assert.deepEqual(shown.box, [390, 844], 'the canvas covers the screen');
    // SwiftShader: about 360 framebuffer pixels across the shorter side, whatever the device's
    // ratio (2 here), the picture scaled up to the screen.
    assert.equal(shown.software, true);
    assert.deepEqual(shown.canvas, [360, 779]);
    assert.equal(shown.saves, true, 'IndexedDB is in use' + dump());
    assert.equal(shown.notice, false, 'no notice while saves work');
    assert.equal(shown.loading, false, 'the loading note goes with the first frame');
    assert.equal(await w.savedInt(page, 'PlayerLevel', 1), 1);
    const before = await w.framesDrawn(page);
    await w.sleep(500);
    assert.ok((await w.framesDrawn(page)) > before, 'frames keep coming');
    assert.ok(!log.some((l) => l.startsWith('page error')), dump());
  });

  test('turned on its side, the canvas follows at the same pixels per CSS pixel', async () => {
    const size = () => page.evaluate(() => [Module.canvas.width, Module.canvas.height, Module.canvas.clientWidth]);
    await page.setViewport({ ...w.phone, width: 844, height: 390 });
    await w.waitFrames(page, (await w.framesDrawn(page)) + 5);
    assert.deepEqual(await size(), [779, 360, 844]);
    // A wider window has more CSS pixels across its shorter side: fewer framebuffer pixels each,
    // down to one per two.
    await page.setViewport({ ...w.phone, width: 1280, height: 1000 });
    await w.waitFrames(page, (await w.framesDrawn(page)) + 5);
    assert.deepEqual(await size(), [640, 500, 1280]);
    await page.setViewport(w.phone);
    await w.waitFrames(page, (await w.framesDrawn(page)) + 5);
    assert.deepEqual(await size(), [360, 779, 390]);
  });

  test('a finger dragged on the screen walks the character; lifted, it stops; the page stays put', async () => {
    const start = await w.playerPosition(page);
    await page.touchscreen.touchStart(195, 600);
    for (let i = 1; i <= 8; i++) {
      await page.touchscreen.touchMove(195 + 8 * i, 600);
      await w.sleep(20);
    }
    await w.sleep(1200);
    const held = await w.playerPosition(page);
    await page.touchscreen.touchEnd();
    await w.sleep(400);
    const lifted = await w.playerPosition(page);
    await w.sleep(600);
    const still = await w.playerPosition(page);
    const moved = Math.hypot(held.x - start.x, held.z - start.z);
    assert.ok(moved > 2, `moved ${moved.toFixed(2)} m in 1.2 s` + dump());
    // The screen's right is the camera's right: +x on screen is -x+... in the world; what matters
    // is that the walk carries on the way the finger went and stops once it is lifted.
    assert.ok(Math.hypot(still.x - lifted.x, still.z - lifted.z) < 0.05, 'stands still once the finger is lifted');
    const scrolled = await page.evaluate(() => [scrollX, scrollY, visualViewport.scale]);
    assert.deepEqual(scrolled, [0, 0, 1], 'no scroll or zoom');
  });

  test('a second finger is ignored while the first holds the joystick', async () => {
    const cdp = await page.createCDPSession();
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    const first = { x: 195, y: 600, id: 1 };
    await touch('touchStart', [first]);
    await w.sleep(200);
    const start = await w.playerPosition(page);
    await touch('touchStart', [first, { x: 100, y: 300, id: 2 }]);
    for (let i = 1; i <= 8; i++) {
      await touch('touchMove', [first, { x: 100 + 20 * i, y: 300 + 10 * i, id: 2 }]);
      await w.sleep(30);
    }
    await w.sleep(500);
    const after = await w.playerPosition(page);
    await touch('touchEnd', [first]);
    await touch('touchEnd', []);
    await cdp.detach();
    assert.ok(Math.hypot(after.x - start.x, after.z - start.z) < 0.05,
      'the first finger holds the stick at its centre; the second moves nothing');
  });

  test('the first purchase is made by touch, and a reload keeps it and the coins', async () => {
    // The built-in player tells where it would push the stick; a finger does it on the screen.
    page.on('dialog', (d) => d.accept());  // "reset" asks first
    await page.goto(server.url + '?seed=1&autoplay&touchdriver&reset', { waitUntil: 'load' });
    let radius = 0, held = false;
    const origin = { x: 195, y: 560 };
    const lines = [];
    page.on('console', (m) => lines.push(m.text()));
    const deadline = Date.now() + 180000;
    let bought = 0;
    while (Date.now() < deadline) {
      // Only the newest word counts: a finger that replayed every one would fall behind.
      let last = null;
      while (lines.length) {
        const f = lines.shift().split(' ');
        if (f[0] === 'window') radius = Number(f[3]);
        if (f[0] === 'stick') last = f;
      }
      if (last && radius) {
        if (last[1] === '1') {
          const at = { x: origin.x + Number(last[2]) * radius * 0.95, y: origin.y - Number(last[3]) * radius * 0.95 };
          if (!held) await page.touchscreen.touchStart(origin.x, origin.y);
          held = true;
          await page.touchscreen.touchMove(at.x, at.y);
        } else if (held) {
          await page.touchscreen.touchEnd();
          held = false;
        }
      }
      bought = await w.savedInt(page, '1SlideisSold', 0).catch(() => 0);
      if (bought === 1) break;
      await w.sleep(25);
    }
    assert.equal(bought, 1, 'the first slide bought' + dump());
    // Writes go to the file in batches of 30 frames, each batch then to IndexedDB.
    await w.waitFrames(page, (await w.framesDrawn(page)) + 35);
    await waitSaved(page);
    if (held) await page.touchscreen.touchEnd();

    // Half a second's writes go out together, then to IndexedDB.
    await page.goto(server.url + '?seed=1', { waitUntil: 'load' });
    await w.waitFrames(page, 5);
    await w.waitFrames(page, (await w.framesDrawn(page)) + 35);
    await waitSaved(page);
    const coins = await w.savedInt(page, 'playerMoney');
    assert.ok(coins >= 0, 'coins saved');
    await page.reload({ waitUntil: 'load' });
    await w.waitFrames(page, 5);
    assert.equal(await w.savedInt(page, '1SlideisSold', 0), 1, 'the purchase survives the reload' + dump());
    assert.equal(await w.savedInt(page, 'playerMoney'), coins, 'the coins survive the reload');
  });

  test('hiding the page saves the play time and sends the game-finished report', async () => {
    await w.sleep(2200);
    const reports = () => page.evaluate(() => Module.FS.readFile('/saves/analytics.jsonl', { encoding: 'utf8' })
      .trim().split('\n').map((l) => JSON.parse(l)).filter((e) => e.type === 'game_finished').length);
    const finishedBefore = await reports();
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    assert.equal(await reports(), finishedBefore + 1, 'one game-finished report');
    const time = await page.evaluate(() => Module.ccall('fp_saved_float', 'number', ['string', 'number'], ['Time', -1]));
    assert.ok(time >= 2, `play time saved: ${time}`);
    await waitSaved(page);
  });

  test('with the server gone the page still starts, from its offline copy, with the saves', async () => {
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    const coins = await w.savedInt(page, 'playerMoney');
    await server.stop();
    server = null;
    await page.reload({ waitUntil: 'load' });
    await w.waitFrames(page, 5);
    assert.equal(await page.evaluate(() => !!navigator.serviceWorker.controller), true);
    assert.equal(await w.savedInt(page, '1SlideisSold', 0), 1);
    assert.equal(await w.savedInt(page, 'playerMoney'), coins);
  });

  test('a browser that cannot keep progress plays on and says so', async () => {
    server = await w.serve();
    const p = await w.open(browser, server.url, { query: '?seed=1&nostorage', log, frames: 5 });
    const notice = await p.evaluate(() => {
      const n = document.getElementById('notice');
      return { shown: !n.hidden && getComputedStyle(n).display !== 'none', text: n.textContent };
    });
    assert.equal(notice.shown, true);
    assert.match(notice.text, /cannot be saved/);
    const before = await w.framesDrawn(p);
    await w.sleep(400);
    assert.ok((await w.framesDrawn(p)) > before, 'and goes on drawing');
    await p.close();
  });
});

// Each of these starts from a browser of its own: its own profile, so its own saves.
async function withBrowser(run, extra = []) {
  const b = await w.browser(extra);
  try { return await run(b); } finally { await b.close(); }
}

describe('any link opens the game', { concurrency: false }, () => {
  before(async () => { server ??= await w.serve(); });

  test('words the page does not know are left out; a value it cannot read is a notice', async () => {
    const links = [
      { query: '?from=singlemessage&isappinstalled=0', notice: null },
      { query: '?fbclid=IwAR2x_Yq-7Zk', notice: null },
      { query: '?gclid=EAIaIQobChMI&utm_source=ad', notice: null },
      { query: '?ref=home', notice: null },
      { query: '?help', notice: null },
      { query: '?version', notice: null },
      { query: '?autoplay=1&seed=2', notice: null },
      { query: '?seed=abc', notice: /seed=abc/ },
      { query: '?seed=99999999999999999999&pixelratio=9', notice: /seed=99999999999999999999, pixelratio=9/ },
    ];
    await withBrowser(async (b) => {
      for (const { query, notice } of links) {
        const p = await w.open(b, server.url, { query, log, frames: 5 });
        const m = await w.messages(p);
        assert.equal(m.status, null, `${query}: the game plays` + dump());
        if (notice) assert.match(m.notice ?? '', notice, query);
        else assert.equal(m.notice, null, query);
        await p.close();
      }
    });
  });

  test('a start that fails says why instead of loading for ever', async () => {
    await withBrowser(async (b) => {
      for (const file of ['floatpark.wasm', 'floatpark.data', 'floatpark.js']) {
        const p = await b.newPage();
        await p.setBypassServiceWorker(true);  // the offline copy would serve the file
        await p.setRequestInterception(true);
        p.on('request', (r) => (r.url().endsWith('/' + file) ? r.abort() : r.continue()));
        await p.goto(server.url + '?seed=1', { waitUntil: 'load' });
        await p.waitForFunction(() => /cannot start/.test(document.getElementById('loading').textContent),
          { timeout: 30000 }).catch(() => {});
        const m = await w.messages(p);
        assert.match(m.status ?? '', /The game cannot start/, `${file} missing`);
        await p.close();
      }
    });
  });

  test('the start goes in parts the bar follows, with or without workers to compile and ask', async () => {
    await withBrowser(async (b) => {
      for (const workers of [true, false]) {
        const p = await b.newPage();
        await p.evaluateOnNewDocument((keep) => {
          if (!keep) delete window.Worker;
          window.fpBar = [];
          document.addEventListener('DOMContentLoaded', () => {
            const bar = document.querySelector('#progress div');
            new MutationObserver(() => window.fpBar.push(parseFloat(bar.style.width))).observe(bar, { attributes: true });
          });
        }, workers);
        await p.setViewport(w.phone);
        await p.goto(server.url + '?seed=1', { waitUntil: 'load' });
        await w.waitFrames(p, 3);
        const bar = await p.evaluate(() => window.fpBar);
        const name = workers ? 'with workers' : 'without workers';
        assert.deepEqual(bar, [...bar].sort((x, y) => x - y), `${name}: the bar only goes on: ${bar}`);
        // The store, the canvas, the programs, several slices of the font, the first scene.
        assert.ok(new Set(bar).size >= 6, `${name}: the start in parts: ${bar}`);
        assert.equal(bar.at(-1), 80, name);
        assert.equal(await w.savedInt(p, 'PlayerLevel', 1), 1, name);
        await p.close();
      }
    });
  });

  test('"reset" in a link erases progress only when the player says yes', async () => {
    await withBrowser(async (b) => {
      const p = await w.open(b, server.url, { query: '?seed=1', log, frames: 3 });
      let answer = false;
      p.on('dialog', (d) => (answer ? d.accept() : d.dismiss()));
      for (const [yes, kept] of [[false, 7], [true, -1]]) {
        await w.setSaved(p, 'probe', 7);
        await w.waitFrames(p, (await w.framesDrawn(p)) + 2);
        answer = yes;
        await p.goto(server.url + '?seed=1&reset', { waitUntil: 'load' });
        await w.waitFrames(p, 3);
        assert.equal(await w.savedInt(p, 'probe'), kept, yes ? 'erased once confirmed' : 'kept when refused');
      }
    });
  });
});

describe('one game per browser', { concurrency: false }, () => {
  // Tab A plays; tab B opens. With the browser's locks B offers to play and A stops when it does;
  // without them (an old browser) both start and A stops at its next write, which meets B's newer
  // copy. A is then brought to the front and B dies as a phone discards a tab: the next visit finds
  // what B played, never A's older state.
  const cases = [
    { name: 'with locks', locks: true },
    { name: 'without locks', locks: false },
  ];
  for (const { name, locks } of cases) {
    test(`two tabs never roll progress back (${name})`, async () => {
      await withBrowser(async (b) => {
        const tab = async (frames) => {
          const p = await b.newPage();
          p.on('console', (m) => log.push(m.text()));
          if (!locks) await p.evaluateOnNewDocument(() => { delete Navigator.prototype.locks; });
          await p.setViewport(w.phone);
          await p.goto(server.url + '?seed=1', { waitUntil: 'load' });
          if (frames) await w.waitFrames(p, frames);
          return p;
        };
        const a = await tab(3);
        await w.setSaved(a, 'probe', 1);
        await w.sleep(1500);
        const bTab = await tab(0);
        if (locks) {
          await bTab.waitForFunction(() => /open in another tab/.test(document.getElementById('loading').textContent));
          assert.equal(await w.framesDrawn(bTab), 0, 'B waits');
          await bTab.click('#loading-button');
          await a.waitForFunction(() => /open in another tab/.test(document.getElementById('loading').textContent));
        }
        await w.waitFrames(bTab, 3);
        assert.equal(await w.savedInt(bTab, 'probe'), 1, 'B starts from what A played' + dump());
        await w.setSaved(bTab, 'probe', 2);
        await w.sleep(3000);
        const timeB = await w.savedFloat(bTab, 'Time');
        await a.bringToFront();
        await w.sleep(2500);
        const aStopped = await w.messages(a);
        assert.match(aStopped.status ?? '', /open in another tab/, 'A has stopped' + dump());
        assert.equal(aStopped.button, true, 'and offers to play here');
        const cdp = await bTab.createCDPSession();
        await cdp.send('Page.crash').catch(() => {});
        await w.sleep(500);
        await a.close();
        const c = await tab(3);
        assert.equal(await w.savedInt(c, 'probe'), 2, 'what B played is there' + dump());
        assert.ok((await w.savedFloat(c, 'Time')) >= timeB, 'and its play time');
      });
    });
  }
});

describe('a purchase is kept the moment it is made', { concurrency: false }, () => {
  test('a reload or a close at once, or soon after, keeps it', async () => {
    const cases = [];
    for (const how of ['reload', 'close']) for (const ms of [0, 100, 300]) cases.push({ how, ms });
    await withBrowser(async (b) => {
      let p = await w.open(b, server.url, { query: '?seed=1', log, frames: 3 });
      for (const [i, { how, ms }] of cases.entries()) {
        // Bought inside a frame, as the game buys: set before the frame, the frame drawn.
        await w.setSaved(p, 'probe', 100 + i);
        await p.evaluate(() => new Promise((r) => { const n = Module._fp_frames_drawn(); const f = () => (Module._fp_frames_drawn() > n ? r() : requestAnimationFrame(f)); f(); }));
        if (ms) await w.sleep(ms);
        if (how === 'reload') await p.reload({ waitUntil: 'load' });
        else {
          await p.close();
          p = await b.newPage();
          await p.setViewport(w.phone);
          await p.goto(server.url + '?seed=1', { waitUntil: 'load' });
        }
        await w.waitFrames(p, 3);
        assert.equal(await w.savedInt(p, 'probe'), 100 + i, `${how} after ${ms} ms` + dump());
      }
    });
  });
});

describe('a store that cannot be written says so, and nothing older comes back', { concurrency: false }, () => {
  const cases = [
    { name: 'a quota of 10 kB', quota: 10e3, notice: /storage is full/ },
    { name: 'a quota of 100 kB', quota: 100e3, notice: /storage is full/ },
    { name: 'a throwing indexedDB', throwing: true, notice: /storage cannot be used/ },
  ];
  for (const { name, quota, throwing, notice } of cases) {
    test(name, async () => {
      await withBrowser(async (b) => {
        const p = await b.newPage();
        p.on('console', (m) => log.push(m.text()));
        const cdp = await p.createCDPSession();
        if (quota) await cdp.send('Storage.overrideQuotaForOrigin', { origin: new URL(server.url).origin, quotaSize: quota });
        if (throwing) await p.evaluateOnNewDocument(() => {
          Object.defineProperty(window, 'indexedDB', { configurable: true, get() { throw new DOMException('no storage here', 'SecurityError'); } });
        });
        await p.setViewport(w.phone);
        await p.goto(server.url + '?seed=1', { waitUntil: 'load' });
        await w.waitFrames(p, 3);
        // Play on for a while, the saves growing, until the notice shows.
        let m;
        for (let i = 0; i < 40; i++) {
          await w.setSaved(p, 'probe', i);
          await w.sleep(500);
          m = await w.messages(p);
          if (m.notice) break;
        }
        assert.match(m.notice ?? '', notice, 'the notice' + dump());
        const framesBefore = await w.framesDrawn(p);
        await w.sleep(300);
        assert.ok((await w.framesDrawn(p)) > framesBefore, 'the game plays on');
        // It covers none of the HUD: the top band (counter, titles, sound) and the panels in the middle.
        assert.ok(m.noticeBox.top > 844 * 0.75 && m.noticeBox.bottom <= 844, JSON.stringify(m.noticeBox));
        await p.click('#notice-close');
        assert.equal((await w.messages(p)).notice, null, 'closed');
        const probe = await w.savedInt(p, 'probe');
        const time = await w.savedFloat(p, 'Time');
        await p.reload({ waitUntil: 'load' });
        await w.waitFrames(p, 3);
        assert.equal(await w.savedInt(p, 'probe'), probe, 'no older state after the reload' + dump());
        assert.ok((await w.savedFloat(p, 'Time')) >= time, 'nor an older play time');
      });
    });
  }
});

describe('analytics sessions', { concurrency: false }, () => {
  test('each hide ends the session a show began: four hides, four pairs', async () => {
    await withBrowser(async (b) => {
      const p = await w.open(b, server.url, { query: '?seed=1', log, frames: 3 });
      const visibility = (state) => p.evaluate((s) => {
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => s });
        document.dispatchEvent(new Event('visibilitychange'));
        if (s === 'hidden') window.dispatchEvent(new Event('pagehide'));
      }, state);
      for (let i = 0; i < 4; i++) {
        await visibility('hidden');
        await visibility('visible');
        await w.waitFrames(p, (await w.framesDrawn(p)) + 2);
      }
      await visibility('hidden');
      const kinds = (await w.reports(p)).map((r) => r.type).filter((t) => t !== 'custom');
      assert.deepEqual(kinds, Array(5).fill(['game_started', 'game_finished']).flat());
    });
  });
});

describe('the park plays on while the page is closed', { concurrency: false }, () => {
  before(async () => { server ??= await w.serve(); });

  // The "收下" button under the panel, in CSS pixels of the upright phone.
  const collectButton = { x: 195, y: 490 };
  const cases = [
    { name: 'level 6 bought out, two hours away', level: 6, away: 7200, shows: /welcome-back panel shows/ },
    { name: 'level 1 bought out (no cashier), two hours away', level: 1, away: 7200, shows: /the park did nothing/ },
    { name: 'level 6 bought out, half a minute away', level: 6, away: 30, shows: null },
  ];
  for (const { name, level, away, shows } of cases) {
    test(name, { timeout: 300000 }, async () => {
      await withBrowser(async (b) => {
        const p = await b.newPage();
        p.on('console', (m) => log.push(m.text()));
        p.on('pageerror', (e) => log.push('page error: ' + e.message));
        await p.setViewport(w.phone);
        await w.awayFrom(p, level, away);
        await p.goto(server.url + '?seed=1', { waitUntil: 'load' });
        await w.waitFrames(p, 1, 120000);
        if (!shows) {
          await w.waitFrames(p, (await w.framesDrawn(p)) + 30);
          assert.deepEqual(await w.timeAwayLines(p), [], 'no catch-up under a minute' + dump());
          return;
        }
        await w.waitCaughtUp(p);
        const lines = await w.timeAwayLines(p);
        assert.match(lines.at(-1), shows, lines.join('\n') + dump());
        if (level !== 6) return;
        assert.ok(lines.some((l) => /progress bar shows/.test(l)), 'the bar showed while it caught up:\n' + lines.join('\n'));
        const coins = Number(/ s, (\d+) coins/.exec(lines.at(-1))[1]);
        assert.ok(coins > 0, lines.at(-1));
        assert.equal(await w.savedInt(p, 'playerMoney'), -1, 'nothing saved before the button');

        await p.touchscreen.tap(collectButton.x, collectButton.y);
        await p.waitForFunction(() => Module.ccall('fp_saved_int', 'number', ['string', 'number'], ['playerMoney', -1]) >= 0,
          { timeout: 20000, polling: 50 });
        const money = await w.savedInt(p, 'playerMoney');
        assert.ok(money >= coins, `the balance ${money} holds the ${coins} coins`);
        const report = (await w.reports(p)).find((r) => r.name === 'level6-TimeAway');
        assert.equal(report?.properties?.coins, String(coins), 'the time away reported');

        await p.reload({ waitUntil: 'load' });
        await w.waitFrames(p, 30);
        assert.equal(await w.savedInt(p, 'playerMoney'), money, 'the coins survive an immediate reload' + dump());
        // The moment of play went out with the coins: no time away to catch up again.
        assert.deepEqual((await w.timeAwayLines(p)).filter((l) => !lines.includes(l)), [], 'no second catch-up');
      });
    });
  }
});
