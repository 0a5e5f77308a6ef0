// The browser build in a real browser: Debian's chromium, headless, WebGL 2 on SwiftShader, driven
// over the DevTools protocol by puppeteer-core. Usage (scripts/test-web runs it):
//   node test-web.js DIST_DIR SCREENSHOT_DIR NATIVE_BINARY
// Every check waits on what it looks for (a probe of the game's state, a line on the console),
// with a generous bound, never on a fixed time. Prints one line a check, the figures as
// `name: value`, and closes with `web: N passed, N failed`.
'use strict';
const { spawn, spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');

const [dist, shots, nativeBinary] = process.argv.slice(2);
fs.mkdirSync(shots, { recursive: true });
const kBound = 120000;       // the most any one thing may take to happen (a loaded 2-core machine)
const kBotBound = 900000;    // three attempts of the bot on the software rasteriser
const kSeed = 7;
const results = [];
const figures = [];

function log(text) { process.stdout.write(text + '\n'); }

// --- the server -------------------------------------------------------------------------------
function startServer() {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(__dirname, 'serve.py'), dist, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
    server.on('error', reject);
    server.stdout.once('data', (data) => {
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(String(data));
      if (!m) reject(new Error('the server said: ' + data)); else resolve({ server, base: m[0] });
    });
  });
}

// --- pages ------------------------------------------------------------------------------------
async function openPage(context, url, { phone = false, width = 1280, height = 800, refuseStorage = false,
                                       language = null } = {}) {
  const page = await context.newPage();
  const page_ = { page, errors: [], console: [] };
  page.on('console', (message) => {
    const text = message.text();
    page_.console.push(text);
    if (message.type() === 'error') page_.errors.push(text);
  });
  page.on('pageerror', (error) => page_.errors.push(String(error)));
  await page.setViewport(phone ? { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true }
                               : { width, height, deviceScaleFactor: 1 });
  await page.evaluateOnNewDocument((refuse, language) => {
    // The browser's language, as a phone set to it reports it.
    if (language) Object.defineProperty(navigator, 'language', { get: () => language });
    // Vibration as a phone has it, counted.
    window.spinwardVibrations = [];
    navigator.vibrate = (pattern) => { window.spinwardVibrations.push(pattern); return true; };
    if (refuse) {
      Object.defineProperty(window, 'indexedDB', { get() { throw new DOMException('storage refused', 'SecurityError'); } });
    }
  }, refuseStorage, language);
  await page.goto(url, { waitUntil: 'load', timeout: kBound });
  return page_;
}

const probe = (p) => p.page.evaluate(() => JSON.parse(Module.ccall('spinward_probe', 'string', [], [])));
async function waitProbe(p, what, test, bound = kBound) {
  await p.page.waitForFunction(`window.spinwardFirstFrameMs !== undefined`, { timeout: bound, polling: 100 });
  const started = Date.now();
  for (;;) {
    const state = await probe(p);
    if (test(state)) return state;
    if (Date.now() - started > bound) throw new Error('waited in vain for ' + what + ': ' + JSON.stringify(state));
    await p.page.waitForFunction('true', { polling: 'raf' });  // the next animation frame
  }
}
async function control(p, name, bound = kBound) {
  const handle = await p.page.waitForFunction(
    (n) => { const at = Module.ccall('spinward_control', 'string', ['string'], [n]); return at || false; },
    { timeout: bound, polling: 100 }, name).catch(async () => {
    throw new Error(`"${name}" never came into view: ${JSON.stringify(await probe(p))}`);
  });
  const [x, y] = (await handle.jsonValue()).split(',').map(Number);
  return { x, y };
}
async function press(p, at, phone) {
  if (phone) await p.page.touchscreen.touchStart(at.x, at.y); else { await p.page.mouse.move(at.x, at.y); await p.page.mouse.down(); }
}
async function release(p, at, phone) {
  if (phone) await p.page.touchscreen.touchEnd(); else await p.page.mouse.up();
}
async function tap(p, name, phone) {
  const at = await control(p, name);
  await press(p, at, phone);
  await p.page.waitForFunction('true', { polling: 'raf' });
  await p.page.waitForFunction('true', { polling: 'raf' });
  await release(p, at, phone);
  return at;
}
// Waits for a write-back that began after `since` was read and after every one asked for so far
// (one finished while a newer one waits holds the older progress only).
async function waitPersisted(p, since) {
  await p.page.waitForFunction((n) => window.spinwardPersisted > n && window.spinwardPersisted === window.spinwardPersistAsked,
    { timeout: kBound, polling: 100 }, since)
    .catch(() => { throw new Error('the progress was never written back to the browser storage'); });
}

