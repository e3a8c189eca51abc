// Runs once the module's library is set up, before main: the canvas's pixel ratio, the safe area,
// page hide, and a page that neither scrolls, zooms nor selects under the fingers.
(function () {
  // A graphics card gets the device's pixel ratio, up to 3. Software WebGL pays for every pixel
  // on the processor: there the canvas holds about kSoftwareSide framebuffer pixels across the
  // screen's shorter side, never more than one per CSS pixel nor fewer than one per two, and the
  // browser scales the picture up to the screen. The page's own word "pixelratio=R" sets the
  // ratio outright, to compare.
  var kSoftwareSide = 360;
  // The page asks in a worker before main starts (index.html); without its answer, here, when
  // the canvas is first made.
  function isSoftware() {
    if (typeof Module.fpSoftwareRenderer === 'boolean') return Module.fpSoftwareRenderer;
    var software = false;
    try {
      var gl = document.createElement('canvas').getContext('webgl2');
      var info = gl && gl.getExtension('WEBGL_debug_renderer_info');
      var renderer = gl ? String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER)) : '';
      software = /SwiftShader|llvmpipe|softpipe|Software/i.test(renderer);
      var lose = gl && gl.getExtension('WEBGL_lose_context');
      if (lose) lose.loseContext();
    } catch (e) {}
    return (Module.fpSoftwareRenderer = software);
  }
  var forced = Module.fpLink.pixelRatio || 0;
  GLFW.getDevicePixelRatio = function () {
    if (forced) return forced;
    if (isSoftware()) {
      var side = Math.min(window.innerWidth, window.innerHeight) || kSoftwareSide;
      return Math.min(1, Math.max(0.5, kSoftwareSide / side));
    }
    return Math.min((typeof devicePixelRatio == 'number' && devicePixelRatio) || 1, 3);
  };

  // The safe area as CSS gives it (env(safe-area-inset-*) on the probe's padding), in CSS pixels.
  var probe = document.getElementById('safe');
  function readSafe() {
    if (!probe) return;
    var s = getComputedStyle(probe);
    Module.fpSafe = [parseFloat(s.paddingLeft) || 0, parseFloat(s.paddingTop) || 0,
                     parseFloat(s.paddingRight) || 0, parseFloat(s.paddingBottom) || 0];
    Module.fpSafeVersion++;
  }
  readSafe();
  window.addEventListener('resize', readSafe);
  window.addEventListener('orientationchange', readSafe);

  // Hidden (another tab, the phone locked, the tab closing): saved and reported as a quit, since
  // the page may never come back; shown again: a new session. A page hide after the tab was
  // hidden already reports nothing more (main pairs the reports).
  function hidden() {
    if (Module.calledRun && Module._fp_page_hidden) Module._fp_page_hidden();
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') hidden();
    else if (Module.calledRun && Module._fp_page_shown) Module._fp_page_shown();
  });
  window.addEventListener('pagehide', hidden);

  // The page itself never moves: no scrolling, pinching, double-tap zoom, text selection or menus.
  var stop = function (e) { e.preventDefault(); };
  document.addEventListener('touchmove', stop, { passive: false });
  document.addEventListener('gesturestart', stop, { passive: false });
  document.addEventListener('dblclick', stop, { passive: false });
  document.addEventListener('contextmenu', stop);
  document.addEventListener('selectstart', stop);
})();
