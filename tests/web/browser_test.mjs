// The browser build in a real browser: Playwright drives Debian's chromium (headless, WebGL
// on SwiftShader) against the page that tools/web/serve.mjs serves from the build, as ./web
// does. The game's own trace (?trace=1: the lines of --trace, on the console) tells what it
// did; pixels of screenshots tell what it drew.
//
//   node --test tests/web/browser_test.mjs      (after tools/web/build.sh)
//
// LL_WEB_SITE names another built site (default build-web/game/site), LL_CHROMIUM another
// browser (default: chromium on PATH). The holds are measured on the game's clock, as a
// player's are (a slow machine draws fewer frames, and the game slows down after a stall):
// on level 1 a charge of 0.75 to 1.0 s reaches the first point and 0.9 to 1.15 s the second
// (the goal); on level 2 the first point needs 1.0 to 1.25 s, which on level 1 overshoots;
// the first point of an infinite run seeded with 1 needs 0.8 to 1.0 s. A release is seen at
// the next frame, up to four steps (1/15 s) after it is due: each hold below aims that much
// past the start of its range.

import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, '../..');
const site = resolve(process.env.LL_WEB_SITE || join(root, 'build-web/game/site'));

const kDesign = { width: 640, height: 960 };          // design units
const kBasic = { x: 345, y: 529 };                    // the title's buttons, design units
const kPlayArea = { x: 320, y: 300 };                 // a press there charges the leap
const kGear = { x: 584, y: 904 };                     // opens the options; in them:
const kFeedback = { x: 520, y: 570 };                 //   the feedback page (a link)
const kShare = { x: 520, y: 490 };                    //   sharing the game
// On a portrait phone the game fills the screen without bars and lays the title out in the
// part of its design the screen shows: where a 390 x 844 screen draws Infinite, CSS pixels.
const kPhoneInfinite = { x: 210, y: 444 };
const kHold = { level1First: 830, level1Second: 980, level2First: 1080, infiniteFirst: 860 };  // ms
const kWait = 30000;                                   // ms: the longest any step may take

let server;
let base;
let browser;

function findChromium() {
  if (process.env.LL_CHROMIUM) return process.env.LL_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch { /* next */ }
  }
  throw new Error('no chromium on PATH (set LL_CHROMIUM)');
}

before(async () => {
  assert.ok(existsSync(join(site, 'lattice-leap.wasm')), `no built page in ${site}: run tools/web/build.sh`);
  server = spawn(process.execPath, [join(root, 'tools/web/serve.mjs'), site, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  base = await new Promise((done, fail) => {
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const m = /serving (http:\/\/\S+)/.exec(text);
      if (m) done(m[1]);
    });
    server.on('exit', (code) => fail(new Error('the server stopped: ' + code)));
  });
  browser = await chromium.launch({
    executablePath: findChromium(),
    // Without the network's background traffic (this machine has no network), WebGL on the
    // software rasteriser.
    // Every host but this machine's resolves to nothing, so a link the game opens goes nowhere.
    args: ['--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1',
           '--disable-gpu', '--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--disable-quic',
           '--no-first-run', '--disable-background-networking', '--disable-component-update',
           '--disable-sync'],
  });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.kill('SIGTERM');
});

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

/// A page of the game in a context of its own, with what it said on the console.
class Game {
  static async open(context, query = '?trace=1&seed=1') {
    const game = new Game(context, await context.newPage());
    await game.load(query);
    return game;
  }

  constructor(context, page) {
    this.context = context;
    this.page = page;
    this.lines = [];      // everything on the console, in order
    this.errors = [];     // uncaught page errors
    this.bytes = 0;       // over the wire, headers and (compressed) bodies
    this.requested = [];  // paths asked for
    page.on('console', (m) => this.lines.push(m.text()));
    page.on('pageerror', (e) => this.errors.push(e.message));
    page.on('requestfinished', async (request) => {
      this.requested.push(new URL(request.url()).pathname);
      try {
        const sizes = await request.sizes();
        this.bytes += sizes.responseBodySize + sizes.responseHeadersSize;
      } catch { /* gone with the page */ }
    });
  }

  async load(query) {
    this.mark = this.lines.length;
    await this.page.goto(base + query);
    await this.waitFor(/^lattice-leap: first frame (\d+) ms after navigation/);
  }

  async reload() {
    this.mark = this.lines.length;
    await this.page.reload();
    await this.waitFor(/^lattice-leap: first frame/);
  }

  /// The trace's lines since the last load (or since `from`), without their time.
  trace(from = this.mark) {
    return this.lines.slice(from).filter((l) => /^\d+\.\d{3} /.test(l)).map((l) => l.replace(/^\S+ /, ''));
  }