async function check(name, body) {
  // SPINWARD_WEB_ONLY=word runs only the checks whose name has it (while working on one).
  if (process.env.SPINWARD_WEB_ONLY && !name.includes(process.env.SPINWARD_WEB_ONLY)) return;
  try {
    const detail = await body();
    results.push(true);
    log(`ok   ${name}${detail ? ' (' + detail + ')' : ''}`);
  } catch (error) {
    results.push(false);
    log(`FAIL ${name}: ${error && error.message || error}`);
  }
}

// The start press also starts the first cut: held through level 1, the cutter cuts rings (the
// score rises) and then breaks at the first wider pipe, and the game-over screen comes.
async function holdThroughARun(p, phone) {
  const at = await control(p, 'Start Button');
  await press(p, at, phone);
  const cutting = await waitProbe(p, 'a run that cuts rings', (s) => s.state === 2 && s.score > 0);
  const over = await waitProbe(p, 'the game-over screen', (s) => s.state === 3);
  await release(p, at, phone);
  return { cutting, over };
}

function gzipBytes(file) { return zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length; }

// The same attempts natively, offscreen (fixed frames, the same seed): the bot's closing line, on
// standard error, has their frame times.
function nativeRun() {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'spinward-native-'));
  try {
    const run = spawnSync(nativeBinary, ['--offscreen', '--autoplay', '3', '--seed', String(kSeed), '--data-dir', data],
                          { env: { ...process.env, SDL_AUDIODRIVER: 'dummy' }, encoding: 'utf8', timeout: kBotBound });
    return String(run.stdout || '') + String(run.stderr || '');
  } finally {
    fs.rmSync(data, { recursive: true, force: true });
  }
}
// The bot's closing line: frame intervals (start to start) and each frame's own work (its step:
// update and render, timed inside the program: performance.now() in the page).
function frameLine(text) {
  const m = /frame ms median ([\d.]+), p99 ([\d.]+)/.exec(text);
  const w = /work ms median ([\d.]+), p99 ([\d.]+)/.exec(text);
  return m && w ? { median: Number(m[1]), p99: Number(m[2]), workMedian: Number(w[1]), workP99: Number(w[2]) } : null;
}

