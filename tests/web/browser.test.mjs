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
