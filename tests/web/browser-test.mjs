// The browser build in Debian's headless Chromium (SwiftShader's WebGL 2), over the DevTools protocol.
//   node tests/web/browser-test.mjs --site build-web/site --modules build-web/webtest --case NAME
// (--modules: a folder where `npm ci` installed this folder's package.json)
// Cases: loads, screenshot, touch, reload, without_webgl2. Each starts its own server and browser.
// Exit code 0 when the case passes, 1 when it fails (the reason is printed).
import {spawn} from 'node:child_process';
import {createRequire} from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..', '..');

function flag(name, fallback) {
  const i = process.argv.indexOf(name);
  return i >= 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}
const site = path.resolve(flag('--site', path.join(root, 'build-web', 'site')));
const modules = path.resolve(flag('--modules', path.join(root, 'build-web', 'webtest')));
const caseName = flag('--case', 'loads');
const chromium = flag('--chromium', '/usr/bin/chromium');
// Exit code 77: what the case needs is not there (CTest reports the case as skipped).
for (const [what, where] of [['browser build', path.join(site, 'hospital.wasm')],
                             ['npm modules of this test', path.join(modules, 'node_modules', 'puppeteer-core')],
                             ['Chromium', chromium]]) {
  if (!fs.existsSync(where)) {
    console.log(`SKIP: no ${what} at ${where} (scripts/test.sh makes it)`);
    process.exit(77);
  }
}
const puppeteer = createRequire(path.join(modules, 'package.json'))('puppeteer-core');

const kWidth = 540, kHeight = 960;
// Waits are counted in the game's own frames, never in time; the overall limit only ends a hung run.
const kFrameLimit = 20000;

class Failure extends Error {}
function check(ok, what) {
  if (!ok) throw new Failure(what);
}

// The page's server on a free port of this machine.
async function serve() {
  const server = spawn('python3', [path.join(root, 'web', 'serve.py'), '--dir', site, '--port', '0'],
                       {stdio: ['ignore', 'pipe', 'inherit']});
  const url = await new Promise((resolve, reject) => {
    let text = '';
    server.stdout.on('data', chunk => {
      text += chunk;
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(text);
      if (m) resolve(m[0]);
    });
    server.on('exit', code => reject(new Error('the page server ended with ' + code)));
  });
  return {url, stop: () => server.kill()};
}

async function launch(extraArgs = caseName === 'measure' ? ['--disable-frame-rate-limit', '--disable-gpu-vsync'] : []) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'hospital-chromium-'));
  const args = ['--headless=new', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--disable-default-apps', '--mute-audio',
                `--user-data-dir=${profile}`, ...extraArgs];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: chromium, headless: true, args, ignoreDefaultArgs: ['--headless'],
                                          dumpio: Boolean(process.env.HOSPITAL_WEB_VERBOSE),
                                          protocolTimeout: 600000});
  return {browser, close: async () => { await browser.close(); fs.rmSync(profile, {recursive: true, force: true}); }};
}

// A phone held upright: 540 x 960 CSS pixels, touch, pixel ratio 1.
async function phonePage(browser) {
  const page = await browser.newPage();
  await page.setViewport({width: kWidth, height: kHeight, deviceScaleFactor: 1, isMobile: true, hasTouch: true});
  const errors = [];
  page.on('console', m => {
    if (m.type() === 'error') errors.push('console: ' + m.text());
    if (process.env.HOSPITAL_WEB_VERBOSE) console.log(`[page ${m.type()}] ${m.text()}`);
  });
  page.on('pageerror', e => errors.push('page: ' + e.message));
  page.on('requestfailed', r => errors.push('request: ' + r.url() + ' ' + (r.failure() || {}).errorText));
  return {page, errors};
}

const framesShown = page => page.evaluate(() => (window.Module && Module.framesShown) || 0);
const snapshot = page => page.evaluate(() => Module.snapshot());