async function main() {
  const { server, base } = await startServer();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'spinward-chromium-'));
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic',
                '--autoplay-policy=user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, args,
                                           userDataDir: profile, protocolTimeout: kBotBound });
  try {
    let firstFrameMs = null;
    // The desktop viewport: the menu, the switches, a run with vibration off.
    const desktop = await browser.createBrowserContext();
    let d = null;
    await check('desktop 1280x800: the page reaches the menu with no console error', async () => {
      d = await openPage(desktop, base);
      await waitProbe(d, 'the menu', (s) => s.state === 0);
      await control(d, 'Start Button');
      firstFrameMs = await d.page.evaluate(() => window.spinwardFirstFrameMs);
      if (d.errors.length) throw new Error('console errors: ' + d.errors.join(' | '));
    });
    await check('desktop 1280x800: the menu lays out with every control reachable', async () => {
      for (const name of ['Start Button', 'Settings Button', 'Rings Button', 'Pipes Button']) {
        const at = await control(d, name);
        if (!(at.x > 0 && at.x < 1280 && at.y > 0 && at.y < 800)) throw new Error(`${name} at ${at.x},${at.y}`);
      }
      await d.page.screenshot({ path: path.join(shots, 'web-desktop.png') });
    });
    await check('a hidden tab pauses the game and writes the progress back; shown again, it goes on', async () => {
      const n = await d.page.evaluate(() => window.spinwardPersisted || 0);
      const setHidden = (hidden) => d.page.evaluate((h) => {
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
        document.dispatchEvent(new Event('visibilitychange'));
      }, hidden);
      await setHidden(true);
      const paused = await waitProbe(d, 'the pause', (s) => s.paused);
      await waitPersisted(d, n);
      // Frames still come (the browser's), but the game does not step.
      for (let i = 0; i < 10; ++i) await d.page.waitForFunction('true', { polling: 'raf' });
      const still = await probe(d);
      if (still.frames > paused.frames + 1) throw new Error(`${still.frames - paused.frames} frames stepped while hidden`);
      await setHidden(false);
      await waitProbe(d, 'the game stepping again', (s) => !s.paused && s.frames > still.frames);
      // The pause layer takes the next press (it is no cut); then the menu is back, no run begun.
      await d.page.mouse.click(640, 400);
      await control(d, 'Settings Button');
      const after = await probe(d);
      if (after.state !== 0) throw new Error('the press that ended the pause started a run');
    });
    await check('the sound and vibration switches store and apply their values', async () => {
      await tap(d, 'Settings Button', false);
      const before = await probe(d);
      let n = await d.page.evaluate(() => window.spinwardPersisted || 0);
      await tap(d, 'Sound Switch', false);
      const off = await waitProbe(d, 'sound off', (s) => s.stored.sound_switch === 0);
      if (!(off.soundDb < before.soundDb - 20)) throw new Error(`the sound level stayed at ${off.soundDb} dB`);
      await waitPersisted(d, n);
      await tap(d, 'Sound Switch', false);
      const on = await waitProbe(d, 'sound on', (s) => s.stored.sound_switch === 1);
      if (on.soundDb !== before.soundDb) throw new Error(`the sound came back at ${on.soundDb} dB`);
      await tap(d, 'Vibration Switch', false);
      await waitProbe(d, 'vibration off', (s) => s.stored.vibrate_switch === 0);
      await tap(d, 'Close Settings Button', false);
      await d.page.evaluate(() => { window.spinwardVibrations = []; });
      await holdThroughARun(d, false);
      const calls = await d.page.evaluate(() => window.spinwardVibrations.length);
      if (calls !== 0) throw new Error(`vibration switched off, yet navigator.vibrate was called ${calls} times`);
      return 'sound ' + before.soundDb + ' dB / ' + off.soundDb + ' dB; no vibration when off';
    });
    if (d) await d.page.close();

    // A phone whose browser speaks Chinese: the game does too, until the player chooses English.
    await check('Chinese: a browser set to zh-CN gets the menu in Chinese; LANGUAGE switches to English, kept over a reload', async () => {
      const zh = await openPage(await browser.createBrowserContext(), base, { phone: true, language: 'zh-CN' });
      await waitProbe(zh, 'the menu in Chinese', (s) => s.state === 0 && s.language === 'zh-Hans');
      await control(zh, 'Start Button');
      for (let i = 0; i < 30; ++i) await zh.page.waitForFunction('true', { polling: 'raf' });
      await zh.page.screenshot({ path: path.join(shots, 'web-zh-menu.png') });
      const n = await zh.page.evaluate(() => window.spinwardPersisted || 0);
      await tap(zh, 'Settings Button', true);
      await tap(zh, 'Language Button', true);
      await waitProbe(zh, 'English', (s) => s.language === 'en');
      await waitPersisted(zh, n);
      await zh.page.reload({ waitUntil: 'load', timeout: kBound });
      await waitProbe(zh, 'the menu in English after the reload', (s) => s.state === 0 && s.language === 'en');
      if (zh.errors.length) throw new Error('console errors: ' + zh.errors.join(' | '));
      await zh.page.close();
    });

    // A reload that comes while a write-back is still under way: the page goes away before that one
    // ends, so the progress saved after it began must reach the storage by another write.
    await check('a reload during a write-back under way keeps the progress saved after it began', async () => {
      const context = await browser.createBrowserContext();
      const r = await openPage(context, base, { width: 540, height: 960 });
      const before = await waitProbe(r, 'the menu', (s) => s.state === 0 && s.stored.sound_switch !== 0);
      await tap(r, 'Settings Button', false);
      // The next write-back is held open: its look at what the storage holds never answers.
      await r.page.evaluate(() => {
        const idbfs = Module.FS.filesystems.IDBFS;
        const real = idbfs.getRemoteSet;
        idbfs.getRemoteSet = function (...args) {
          idbfs.getRemoteSet = real;
          window.spinwardHeldWriteBack = true;
        };
      });
      await tap(r, 'Sound Switch', false);
      await waitProbe(r, 'sound off', (s) => s.stored.sound_switch === 0);
      await r.page.waitForFunction('window.spinwardHeldWriteBack === true', { timeout: kBound, polling: 100 })
        .catch(() => { throw new Error('the switch asked for no write-back'); });
      await r.page.reload({ waitUntil: 'load', timeout: kBound });
      const after = await waitProbe(r, 'the menu after the reload', (s) => s.state === 0);
      await context.close();
      if (after.stored.sound_switch !== 0) {
        throw new Error(`the sound switch came back ${after.stored.sound_switch} (was ${before.stored.sound_switch}, switched to 0)`);
      }
    });

    // The phone: touch, a run that cuts and breaks, vibration, a reload that keeps the progress.
    const phone = await browser.createBrowserContext();
    let p = null;
    await check('phone 390x844 @3x touch: the menu lays out with every control reachable', async () => {
      p = await openPage(phone, base, { phone: true });
      await waitProbe(p, 'the menu', (s) => s.state === 0);
      for (const name of ['Start Button', 'Settings Button', 'Rings Button', 'Pipes Button']) {
        const at = await control(p, name);
        if (!(at.x > 0 && at.x < 390 && at.y > 0 && at.y < 844)) throw new Error(`${name} at ${at.x},${at.y}`);
      }
      const size = await p.page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
      if (size[0] !== 780 || size[1] !== 1688) throw new Error('canvas ' + size + ', not 2x the viewport (the ratio cap)');
      await p.page.screenshot({ path: path.join(shots, 'web-phone.png') });
      if (p.errors.length) throw new Error('console errors: ' + p.errors.join(' | '));
      return 'canvas ' + size.join('x');
    });
    let stored = null;
    await check('phone: a touch starts a run that cuts rings; held on, it breaks and the game-over screen comes', async () => {
      // Level 1 has no obstacles, and its track may lay no wider pipe after the clear start: a held
      // run that wins is played again after a reload, where the next level's obstacles break it.
      let run = null;
      for (let attempt = 1; ; ++attempt) {
        const level = (await probe(p)).level;
        const n = await p.page.evaluate(() => window.spinwardPersisted || 0);
        run = await holdThroughARun(p, true);
        await waitPersisted(p, n);
        if ((await probe(p)).level === level) break;
        if (attempt === 3) throw new Error('three held runs in a row were won, none broke');
        await p.page.reload({ waitUntil: 'load' });
        await waitProbe(p, 'the menu after the reload', (s) => s.state === 0);
      }
      const { cutting, over } = run;
      stored = (await probe(p)).stored;
      // The game-over screen comes after the break's moment and grows into place: the picture
      // waits for its revive control and a second of frames more.
      await control(p, 'Revive Button');
      const shown = (await probe(p)).frames;
      await waitProbe(p, 'the game-over screen in place', (s) => s.frames >= shown + 60);
      await p.page.screenshot({ path: path.join(shots, 'web-phone-game-over.png') });
      const vibrations = await p.page.evaluate(() => window.spinwardVibrations.length);
      if (vibrations < 1) throw new Error('the break did not vibrate (vibration on)');
      return `score ${cutting.score} while cutting, ${over.score} at the end; ${vibrations} vibration(s)`;
    });
    await check('phone: a reload keeps the progress', async () => {
      if (!stored) throw new Error('no run to keep');
      await p.page.reload({ waitUntil: 'load' });
      const after = await waitProbe(p, 'the menu after the reload', (s) => s.state === 0);
      for (const key of Object.keys(stored)) {
        if (after.stored[key] !== stored[key]) throw new Error(`${key} was ${stored[key]}, is ${after.stored[key]}`);
      }
      if (!(stored.bestScore > 0)) throw new Error('no best score was stored');
      return 'kept ' + JSON.stringify(after.stored);
    });
    await check('phone: after the first visit the game starts and plays offline', async () => {
      await p.page.waitForFunction('navigator.serviceWorker && navigator.serviceWorker.controller !== null',
                                   { timeout: kBound, polling: 200 })
        .catch(() => { throw new Error('no service worker took the page'); });
      await p.page.setOfflineMode(true);
      await p.page.reload({ waitUntil: 'load' });
      await waitProbe(p, 'the menu, offline', (s) => s.state === 0);
      await control(p, 'Start Button');
      await p.page.setOfflineMode(false);
    });
    if (p) await p.page.close();

    await check('inside an iframe of another page the game plays', async () => {
      const context = await browser.createBrowserContext();
      const host = await context.newPage();
      await host.setViewport({ width: 800, height: 900 });
      await host.goto(base + 'manifest.webmanifest');  // any page of the same server
      await host.setContent(`<iframe src="${base}" style="width:400px;height:700px;border:0"></iframe>`);
      const frame = await (await host.waitForSelector('iframe')).contentFrame();
      await frame.waitForFunction('window.spinwardFirstFrameMs !== undefined', { timeout: kBound, polling: 100 });
      await frame.waitForFunction(() => JSON.parse(Module.ccall('spinward_probe', 'string', [], [])).state === 0,
                                  { timeout: kBound, polling: 100 });
      await context.close();
    });

    await check('storage refused: the page says so once and still plays', async () => {
      const context = await browser.createBrowserContext();
      const r = await openPage(context, base, { refuseStorage: true, width: 540, height: 960 });
      await waitProbe(r, 'the menu', (s) => s.state === 0);
      const notice = await r.page.evaluate(() => document.getElementById('notice').textContent);
      if (!/storage/.test(notice)) throw new Error('no notice on screen: "' + notice + '"');
      await holdThroughARun(r, false);
      await context.close();
    });

    // The bot, three attempts, at the native run's size.
    let web = null;
    // Its frames come at the browser's animation frames, as a player's do: a frame that takes
    // longer than the display's period waits for the next one, so the browser's intervals are whole
    // periods (16.7 ms, 33.3 ms...), where offscreen frames take what they cost. What a frame costs
    // in the page is its work time, compared with the native run's work time for the same frames.
    await check(`?autoplay=3&seed=${kSeed}: the bot wins at least two`, async () => {
      const context = await browser.createBrowserContext();
      const b = await openPage(context, `${base}?autoplay=3&seed=${kSeed}`, { width: 540, height: 960 });
      await b.page.waitForFunction('window.spinwardResult !== undefined', { timeout: kBotBound, polling: 500 });
      const result = await b.page.evaluate(() => window.spinwardResult);
      const lines = await b.page.evaluate(() => window.spinwardAttempts.length);
      web = frameLine(b.console.join('\n'));
      await context.close();
      if (lines !== 3) throw new Error(`${lines} attempt lines`);
      if (!(result.wins >= 2)) throw new Error(`${result.wins} of ${result.attempts} won`);
      return `${result.wins} of ${result.attempts} won`;
    });

    const files = fs.readdirSync(dist).filter((f) => fs.statSync(path.join(dist, f)).isFile());
    figures.push(['web_download_bytes', files.reduce((sum, f) => sum + gzipBytes(path.join(dist, f)), 0)]);
    figures.push(['web_wasm_bytes', fs.statSync(path.join(dist, 'spinward.wasm')).size]);
    figures.push(['web_data_bytes', fs.statSync(path.join(dist, 'spinward.data')).size]);
    figures.push(['web_first_frame_ms', firstFrameMs === null ? -1 : Math.round(firstFrameMs)]);
    if (web) {
      figures.push(['web_frame_ms_p50', web.median]);
      figures.push(['web_frame_ms_p99', web.p99]);
      figures.push(['web_frame_work_ms_p50', web.workMedian]);
      figures.push(['web_frame_work_ms_p99', web.workP99]);
      const native = nativeBinary && fs.existsSync(nativeBinary) ? frameLine(nativeRun()) : null;
      if (native) {
        figures.push(['native_frame_ms_p50', native.median]);
        figures.push(['native_frame_work_ms_p50', native.workMedian]);
        figures.push(['native_frame_work_ms_p99', native.workP99]);
        // The paced interval over an unpaced frame: bounded below by the display's period.
        figures.push(['web_frame_ratio_vs_native', (web.median / native.median).toFixed(2)]);
        figures.push(['web_work_ratio_vs_native', (web.workMedian / native.workMedian).toFixed(2)]);
      }
    }
  } finally {
    await browser.close();
    server.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  for (const [name, value] of figures) log(`${name}: ${value}`);
  const passed = results.filter(Boolean).length;
  log(`web: ${passed} passed, ${results.length - passed} failed`);
  process.exitCode = passed === results.length ? 0 : 1;
}

main().catch((error) => {
  log('web: the run stopped: ' + (error && error.stack || error));
  log(`web: ${results.filter(Boolean).length} passed, ${results.filter((r) => !r).length + 1} failed`);
  process.exitCode = 1;
});
