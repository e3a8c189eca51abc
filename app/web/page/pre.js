// Runs before the game's module starts: what the page's address asks for, one game per browser,
// the saves loaded before main, and the hooks main calls back.
//
// A link is not a command line. Chat apps, search engines and ads add their own parameters, so the
// page reads only the words it knows and ignores every other one:
//   seed=N        the game's seed (0 to 18446744073709551615)
//   autoplay      the built-in player plays (autoplay=1 too; autoplay=0 is off)
//   reset         erases the saved progress, only once the player says yes to the question asked
//   pixelratio=R  the canvas's framebuffer pixels per CSS pixel, 0.25 to 3 (post.js)
// and, for tests and figures: "nostorage" plays without the browser's storage (as private
// browsing may), "touchdriver" makes the built-in player tell its joystick instead of moving it,
// "warmup=S" runs S simulated seconds before the first frame, "fps=N" times N frames and writes
// the figure to the console. A known word with a value the page cannot read is named in a short
// notice and the game starts as if it were not there.
//
// One game per browser: the tab that plays holds the lock "floatpark-game" (Web Locks). A tab
// opened while another plays says so and offers to play here; that asks the playing tab (over the
// BroadcastChannel "floatpark") to write its progress and stop, and it hands the lock over. The
// saves are read only once the lock is held.
//
// The saves: the save folder /saves is IndexedDB's copy (IDBFS), loaded before main and written
// back after each batch the progress file takes; /saves/generation names the generation of the
// state it holds. The quick copy (localStorage "floatpark-progress", written synchronously at the
// end of each frame that changed something, see saves.h) carries its own. Neither is ever written
// over by an older generation: a tab that meets a newer one stops playing.
(function () {
  var QUICK = 'floatpark-progress';
  var LOCK = 'floatpark-game';
  var TAKE_OVER = 'floatpark-take-over';

  // The link's words: what the command line and the environment get, and what could not be read.
  function readLink(search) {
    var params = new URLSearchParams(search);
    var link = { args: [], env: {}, notices: [], reset: false, nostorage: params.has('nostorage') };
    var bad = function (word, value) { link.notices.push(word + '=' + value); };
    var flag = function (word) {
      if (!params.has(word)) return false;
      var v = params.get(word).toLowerCase();
      if (v === '' || v === '1' || v === 'true' || v === 'yes' || v === 'on') return true;
      if (!(v === '0' || v === 'false' || v === 'no' || v === 'off')) bad(word, params.get(word));
      return false;
    };
    var whole = function (word, max) {
      if (!params.has(word)) return null;
      var v = params.get(word);
      if (/^[0-9]{1,20}$/.test(v) && BigInt(v) <= max) return String(BigInt(v));
      bad(word, v);
      return null;
    };
    var seed = whole('seed', 18446744073709551615n);
    if (seed !== null) link.args.push('--seed', seed);
    if (flag('autoplay')) link.args.push('--autoplay');
    link.reset = flag('reset');
    if (flag('touchdriver')) link.env.FLOATPARK_AUTOPLAY_MOUSE = '1';
    var warmup = whole('warmup', 100000n);
    if (warmup !== null) link.env.FLOATPARK_WARMUP_SECONDS = warmup;
    var fps = whole('fps', 1000000n);
    if (fps !== null) link.env.FLOATPARK_FPS_FRAMES = fps;
    if (params.has('pixelratio')) {
      var r = Number(params.get('pixelratio'));
      if (params.get('pixelratio') === '' || !(r >= 0.25 && r <= 3)) bad('pixelratio', params.get('pixelratio'));
      else link.pixelRatio = r;
    }
    return link;
  }

  var link = readLink(location.search);
  Module.fpLink = link;
  Module.arguments = link.args;
  Module.fpSavesLoaded = false;
  Module.fpSavesWritten = 0;
  Module.fpSafe = [0, 0, 0, 0];
  Module.fpSafeVersion = 0;
  Module.fpStoredGeneration = 0;

  // The page's messages. The notice sits at the bottom of the screen, clear of the HUD,
  // and the player can close it; the status box in the middle says what keeps the game from
  // starting, or that it plays in another tab.
  var byId = function (id) { return document.getElementById(id); };
  // A notice the player closed stays closed while what it says holds (a store that keeps failing
  // does not bring it back with each try).
  var noticeKind = '', closed = {};
  Module.fpNotice = function (text, kind) {
    var n = byId('notice');
    kind = kind || '';
    if (!n || closed[kind]) return;
    byId('notice-text').textContent = text;
    noticeKind = kind;
    n.hidden = false;
  };
  var clearNotice = function (kind) {
    closed[kind] = false;
    if (noticeKind === kind && byId('notice')) byId('notice').hidden = true;
  };
  var closeButton = byId('notice-close');
  if (closeButton) closeButton.addEventListener('click', function () {
    byId('notice').hidden = true;
    closed[noticeKind] = true;
  });
  function status(text, button, action) {
    var box = byId('loading');
    if (!box) return;
    box.hidden = false;
    box.className = button ? 'stopped' : '';
    byId('loading-text').textContent = text;
    var b = byId('loading-button');
    b.hidden = !button;
    b.textContent = button || '';
    b.onclick = action || null;
  }
  // A start that fails, whatever the reason, says so instead of loading for ever.
  var started = false;
  Module.fpFailed = function (why) {
    if (Module.fpFailure) return;
    Module.fpFailure = String(why);
    status('游戏无法启动。 The game cannot start: ' + why, '重新加载 Reload', function () { location.reload(); });
  };
  Module.onAbort = function (what) { Module.fpFailed(String(what || 'the program stopped')); };
  window.addEventListener('error', function (e) {
    if (!started) Module.fpFailed(e.message || 'a script failed');
  });
  window.addEventListener('unhandledrejection', function (e) {
    if (!started) Module.fpFailed(String(e.reason && e.reason.message || e.reason || 'a script failed'));
  });
  if (link.notices.length)
    Module.fpNotice('链接中的参数无法识别，已忽略： The link\'s ' + link.notices.join(', ') + ' cannot be read and is left out.', 'link');

  // What the browser lets the page keep. Touching indexedDB or localStorage throws in some frames
  // (sandboxed, storage blocked): the game then plays without that one.
  var idbUsable = false, quickUsable = false;
  if (!link.nostorage) {
    try { idbUsable = typeof indexedDB !== 'undefined' && !!indexedDB; } catch (e) {}
    try {
      localStorage.getItem(QUICK);
      quickUsable = true;
    } catch (e) {}
  }
  function quickText() {
    try { return quickUsable ? localStorage.getItem(QUICK) : null; } catch (e) { return null; }
  }
  function generationOf(text) {
    if (!text) return 0;
    var m = /^\{"generation":(\d+)/.exec(text);
    if (m) return Number(m[1]);
    try { return Number(JSON.parse(text).generation) || 0; } catch (e) { return 0; }
  }

  // The quick copy, from main at the end of each frame that changed the saves: 0 written,
  // 1 not written (the browser refused), 2 refused because a newer generation is stored.
  var quickWarned = false;
  Module.fpMirror = function (text, generation) {
    if (!quickUsable) return 1;
    try {
      if (generationOf(localStorage.getItem(QUICK)) >= generation) return 2;
      localStorage.setItem(QUICK, text);
      return 0;
    } catch (e) {
      if (!quickWarned) console.warn('floatpark: the quick copy of the saves cannot be written: ' + e);
      quickWarned = true;
      return 1;
    }
  };

  // Tabs. Module.fpHoldsGame is true while this tab holds the lock; `release` lets it go.
  var channel = null;
  try { channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('floatpark') : null; } catch (e) {}
  var release = null;
  Module.fpHoldsGame = false;
  function stoppedHere(text) {
    Module.fpHoldsGame = false;
    status(text, '在这里玩 Play here', function () {
      // The game this tab played is behind the other tab's: a fresh start here takes over.
      try { sessionStorage.setItem(TAKE_OVER, '1'); } catch (e) {}
      location.reload();
    });
  }
  var ELSEWHERE = '游戏已在另一个标签页中打开。 The game is open in another tab.';
  Module.fpElsewhere = function () { stoppedHere(ELSEWHERE); };
  // Asked by a tab that takes over: write everything, stop, then let the lock go.
  function handOver() {
    if (!Module.fpHoldsGame || !release) return;
    if (Module.calledRun && Module._fp_hand_over) Module._fp_hand_over(1);
    var done = release;
    release = null;
    stoppedHere(ELSEWHERE);
    saveNow(done);
  }
  if (channel) channel.onmessage = function (e) { if (e.data && e.data.type === 'take-over') handOver(); };

  // Asks for the lock; `then` runs once it is held. A lock taken away by a tab that took over
  // while this one did not answer stops this one without a write.
  function request(options, then) {
    return navigator.locks.request(LOCK, options, function (lock) {
      if (!lock) return options.ifAvailable ? 'busy' : undefined;
      Module.fpHoldsGame = true;
      then();
      return new Promise(function (done) { release = done; });
    }).catch(function (e) {
      if (e && e.name === 'AbortError' && Module.fpHoldsGame) {
        release = null;
        if (Module.calledRun && Module._fp_hand_over) Module._fp_hand_over(0);
        Module.fpElsewhere();
      } else if (!Module.fpHoldsGame) {
        Module.fpFailed('the tabs cannot agree on who plays (' + e + ')');
      }
    });
  }
  // Calls `then` once this tab may play.
  function whenPlaying(then) {
    // Without the browser's storage there is nothing the tabs could overwrite.
    if (link.nostorage || !navigator.locks || !navigator.locks.request) { Module.fpHoldsGame = true; then(); return; }
    var asked = false;
    try { asked = sessionStorage.getItem(TAKE_OVER) === '1'; sessionStorage.removeItem(TAKE_OVER); } catch (e) {}
    var granted = false;
    var go = function () { if (!granted) { granted = true; then(); } };
    var takeOver = function () {
      status('加载中… Loading…');
      if (channel) channel.postMessage({ type: 'take-over' });
      request({}, go);
      // A tab that does not answer (frozen in the background) loses the lock; should it wake, its
      // older generation is refused.
      setTimeout(function () { if (!granted) request({ steal: true }, go); }, 4000);
    };
    if (asked) { takeOver(); return; }
    request({ ifAvailable: true }, go).then(function (r) {
      if (r === 'busy') status(ELSEWHERE, '在这里玩 Play here', takeOver);
    });
  }

  // Copies the save folder to IndexedDB; a request while one is on its way is merged into one more
  // copy after it, unless the page is going away: then it starts at once, as the page may not live
  // to see the one before end. fpSavesCovered counts the requests the last finished copy took in,
  // for tests that wait for a write to be lasting. A copy that fails (a full quota) says so, leaves
  // IndexedDB as it was and is tried again.
  var saving = false, again = false, retry = null, failing = false, written = 0;
  var waiters = [];
  Module.fpSaveRequests = 0;
  Module.fpSavesCovered = 0;
  Module.fpSaveFailures = 0;
  // IndexedDB's own generation, read before a copy goes over it.
  function storedGeneration(then) {
    IDBFS.getDB('/saves', function (err, db) {
      if (err) return then(0);
      try {
        var req = db.transaction([IDBFS.DB_STORE_NAME], 'readonly').objectStore(IDBFS.DB_STORE_NAME).get('/saves/generation');
        req.onsuccess = function () {
          var e = req.result;
          then(e && e.contents ? Number(new TextDecoder().decode(e.contents)) || 0 : 0);
        };
        req.onerror = function () { then(0); };
      } catch (e) { then(0); }
    });
  }
  Module.fpSave = function (now, generation, done) {
    if (done) waiters.push(done);
    if (!Module.fpSavesLoaded) { finishWaiters(); return; }
    if (generation) {
      try { FS.writeFile('/saves/generation', String(generation)); } catch (e) {}
      written = generation;
    }
    Module.fpSaveRequests++;
    if (saving && !now) { again = true; return; }
    saving = true;
    var covers = Module.fpSaveRequests;
    var mine = written;
    storedGeneration(function (stored) {
      if (stored > mine) {
        saving = false;
        console.warn('floatpark: a newer game is stored (generation ' + stored + ' over ' + mine + '); this tab stops');
        if (Module._fp_hand_over) Module._fp_hand_over(0);
        Module.fpElsewhere();
        finishWaiters();
        return;
      }
      FS.syncfs(false, function (err) {
        saving = false;
        if (err) {
          Module.fpSaveFailures++;
          if (!failing) console.warn('floatpark: the browser storage cannot be written: ' + err);
          failing = true;
          Module.fpNotice(quickUsable
            ? '浏览器存储空间不足，进度暂存在备份中，正在重试。 The browser\'s storage is full: progress is kept in a small backup copy; trying again.'
            : '浏览器存储空间不足，无法保存进度，正在重试。 The browser\'s storage is full: progress cannot be saved; trying again.', 'storage');
          if (!retry) retry = setTimeout(function () { retry = null; Module.fpSave(false); }, 5000);
        } else {
          Module.fpSavesWritten++;
          Module.fpSavesCovered = Math.max(Module.fpSavesCovered, covers);
          if (failing) clearNotice('storage');
          failing = false;
        }
        if (again) { again = false; Module.fpSave(false); } else finishWaiters();
      });
    });
  };
  function finishWaiters() {
    var w = waiters;
    waiters = [];
    w.forEach(function (f) { f(); });
  }
  // The last copy before the lock goes: done when it is written, or after a few seconds anyway
  // (the quick copy holds the same state).
  function saveNow(done) {
    var called = false;
    var once = function () { if (!called) { called = true; done(); } };
    setTimeout(once, 3000);
    Module.fpSave(true, 0, once);
  }

  // Main says what it could open: the notice for a browser that cannot keep progress.
  Module.fpStorageOpened = function (fileOk) {
    if (fileOk) return;
    Module.fpNotice(quickUsable
      ? '此浏览器的存储不可用，进度只保存在一个小备份里。 This browser\'s storage cannot be used; progress is kept in a small backup copy only.'
      : '无法保存进度：本次游戏结束后进度将丢失。 Progress cannot be saved in this browser; it will be lost when the page closes.', 'storage');
  };

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    for (var k in link.env) ENV[k] = link.env[k];
    FS.mkdir('/saves');
    addRunDependency('saves');
    whenPlaying(function () {
      // No link erases progress without asking.
      if (link.reset) {
        var yes = false;
        try { yes = window.confirm('清除所有进度并重新开始？ Erase all saved progress and start again?'); } catch (e) {}
        if (yes) Module.arguments.push('--reset');
      }
      var loaded = function () {
        Module.fpQuickCopy = quickText();
        removeRunDependency('saves');
      };
      if (!idbUsable) return loaded();
      try {
        FS.mount(IDBFS, {}, '/saves');
      } catch (e) {
        console.warn('floatpark: the browser storage cannot be mounted: ' + e);
        return loaded();
      }
      FS.syncfs(true, function (err) {
        if (err) console.warn('floatpark: the browser storage cannot be read: ' + err);
        Module.fpSavesLoaded = !err;
        try { Module.fpStoredGeneration = Number(FS.readFile('/saves/generation', { encoding: 'utf8' })) || 0; } catch (e) {}
        written = Module.fpStoredGeneration;
        loaded();
      });
    });
  });

  Module.fpFirstFrame = function () {
    started = true;
    Module.fpFirstFrameMs = performance.now();
    var l = byId('loading');
    if (l && Module.fpHoldsGame) l.hidden = true;
  };
  Module.print = function (text) { console.log(text); };
  Module.printErr = function (text) { console.warn(text); };
  Module.canvas = byId('canvas');
  // A lost WebGL context cannot be brought back by the game: the page starts again.
  Module.canvas.addEventListener('webglcontextlost', function (e) { e.preventDefault(); location.reload(); });
})();