// Waits until the game has shown `count` more frames.
async function waitFrames(page, count) {
  const start = await framesShown(page);
  await page.waitForFunction(target => Module.framesShown >= target, {timeout: 0, polling: 'raf'}, start + count);
}

// Waits until the hospital is on screen: the page's cover is gone and the player's camera is live.
async function waitForHospital(page, errors) {
  await page.waitForFunction(limit => window.hospitalFailure || (window.Module && Module.framesShown > limit) ||
                                      (window.hospitalReady && Module.snapshot().camera.live === 'PlayerCam'),
                             {timeout: 0, polling: 200}, kFrameLimit);
  const failure = await page.evaluate(() => window.hospitalFailure || null);
  check(!failure, 'the page gave up: ' + failure);
  const snap = await snapshot(page);
  check(snap.camera.live === 'PlayerCam' && snap.player && snap.player.position,
        `the hospital did not come up within ${kFrameLimit} frames (errors: ${errors.join('; ') || 'none'})`);
  return snap;
}

// The canvas's pixels (RGBA rows, top first), read back through a 2D canvas.
async function canvasPixels(page) {
  const data = await page.evaluate(() => {
    const source = document.getElementById('canvas');
    const copy = document.createElement('canvas');
    copy.width = source.width;
    copy.height = source.height;
    const context = copy.getContext('2d');
    context.drawImage(source, 0, 0);
    return {width: copy.width, height: copy.height, rgba: Array.from(context.getImageData(0, 0, copy.width, copy.height).data)};
  });
  return data;
}