  /// The same lines with their times on the game's clock.
  timedTrace(from = this.mark) {
    return this.lines.slice(from).filter((l) => /^\d+\.\d{3} /.test(l));
  }

  /// Waits for a console line (since the last load, or since `from`) and returns its match.
  async waitFor(pattern, from = this.mark, timeout = kWait) {
    const end = Date.now() + timeout;
    for (;;) {
      for (let i = from; i < this.lines.length; ++i) {
        const m = pattern.exec(this.lines[i]);
        if (m) return m;
      }
      if (this.errors.length) throw new Error('page error: ' + this.errors.join('; '));
      if (Date.now() > end)
        throw new Error(`no console line ${pattern} within ${timeout} ms; the page said:\n` +
                        this.lines.slice(from).join('\n'));
      await sleep(20);
    }
  }

  /// A design point as page coordinates: the game area is the largest 2:3 rectangle of the
  /// viewport (bars around it) or, on a portrait touch screen, the smallest that covers it.
  at(point, fills = false) {
    const { width, height } = this.page.viewportSize();
    const scale = (fills ? Math.max : Math.min)(width / kDesign.width, height / kDesign.height);
    return { x: width / 2 + (point.x - kDesign.width / 2) * scale,
             y: height / 2 - (point.y - kDesign.height / 2) * scale };
  }

  async click(point) {
    const p = this.at(point);
    await this.page.mouse.click(p.x, p.y);
  }

  /// A press held for `ms` on the game's clock, by the mouse or a finger, at a design point.
  /// The press and the release are the browser's own events on the canvas, sent from within
  /// the page at its animation frames: sent from outside (the debugging protocol), a release
  /// may come a tenth of a second late on a loaded machine, more than a landing allows. The
  /// game sees each at its next frame, so the hold lasts `ms` to `ms` + four steps.
  /// `by` is 'mouse', 'touch' or 'space' (the space bar, which holds the charge as a press).
  async hold(point, ms, by = 'mouse') {
    const p = this.at(point, by === 'touch');
    await this.page.evaluate(({ p, ms, by }) => new Promise((done) => {
      const canvas = document.getElementById('canvas');
      const touch = by === 'touch';
      const send = (type) => {
        if (by === 'space') {
          const key = new KeyboardEvent(type === 'mousedown' ? 'keydown' : 'keyup',
                                        { bubbles: true, cancelable: true, key: ' ', code: 'Space' });
          // The legacy key number, which SDL reads, cannot be given to the constructor.
          for (const name of ['keyCode', 'which']) Object.defineProperty(key, name, { get: () => 32 });
          window.dispatchEvent(key);
        } else if (touch) {
          const finger = new Touch({ identifier: 7, target: canvas, clientX: p.x, clientY: p.y,
                                     pageX: p.x, pageY: p.y, screenX: p.x, screenY: p.y });
          const down = type === 'touchstart';
          canvas.dispatchEvent(new TouchEvent(type, { bubbles: true, cancelable: true,
            touches: down ? [finger] : [], targetTouches: down ? [finger] : [], changedTouches: [finger] }));
        } else {
          canvas.dispatchEvent(new MouseEvent(type, { bubbles: true, cancelable: true, clientX: p.x,
            clientY: p.y, screenX: p.x, screenY: p.y, button: 0, buttons: type === 'mousedown' ? 1 : 0 }));
        }
      };
      requestAnimationFrame(() => {
        send(touch ? 'touchstart' : 'mousedown');
        const pressed = Module._ll_web_clock();
        const wait = () => {
          if (Module._ll_web_clock() - pressed >= ms / 1000) {
            send(touch ? 'touchend' : 'mouseup');
            done();
          } else {
            requestAnimationFrame(wait);
          }
        };
        requestAnimationFrame(wait);
      });
    }), { p, ms, by });
  }

  /// Starts a mode from the title (a design point clicked, or page coordinates tapped) and
  /// waits until its first level has assembled.
  async start(button, tap = false) {
    const from = this.lines.length;
    if (tap) {
      await this.page.touchscreen.tap(button.x, button.y);
    } else {
      await this.click(button);
    }
    await this.waitFor(/ screen play shown$/, from);
    await this.waitFor(/ audio res\/sounds\/spawn\.mp3$/, from);
    await sleep(300);
  }

