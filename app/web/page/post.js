// Runs once the module's library is set up, before main: the canvas's pixel ratio, the safe area,
// page hide, and a page that neither scrolls, zooms nor selects under the fingers.
(function () {
  // Software WebGL pays for every pixel: one framebuffer pixel per CSS pixel there; a graphics
  // card gets the device's ratio up to 3.
  var cap = 3;
  try {
    var gl = document.createElement('canvas').getContext('webgl2');
    var info = gl && gl.getExtension('WEBGL_debug_renderer_info');
    var renderer = gl ? String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER)) : '';
    if (/SwiftShader|llvmpipe|softpipe|Software/i.test(renderer)) cap = 1;
    var lose = gl && gl.getExtension('WEBGL_lose_context');
    if (lose) lose.loseContext();
  } catch (e) {}
  Module.fpPixelRatioCap = cap;
  GLFW.getDevicePixelRatio = function () {
    return Math.min((typeof devicePixelRatio == 'number' && devicePixelRatio) || 1, cap);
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

  function hidden() {
    if (Module.calledRun && Module._fp_page_hidden) Module._fp_page_hidden();
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') hidden();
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
