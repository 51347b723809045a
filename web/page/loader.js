// Starts the game on the page: checks what the browser must offer, shows the download's progress,
// resumes sound on the first touch, and offers the game's snapshot to whoever drives the page.
(function () {
  'use strict';
  const cover = document.getElementById('cover');
  const status = document.getElementById('status');
  const fill = document.getElementById('fill');

  function fail(text) {
    cover.classList.add('failed');
    cover.style.display = 'flex';
    status.textContent = text;
    window.hospitalFailure = text;
  }

  // Without WebGL 2 the game cannot draw: say so instead of leaving a blank canvas.
  const probe = document.createElement('canvas');
  if (!probe.getContext('webgl2')) {
    fail('This browser cannot show the game: it needs WebGL 2, which is not available here. ' +
         'Try an up-to-date Chrome, Firefox or Safari, or turn on hardware acceleration.');
    return;
  }
  // The game's worker threads share memory, which browsers allow only to isolated pages.
  if (!window.crossOriginIsolated) {
    fail('This page was served without cross-origin isolation, so the game cannot start here. ' +
         'Serve it with scripts/web.sh.');
    return;
  }

  if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(() => {});

  // Browsers keep sound off until the player touches the page: every audio context the game makes
  // is resumed on the first touch, click or key.
  const contexts = window.hospitalAudioContexts = [];
  for (const name of ['AudioContext', 'webkitAudioContext']) {
    const Original = window[name];
    if (!Original) continue;
    window[name] = function (...args) {
      const context = new Original(...args);
      contexts.push(context);
      return context;
    };
    window[name].prototype = Original.prototype;
  }
  const resume = () => contexts.forEach(c => { if (c.state !== 'running') c.resume(); });
  for (const event of ['touchstart', 'touchend', 'mousedown', 'keydown'])
    window.addEventListener(event, resume, {capture: true, passive: true});

  // The engine writes "[Error] ...", "[Warning] ..." lines; the console gets them at the same level.
  function printErr(line) {
    if (/^\[(Error|Exception|Assert)\]/.test(line)) console.error(line);
    else if (/^\[Warning\]/.test(line)) console.warn(line);
    else console.log(line);
  }

  const query = new URLSearchParams(location.search);
  const extra = (query.get('args') || '').split(' ').filter(s => s.length > 0);
  window.Module = {
    canvas: document.getElementById('canvas'),
    arguments: ['--assets', '/assets'].concat(extra),
    print: line => console.log(line),
    printErr: printErr,
    // "Downloading data... (loaded/total)" while the assets come in.
    setStatus: text => {
      const m = /\((\d+)\/(\d+)\)/.exec(text);
      if (m) fill.style.width = Math.min(100, 100 * Number(m[1]) / Math.max(1, Number(m[2]))) + '%';
    },
    onAbort: reason => fail('The game stopped: ' + reason),
    // The game's state as hospital-sim --snapshot writes it, taken between two frames.
    snapshot: () => JSON.parse(Module.UTF8ToString(Module._hospital_snapshot())),
  };
  // The cover goes once the game has shown its first picture.
  (function watch() {
    if (Module.framesShown > 0) {
      cover.style.display = 'none';
      window.hospitalReady = true;
    } else if (!window.hospitalFailure) {
      requestAnimationFrame(watch);
    }
  })();
  const script = document.createElement('script');
  script.src = 'hospital.js';
  script.onerror = () => fail('The game could not be downloaded. Check the connection and reload.');
  document.body.appendChild(script);
})();