  /// One leap: a press held for `ms`, then what came of it once the piece came to rest
  /// ('landed' or 'failed'), from the trace.
  async leap(ms, by = 'mouse') {
    const from = this.lines.length;
    await this.hold(kPlayArea, ms, by);
    const m = await this.waitFor(/ (audio res\/sounds\/success\.mp3|store BEST_CH_0 \d+|notify DEAD_LEVEL)$/, from);
    return m[1].startsWith('notify') ? 'failed' : 'landed';
  }

  /// Waits until the data directory's last change is in the browser's storage.
  persisted() { return this.page.evaluate(() => Module.persisted()); }

  /// The colours at design points of what is on the screen, and of a picture file of the
  /// same size (both decoded by the browser).
  async colours(points, picture) {
    const shot = (await this.page.screenshot()).toString('base64');
    const other = picture ? readFileSync(picture).toString('base64') : null;
    const pixels = points.map((p) => this.at(p));
    return this.page.evaluate(async ({ shot, other, pixels }) => {
      const read = async (b64) => {
        const image = new Image();
        image.src = 'data:image/png;base64,' + b64;
        await image.decode();
        const canvas = new OffscreenCanvas(image.width, image.height);
        const g = canvas.getContext('2d');
        g.drawImage(image, 0, 0);
        return pixels.map((p) => Array.from(g.getImageData(Math.floor(p.x), Math.floor(p.y), 1, 1).data.slice(0, 3)));
      };
      return { screen: await read(shot), picture: other ? await read(other) : null };
    }, { shot, other, pixels });
  }
}

const close = (a, b, tolerance = 24) => a.every((v, i) => Math.abs(v - b[i]) <= tolerance);

test('the title is drawn; Basic reveals level 1; held presses leap and land; a reload resumes at the level reached', async () => {
  const context = await browser.newContext({ viewport: { width: 640, height: 960 } });
  const game = await Game.open(context);
  const firstFrame = Number(/first frame (\d+) ms/.exec(game.lines.find((l) => /first frame/.test(l)))[1]);
  await game.page.waitForLoadState('networkidle');
  const firstBytes = game.bytes;

  // The title after its entry animation, as the desktop draws it (docs/menu.png is the
  // OpenGL backend's picture of the same 640 x 960 screen).
  await sleep(2500);
  const grid = [];
  for (let x = 20; x < kDesign.width; x += 40) for (let y = 20; y < kDesign.height; y += 40) grid.push({ x, y });
  const { screen, picture } = await game.colours(grid, join(root, 'docs/menu.png'));
  const differ = grid.filter((_, i) => !close(screen[i], picture[i]));
  assert.ok(differ.length <= grid.length * 0.03,
            `${differ.length} of ${grid.length} points differ from docs/menu.png: ` + JSON.stringify(differ.slice(0, 8)));
  const background = screen[0];
  assert.ok(!close(background, [0, 0, 0], 8), 'the background is drawn, not black');

  // Sound waits for the first press: the browser allows none before.
  const audio = () => game.page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
  assert.equal(await audio(), 'suspended');

  // Basic: the play screen comes, level 1 assembles.
  await game.start(kBasic);
  assert.equal(await audio(), 'running');
  assert.deepEqual(game.trace().filter((l) => /LAST_PLAY|START_GAME/.test(l)), ['store LAST_PLAY 1', 'notify START_GAME']);
  assert.equal(await game.leap(kHold.level1First), 'landed', game.trace().join('\n'));
  await sleep(600);
  const from = game.lines.length;
  assert.equal(await game.leap(kHold.level1Second), 'landed', game.trace().join('\n'));
  await game.waitFor(/ store LEVEL_1 1$/, from);
  await game.waitFor(/ notify UPDATE_LEVEL 2$/, from);
  assert.equal(await game.persisted(), 'kept');

  // Again from the title: the run resumes at level 2, where the long charge lands (held
  // by the space bar this time).
  await game.reload();
  await sleep(2000);
  await game.start(kBasic);
  assert.equal(await game.leap(kHold.level2First, 'space'), 'landed', game.trace().join('\n'));

  // Escape is the phone's back key: during a run it opens the options, and closes them.
  let mark = game.lines.length;
  await game.page.keyboard.press('Escape');
  await game.waitFor(/ screen option shown$/, mark);
  mark = game.lines.length;
  await game.page.keyboard.press('Escape');
  await game.waitFor(/ screen option removed$/, mark);

  assert.ok(!game.requested.some((p) => p.endsWith('NanumGothic.ttf')), 'an English page fetches no Korean font');
  assert.deepEqual(game.errors, []);
  console.log(`first frame: ${firstFrame} ms after navigation; the first load: ${(firstBytes / 1e6).toFixed(2)} MB over the wire`);
  await context.close();
});