const cases = {
  // The page reaches the hospital and plays a while with nothing on the console at error level.
  async loads({page, errors}, url) {
    await page.goto(url);
    await waitForHospital(page, errors);
    await waitFrames(page, 120);
    check(errors.length === 0, 'errors on the page: ' + errors.join('; '));
    const size = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
    check(size[0] === kWidth && size[1] === kHeight, `the canvas is ${size} pixels, not the screen's ${kWidth} x ${kHeight}`);
  },

  // A picture of the hospital: the floor around the doctor, the doctor himself and the money display.
  async screenshot({page, errors}, url) {
    await page.goto(url);
    await waitForHospital(page, errors);
    await waitFrames(page, 60);
    const shot = await canvasPixels(page);
    const file = path.join(os.tmpdir(), 'hospital-web-screenshot.png');
    await page.screenshot({path: file});
    console.log('screenshot: ' + file);
    const result = analyse(shot);
    console.log(JSON.stringify(result));
    check(result.floor > 0.15, `floor colour covers ${(100 * result.floor).toFixed(1)}% of the picture`);
    check(result.doctor > 40, `only ${result.doctor} pixels of the doctor's coat near the middle`);
    check(result.moneyText > 20, `only ${result.moneyText} pixels of the money display's text at the top`);
    check(errors.length === 0, 'errors on the page: ' + errors.join('; '));
  },

  // One finger dragged up from the lower half steers the doctor like the desktop's mouse does; after
  // the first touch the game's sound runs.
  async touch({page, errors}, url) {
    await page.goto(url);
    const before = await waitForHospital(page, errors);
    await waitFrames(page, 30);
    const audio = () => page.evaluate(() => window.hospitalAudioContexts.map(c => c.state));
    // (Headless Chromium lets a context run before any touch, so only the after is checked.)
    check((await audio()).length > 0, 'the game made no audio context');
    const client = await page.target().createCDPSession();
    const at = (x, y) => [{x, y, id: 7, radiusX: 4, radiusY: 4, force: 1}];
    await client.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: at(270, 720)});
    for (let i = 1; i <= 10; ++i) {
      await client.send('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: at(270, 720 - 12 * i)});
      await waitFrames(page, 2);
    }
    await waitFrames(page, 90);
    const held = await snapshot(page);
    await client.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
    await waitFrames(page, 30);
    const after = await snapshot(page);
    const moved = Math.hypot(held.player.position[0] - before.player.position[0], held.player.position[2] - before.player.position[2]);
    const drift = Math.hypot(after.player.position[0] - held.player.position[0], after.player.position[2] - held.player.position[2]);
    console.log(`moved ${moved.toFixed(2)} m while the finger held, ${drift.toFixed(2)} m after it lifted`);
    const sound = await audio();
    check(sound.every(s => s === 'running'), 'sound after the first touch: ' + sound);
    check(moved > 1.0, `the doctor moved only ${moved.toFixed(2)} m under the finger`);
    check(drift < moved / 2, `the doctor kept walking after the finger lifted (${drift.toFixed(2)} m)`);
    check(errors.length === 0, 'errors on the page: ' + errors.join('; '));
  },

  // The bot plays a while and the run ends; the reloaded page comes back with that money and progress.
  async reload({page, errors}, url) {
    await page.goto(url + '?args=' + encodeURIComponent('--bot --time-scale 4 --frames 1800'));
    await page.waitForFunction(() => window.hospitalFailure || window.Module && Module.hospitalEnded !== undefined,
                               {timeout: 0, polling: 200});
    check(await page.evaluate(() => Module.hospitalEnded) === 0, 'the bot run did not end cleanly');
    const stored = await page.evaluate(() => {
      const out = {};
      for (let i = 0; i < localStorage.length; ++i) out[localStorage.key(i)] = localStorage.getItem(localStorage.key(i));
      return out;
    });
    const storedValue = key => {
      const entry = Object.entries(stored).find(([k]) => k.endsWith('/' + key));
      return entry ? Number(entry[1].substring(1)) : undefined;
    };
    const money = storedValue('Money'), progression = storedValue('Progression');
    console.log(`stored: money ${money}, progression ${progression}, ${Object.keys(stored).length} keys`);
    check(progression > 0, 'the bot made no progress to keep (progression ' + progression + ')');
    await page.goto(url);
    const snap = await waitForHospital(page, errors);
    console.log(`after the reload: money ${snap.player.money}, progression ${snap.progression.value}`);
    check(snap.player.money === money, `money ${snap.player.money} after the reload, ${money} before`);
    check(snap.progression.value === progression, `progression ${snap.progression.value} after the reload, ${progression} before`);
    for (const [key, text] of Object.entries(stored)) {
      const name = key.substring(key.indexOf('/') + 1);
      if (!/^Unlock/.test(name)) continue;  // the unlocks and their half-paid amounts
      const now = snap.prefs[name];
      check(now !== undefined && Math.abs(Number(now) - Number(text.substring(1))) < 1e-6,
            `${name} is ${now} after the reload, ${text.substring(1)} before`);
    }
    check(errors.length === 0, 'errors on the page: ' + errors.join('; '));
  },

  // A browser without WebGL 2 gets a sentence, not a blank canvas, and the game is not downloaded.
  async 'without_webgl2'({page}, url) {
    await page.evaluateOnNewDocument(() => {
      const original = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === 'webgl2' ? null : original.call(this, kind, ...rest);
      };
    });
    const requested = [];
    page.on('request', r => requested.push(r.url()));
    await page.goto(url);
    await page.waitForFunction(() => window.hospitalFailure, {timeout: 0, polling: 100});
    const text = await page.evaluate(() => document.getElementById('status').textContent);
    const shown = await page.evaluate(() => getComputedStyle(document.getElementById('cover')).display !== 'none');
    console.log('the page says: ' + text);
    check(shown && /WebGL 2/.test(text) && /needs/.test(text), 'the page does not say that WebGL 2 is missing: ' + text);
    check(!requested.some(u => u.endsWith('hospital.wasm')), 'the game was downloaded anyway');
  },
};

