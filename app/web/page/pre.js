// Runs before the game's module starts: the command line from the page's address, the save folder
// mounted on IndexedDB and loaded before main, and the hooks main calls back.
//
// The address's query is the command line: "?seed=3&autoplay" is "--seed 3 --autoplay". Some
// words are the page's own: "nostorage" plays without IndexedDB (as private browsing may),
// "touchdriver" makes the built-in player tell its joystick instead of moving it (for tests that
// play with real touches), "warmup=S" runs S simulated seconds before the first frame,
// "fps=N" times N frames and writes the figure to the console, and "pixelratio=R" sets the
// canvas's framebuffer pixels per CSS pixel (post.js).
(function () {
  var params = new URLSearchParams(location.search);
  var args = [];
  var env = {};
  params.forEach(function (value, key) {
    if (key === 'nostorage' || key === 'touchdriver' || key === 'warmup' || key === 'fps' ||
        key === 'pixelratio') return;
    if (!/^[a-z][a-z-]*$/.test(key)) return;
    args.push('--' + key);
    if (value !== '') args.push(value);
  });
  if (params.has('touchdriver')) env.FLOATPARK_AUTOPLAY_MOUSE = '1';
  if (/^[0-9]+$/.test(params.get('warmup') || '')) env.FLOATPARK_WARMUP_SECONDS = params.get('warmup');
  if (/^[0-9]+$/.test(params.get('fps') || '')) env.FLOATPARK_FPS_FRAMES = params.get('fps');
  Module.arguments = args;
  Module.fpSavesLoaded = false;
  Module.fpSavesWritten = 0;
  Module.fpSafe = [0, 0, 0, 0];
  Module.fpSafeVersion = 0;

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    for (var k in env) ENV[k] = env[k];
    FS.mkdir('/saves');
    if (params.has('nostorage') || typeof indexedDB === 'undefined') return;
    try {
      FS.mount(IDBFS, {}, '/saves');
    } catch (e) {
      console.warn('floatpark: the browser storage cannot be mounted: ' + e);
      return;
    }
    addRunDependency('saves');
    FS.syncfs(true, function (err) {
      if (err) console.warn('floatpark: the browser storage cannot be read: ' + err);
      Module.fpSavesLoaded = !err;
      removeRunDependency('saves');
    });
  });

  // Copies the save folder to IndexedDB; a request while one is on its way is merged into one
  // more copy after it, unless the page is going away: then it starts at once, as the page may
  // not live to see the one before end. fpSavesCovered counts the requests the last finished copy
  // took in, for tests that wait for a write to be lasting.
  var saving = false, again = false;
  Module.fpSaveRequests = 0;
  Module.fpSavesCovered = 0;
  Module.fpSave = function (now) {
    if (!Module.fpSavesLoaded) return;
    Module.fpSaveRequests++;
    if (saving && !now) { again = true; return; }
    saving = true;
    var covers = Module.fpSaveRequests;
    FS.syncfs(false, function (err) {
      saving = false;
      if (err) console.warn('floatpark: the browser storage cannot be written: ' + err);
      else {
        Module.fpSavesWritten++;
        Module.fpSavesCovered = Math.max(Module.fpSavesCovered, covers);
      }
      if (again) { again = false; Module.fpSave(); }
    });
  };

  Module.fpNotice = function (text) {
    var n = document.getElementById('notice');
    if (!n) return;
    n.textContent = text;
    n.hidden = false;
  };
  Module.fpFirstFrame = function () {
    Module.fpFirstFrameMs = performance.now();
    var l = document.getElementById('loading');
    if (l) l.hidden = true;
  };
  Module.print = function (text) { console.log(text); };
  Module.printErr = function (text) { console.warn(text); };
  Module.canvas = document.getElementById('canvas');
  // A lost WebGL context cannot be brought back by the game: the page starts again.
  Module.canvas.addEventListener('webglcontextlost', function (e) { e.preventDefault(); location.reload(); });
})();