test('a phone (390 x 844, touch) plays infinite with taps and held touches', async () => {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
                                              isMobile: true, hasTouch: true });
  const game = await Game.open(context);
  // The canvas covers the viewport at the device's pixels.
  const canvas = await game.page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return { w: c.width, h: c.height, cssW: r.width, cssH: r.height, scrollable: document.documentElement.scrollHeight > innerHeight };
  });
  assert.deepEqual(canvas, { w: 1170, h: 2532, cssW: 390, cssH: 844, scrollable: false });
  await sleep(2500);
  await game.start(kPhoneInfinite, true);
  assert.ok(game.trace().includes('store LAST_PLAY 2'));
  assert.equal(await game.leap(kHold.infiniteFirst, 'touch'), 'landed', game.timedTrace().join('\n'));
  await game.waitFor(/ notify UPDATE_BESTSCORE 1$/);

  // The tab hidden and shown again: the trip to the background and back, at once.
  const visible = (shown) => game.page.evaluate((shown) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => !shown });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (shown ? 'visible' : 'hidden') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, shown);
  let from = game.lines.length;
  await visible(false);
  await game.waitFor(/ app background$/, from);
  from = game.lines.length;
  await visible(true);
  await game.waitFor(/ app foreground$/, from);
  assert.deepEqual(game.errors, []);
  await context.close();
});

test('the page installs (manifest, service worker) and plays offline', async () => {
  const context = await browser.newContext({ viewport: { width: 640, height: 960 } });
  const game = await Game.open(context);
  const manifest = await (await game.page.request.get(base + 'manifest.webmanifest')).json();
  assert.equal(manifest.name, 'Lattice Leap');
  assert.equal(manifest.display, 'fullscreen');
  assert.equal(manifest.orientation, 'portrait');
  assert.ok(manifest.icons.length > 0);
  await game.page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    while (!navigator.serviceWorker.controller) await new Promise((r) => setTimeout(r, 50));
  });
  assert.ok(manifest.icons.some((i) => i.sizes === '192x192') && manifest.icons.some((i) => i.sizes === '512x512'));
  // The canvas follows the window: a wide one now, with its device pixels.
  await game.page.setViewportSize({ width: 1280, height: 720 });
  await game.page.waitForFunction(() => document.getElementById('canvas').width === 1280 &&
                                         document.getElementById('canvas').height === 720);
  await context.setOffline(true);
  await game.reload();
  await sleep(2000);
  await game.start(kBasic);
  assert.deepEqual(game.errors, []);
  await context.close();
});

test('a lost WebGL context is told as such, and the page starts again once', async () => {
  const context = await browser.newContext({ viewport: { width: 640, height: 960 } });
  const game = await Game.open(context);
  const from = game.lines.length;
  await game.page.evaluate(() => {
    const gl = document.getElementById('canvas').getContext('webgl');
    gl.getExtension('WEBGL_lose_context').loseContext();
  });
  await game.waitFor(/^lattice-leap: webglcontextlost: .*starting the page again/, from);
  await game.waitFor(/^lattice-leap: first frame/, from);
  assert.ok(!game.lines.slice(from).some((l) => /abort|RuntimeError/i.test(l)), game.lines.slice(from).join('\n'));
  assert.deepEqual(game.errors, []);
  await context.close();
});

test('figures: presents per second while the gauge moves, against an empty page', async () => {
  const context = await browser.newContext({ viewport: { width: 640, height: 960 } });
  const empty = await context.newPage();
  await empty.goto(base + 'manifest.webmanifest');
  const rafRate = await empty.evaluate(() => new Promise((done) => {
    let frames = 0;
    const start = performance.now();
    const tick = (now) => { ++frames; if (now - start < 2000) requestAnimationFrame(tick); else done(frames / ((now - start) / 1000)); };
    requestAnimationFrame(tick);
  }));
  await empty.close();
  const game = await Game.open(context);
  await sleep(2000);
  await game.start(kBasic);
  const p = game.at(kPlayArea);
  await game.page.mouse.move(p.x, p.y);
  await game.page.mouse.down();
  await sleep(200);
  const before = await game.page.evaluate(() => [Module._ll_web_presents(), performance.now()]);
  await sleep(2000);
  const afterward = await game.page.evaluate(() => [Module._ll_web_presents(), performance.now()]);
  await game.page.mouse.up();
  const presents = (afterward[0] - before[0]) / ((afterward[1] - before[1]) / 1000);
  console.log(`presents while the gauge moves: ${presents.toFixed(1)} a second; an empty page's animation frames: ${rafRate.toFixed(1)} a second`);
  assert.ok(presents > 0);
  await context.close();
});