// Not a test: frames per second of a store's hospital (--store: `sqlite3 -json prefs.sqlite "SELECT key,
// type, value FROM prefs"` of a desktop store) drawn at 540 x 960, unpaced, over --frames frames.
cases.measure = async ({page, errors}, url) => {
  const rows = JSON.parse(fs.readFileSync(flag('--store', ''), 'utf8'));
  await page.goto(url);
  await waitForHospital(page, errors);
  const prefix = await page.evaluate(() => {
    for (let i = 0; i < localStorage.length; ++i) if (localStorage.key(i).endsWith('/C_V')) return localStorage.key(i).slice(0, -4);
    return null;
  });
  check(prefix, 'the page stored nothing');
  await page.evaluate((prefix, rows) => {
    for (const {key, type, value} of rows) localStorage.setItem(prefix + '/' + key, 'ifs'[type] + String(value));
  }, prefix, rows);
  const frames = Number(flag('--frames', '600'));
  await page.goto(url + '?args=' + encodeURIComponent('--frames 100000000 ' + flag('--args', '')));
  const snap = await waitForHospital(page, errors);
  console.log(`store: progression ${snap.progression.value}, money ${snap.player.money}`);
  await waitFrames(page, 120);
  const start = await page.evaluate(() => [Module.framesShown, performance.now()]);
  await waitFrames(page, frames);
  const end = await page.evaluate(() => [Module.framesShown, performance.now()]);
  const fps = (end[0] - start[0]) / ((end[1] - start[1]) / 1000);
  console.log(`${end[0] - start[0]} frames at ${kWidth} x ${kHeight}: ${fps.toFixed(1)} frames per second`);
  await page.screenshot({path: path.join(os.tmpdir(), 'hospital-web-busy.png')});
};

// Counts, in the canvas: the floors' colours anywhere, the doctor's hair, skin and scrubs in the middle
// column (the camera follows him, a little below the middle as the picture leads ahead of him), and the money display's white digits in the top left corner (the scene is
// lit at most at nine tenths of its colours, so pure white is the interface's).
function analyse({width, height, rgba}) {
  const floors = ['FloorLobby', 'FloorWard', 'FloorER'].map(materialColour);
  const doctor = ['Hair', 'Skin', 'DoctorScrubs'].map(materialColour);
  let floor = 0, doctorPixels = 0, moneyText = 0;
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const i = 4 * (y * width + x), pixel = [rgba[i], rgba[i + 1], rgba[i + 2]];
      if (floors.some(c => lit(pixel, c))) ++floor;
      if (Math.abs(x - width / 2) < width * 0.12 && Math.abs(y - height / 2) < height * 0.3 && doctor.some(c => lit(pixel, c)))
        ++doctorPixels;
      if (y < height * 0.12 && x < width * 0.4 && pixel.every(v => v > 245)) ++moneyText;
    }
  }
  return {floor: floor / (width * height), doctor: doctorPixels, moneyText};
}

function materialColour(name) {
  const hex = JSON.parse(fs.readFileSync(path.join(root, 'assets', 'Materials', name + '.json'), 'utf8')).fields.color;
  return [1, 3, 5].map(i => parseInt(hex.substring(i, i + 2), 16));
}

// The colour under the scene's light: a share of it, each channel within a small margin.
function lit([r, g, b], [cr, cg, cb]) {
  const k = (r + g + b) / Math.max(1, cr + cg + cb);
  return k > 0.55 && k < 1.15 && Math.abs(r - cr * k) < 14 && Math.abs(g - cg * k) < 14 && Math.abs(b - cb * k) < 14;
}

async function main() {
  const run = cases[caseName];
  if (!run) {
    console.error(`unknown case ${caseName}; cases: ${Object.keys(cases).join(', ')}`);
    process.exit(2);
  }
  const server = await serve();
  const {browser, close} = await launch();
  let code = 0;
  try {
    const {page, errors} = await phonePage(browser);
    await run({page, errors}, server.url);
    console.log(`PASS ${caseName}`);
  } catch (e) {
    console.log(`FAIL ${caseName}: ${e instanceof Failure ? e.message : e.stack}`);
    code = 1;
  } finally {
    await close();
    server.stop();
  }
  process.exit(code);
}

main();