test('a browser that refuses its storage leaves the game playing, with one line', async () => {
  const context = await browser.newContext({ viewport: { width: 640, height: 960 } });
  await context.addInitScript(() => {
    indexedDB.open = () => { throw new DOMException('refused for this test', 'SecurityError'); };
  });
  const game = await Game.open(context);
  const said = game.lines.filter((l) => /^lattice-leap: the browser refused its storage/.test(l));
  assert.equal(said.length, 1, game.lines.join('\n'));
  await sleep(2000);
  await game.start(kBasic);
  assert.equal(await game.leap(kHold.level1First), 'landed', game.trace().join('\n'));
  assert.equal(await game.persisted(), 'memory');
  assert.deepEqual(game.errors, []);
  await context.close();
});

test('a Korean browser gets the Korean texts, with the Korean font fetched for them', async () => {
  const context = await browser.newContext({ viewport: { width: 640, height: 960 }, locale: 'ko-KR' });
  // A flag of the address that does not read is said and dropped; the game keeps its data.
  const game = await Game.open(context, '?seed=abc');
  assert.equal(game.lines.filter((l) => /^lattice-leap: .*seed.*; starting without the address's flags$/.test(l)).length, 1,
               game.lines.join('\n'));
  assert.ok((await game.page.evaluate(() => Module.FS.readdir('/data/'))).includes('UserDefaults.sqlite'));
  assert.ok(game.requested.some((p) => p.endsWith('/fonts/NanumGothic.ttf')), game.requested.join(' '));
  assert.ok(!game.lines.some((l) => /Korean font/.test(l)), game.lines.join('\n'));
  await sleep(2500);
  // The title's two labels are drawn in their places (Hangul, in the Korean face).
  const labels = [];
  for (let x = 300; x <= 390; x += 3) labels.push({ x, y: 529 }, { x, y: 379 });
  const { screen } = await game.colours([{ x: 20, y: 20 }, ...labels]);
  assert.ok(labels.some((_, i) => !close(screen[i + 1], screen[0])), JSON.stringify(screen));
  assert.deepEqual(game.errors, []);
  await context.close();
});

test('a link opens in a new tab of the browser', async () => {
  const context = await browser.newContext({ viewport: { width: 640, height: 960 } });
  // Nothing leaves the machine: the new tab's request for the outside address is refused
  // here, and noted.
  const refused = [];
  await context.route((url) => !url.href.startsWith(base), (route) => {
    refused.push(route.request().url());
    return route.abort();
  });
  const game = await Game.open(context);
  await sleep(2500);
  let from = game.lines.length;
  await game.click(kGear);
  await game.waitFor(/ screen option shown$/, from);
  await sleep(1200);                      // the options slide in
  from = game.lines.length;
  const tab = context.waitForEvent('page');
  await game.click(kFeedback);
  const url = (await game.waitFor(/ service openURL (\S+)$/, from))[1];
  await tab;
  const end = Date.now() + kWait;
  while (!refused.includes(url) && Date.now() < end) await sleep(20);
  assert.ok(refused.includes(url), `the tab asked for ${JSON.stringify(refused)}, not ${url}`);
  assert.ok(!game.lines.slice(from).some((l) => /LinkNotice|cannot open/i.test(l)));
  assert.deepEqual(game.errors, []);
  await context.close();
});

test('sharing puts the text on the clipboard where the browser has no share sheet', async () => {
  const context = await browser.newContext({ viewport: { width: 640, height: 960 },
                                             permissions: ['clipboard-read', 'clipboard-write'] });
  const game = await Game.open(context);
  const hasShareSheet = await game.page.evaluate(() => !!navigator.share);
  console.log(`sharing goes to ${hasShareSheet ? "the browser's share sheet" : 'the clipboard'}`);
  await sleep(2500);
  let from = game.lines.length;
  await game.click(kGear);
  await game.waitFor(/ screen option shown$/, from);
  await sleep(1200);
  from = game.lines.length;
  await game.click(kShare);
  const shared = (await game.waitFor(/ service share (.+)$/, from))[1];
  if (!hasShareSheet) {
    const end = Date.now() + kWait;
    let copied = '';
    while (Date.now() < end) {
      copied = await game.page.evaluate(() => navigator.clipboard.readText());
      if (copied) break;
      await sleep(50);
    }
    // The trace writes a line break as "\n".
    assert.equal(copied.replace(/\n/g, '\\n'), shared);
  }
  assert.ok(!game.lines.slice(from).some((l) => /clipboard:/.test(l)), game.lines.slice(from).join('\n'));
  assert.deepEqual(game.errors, []);
  await context.close();
});
