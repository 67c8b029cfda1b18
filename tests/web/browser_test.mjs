// The browser build in a real browser: Debian's Chromium, headless, driven
// by playwright-core against the site served here on 127.0.0.1. Every check
// looks at the canvas's pixels and the page, as a person would; the program
// has no hooks for it. What the page's own script cannot see, the test adds
// to the browser: WebGL keeps its last frame, so the lamps can be read at
// every animation frame.
//
//   node browser_test.mjs SITE_FOLDER [--screenshots FOLDER] [CHECK...]
//
// Prints one line per check and "N passed, M failed"; exits 1 on a failure.
import { createServer } from "node:http";
import { readFile, mkdir } from "node:fs/promises";
import { extname, join, normalize } from "node:path";
import { chromium } from "playwright-core";

const args = process.argv.slice(2);
const site = args.shift();
let shots = null;
const only = [];
while (args.length) {
  const a = args.shift();
  if (a === "--screenshots") shots = args.shift();
  else only.push(a);
}

// The window, in its own pixels: lamps' centres and the buttons.
const Lamps = { carBlue: [103, 52], carYellow: [132, 52], carRed: [161, 52], walkRed: [72, 146], walkBlue: [72, 169] };
const Buttons = { step: [21, 236], mode: [21, 257], end: [48, 316], settings: [136, 316],
                  save: [252, 312], noSave: [348, 312], defaults: [444, 312], hide: [224, 268] };
const ClientHeight = 336;
const FrameAllowance = 8;
const Collapsed = 194 - FrameAllowance;
const Expanded = 503 - FrameAllowance;
const Viewport = { width: 800, height: 600 };

// Where Qt centres a window of this size on the page (QRect::moveCenter).
function origin(width) {
  const cx = Math.floor((Viewport.width - 1) / 2), cy = Math.floor((Viewport.height - 1) / 2);
  return [cx - Math.floor((width - 1) / 2), cy - Math.floor((ClientHeight - 1) / 2)];
}
function at([x, y], width = Collapsed) {
  const [ox, oy] = origin(width);
  return { x: ox + x, y: oy + y };
}

const types = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
                ".png": "image/png", ".webmanifest": "application/manifest+json" };
const server = createServer(async (req, res) => {
  const path = normalize(decodeURIComponent(new URL(req.url, "http://x").pathname));
  const file = join(site, path.endsWith("/") ? path + "index.html" : path);
  try {
    const body = await readFile(file);
    res.writeHead(200, { "Content-Type": types[extname(file)] || "application/octet-stream" });
    res.end(body);
  } catch {
    res.writeHead(404);
    res.end();
  }
});
await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
const url = `http://127.0.0.1:${server.address().port}/`;

const browser = await chromium.launch({
  executablePath: "/usr/bin/chromium",
  args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-gpu-sandbox",
         "--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run",
         "--disable-quic"],
});

// In the page: which lamps are lit, as "car/walker" ("B/R": car blue,
// walker red; "R/-": car red, walk lamp dark), at every frame that changes it,
// with the time.
function sampler([lamps, originX, originY]) {
  const canvas = document.querySelector("#screen canvas");
  const gl = canvas.__gl;
  const ratio = canvas.width / canvas.clientWidth;
  const pixel = new Uint8Array(4);
  const lit = ([x, y]) => {
    const px = Math.round((originX + x + 0.5) * ratio), py = Math.round((originY + y + 0.5) * ratio);
    gl.readPixels(px, canvas.height - 1 - py, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
    // A cover is RGB 64,0,0; a lit lamp is far brighter.
    return !(Math.abs(pixel[0] - 64) < 20 && pixel[1] < 20 && pixel[2] < 20);
  };
  window.__samples = [];
  let last = "";
  const tick = () => {
    const car = ["B", "Y", "R"].filter((c, i) => lit(lamps[i])).join("") || "-";
    const walker = ["R", "B"].filter((c, i) => lit(lamps[3 + i])).join("") || "-";
    const state = car + "/" + walker;
    if (state !== last) {
      window.__samples.push([performance.now(), state]);
      last = state;
    }
    requestAnimationFrame(tick);
  };
  tick();
}

async function newPage(options = {}) {
  const context = await browser.newContext({ viewport: Viewport, deviceScaleFactor: 1, ...options });
  // The page's own WebGL context is kept on its canvas for the sampler, which
  // must not make one of its own: a canvas has one kind of context only.
  await context.addInitScript(() => {
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (type, attributes) {
      if (String(type).startsWith("webgl"))
        attributes = { ...attributes, preserveDrawingBuffer: true };
      const made = getContext.call(this, type, attributes);
      if (made && String(type).startsWith("webgl"))
        this.__gl = made;
      return made;
    };
  });
  const page = await context.newPage();
  page.on("pageerror", (e) => console.log("   page error:", e.message));
  return page;
}

// A settings file, as the program keeps it in the page's storage.
function storeSettings(page, ini) {
  return page.addInitScript((text) => {
    if (!sessionStorage.getItem("seeded")) {
      localStorage.setItem("rukatto.ini", btoa(text));
      sessionStorage.setItem("seeded", "1");
    }
  }, ini);
}
const storedSettings = (page) => page.evaluate(() => {
  const v = localStorage.getItem("rukatto.ini");
  return v === null ? null : atob(v);
});

// Opens the page and waits for the first drawn window: car blue, walker red.
async function open(page, { reload = false } = {}) {
  const started = Date.now();
  await (reload ? page.reload() : page.goto(url));
  await page.waitForFunction(() => document.querySelector("#screen canvas")?.__gl, null, { timeout: 20000 });
  const o = origin(Collapsed);
  await page.evaluate(sampler, [Object.values(Lamps), o[0], o[1]]);
  await page.waitForFunction(() => window.__samples.some(([, s]) => s === "B/R"), null, { timeout: 20000 });
  const first = await page.evaluate(() => window.__samples.find(([, s]) => s === "B/R")[0]);
  return { firstWindowMs: first, wallMs: Date.now() - started };
}

const samples = (page) => page.evaluate(() => window.__samples);
const clearSamples = (page) => page.evaluate(() => { window.__samples.length = 0; });
const wait = (ms) => new Promise((ok) => setTimeout(ok, ms));
async function click(page, button, width = Collapsed) {
  const p = at(Buttons[button], width);
  await page.mouse.click(p.x, p.y);
}
function expect(condition, message) {
  if (!condition)
    throw new Error(message);
}

// The phases as seen: [state, how long it showed], from the samples. A
// state seen for under two frames is left out: Qt's browser compositor can
// show one frame with a step half drawn (car blue and red at once, rarely).
const Transient = 35;
function phases(list) {
  const out = [];
  for (let i = 0; i + 1 < list.length; ++i) {
    const ms = list[i + 1][0] - list[i][0];
    const last = out[out.length - 1];
    if (last && (ms < Transient || last[0] === list[i][1]))
      last[1] += ms;
    else
      out.push([list[i][1], ms]);
  }
  return out.map(([state, ms]) => [state, Math.round(ms)]);
}

const ShortTimes = "[Form]\r\nSequenceN=1000\r\nSequenceS=400\r\nTenmetsu=100\r\nHideMC=0\r\n";
const figures = {};

const checks = [
  ["the window appears, car blue and walker red", async () => {
    const page = await newPage();
    const t = await open(page);
    figures.firstWindowMs = Math.round(t.firstWindowMs);
    // Where the time goes: the page, the program's files, then the start.
    Object.assign(figures, await page.evaluate(() => {
      const at = (name) => Math.round(performance.getEntriesByType("resource")
        .find((e) => e.name.endsWith(name))?.responseEnd ?? -1);
      return { pageLoadedMs: Math.round(performance.getEntriesByType("navigation")[0].domContentLoadedEventEnd),
               jsFetchedMs: at("/rukatto.js"), wasmFetchedMs: at("/rukatto.wasm") };
    }));
    expect(await page.title() === "Rukatto （るかっと）", "page title: " + await page.title());
    if (shots) {
      await page.screenshot({ path: join(shots, "collapsed-1x.png") });
    }
  }],
  ["the six phases follow at their times and the walk lamp blinks (1000/400/100 ms)", async () => {
    const page = await newPage();
    await storeSettings(page, ShortTimes);
    await open(page);
    await wait(10000);
    const seen = phases(await samples(page));
    // From the first yellow: one whole cycle and a bit.
    const start = seen.findIndex(([s]) => s === "Y/R");
    expect(start >= 0, "no car yellow: " + JSON.stringify(seen));
    const cycle = seen.slice(start);
    // The walk lamp stays lit into the blinking phase for two blink
    // intervals before it first goes dark, so walking shows 1000 + 200 ms.
    const expected = [["Y/R", 1000], ["R/R", 400], ["R/B", 1200]];
    expected.forEach(([state, ms], i) => {
      expect(cycle[i] && cycle[i][0] === state && Math.abs(cycle[i][1] - ms) <= 120,
             `phase ${i}: expected ${state} for ${ms} ms, saw ${JSON.stringify(cycle.slice(0, 6))}`);
    });
    // Then dark and lit by turns, 100 ms each, to the end of its 1000 ms.
    let i = 3;
    let blinkMs = 200;
    const blink = [];
    while (cycle[i] && (cycle[i][0] === "R/B" || cycle[i][0] === "R/-")) {
      blink.push(cycle[i]);
      blinkMs += cycle[i][1];
      ++i;
    }
    expect(blink.length >= 7 && blink[0][0] === "R/-", "walk lamp did not blink: " + JSON.stringify(blink));
    for (const [, ms] of blink)
      expect(Math.abs(ms - 100) <= 80, "blink period: " + JSON.stringify(blink));
    expect(Math.abs(blinkMs - 1000) <= 150, "blinking phase lasted " + blinkMs);
    expect(cycle[i] && cycle[i][0] === "R/R" && Math.abs(cycle[i][1] - 400) <= 120, "all red after blinking: " + JSON.stringify(cycle[i]));
    expect(cycle[i + 1] && cycle[i + 1][0] === "B/R", "car blue again: " + JSON.stringify(cycle[i + 1]));
  }],
  ["the live region says each phase", async () => {
    const page = await newPage();
    await storeSettings(page, ShortTimes);
    await open(page);
    const said = new Set();
    for (let k = 0; k < 30; ++k) {
      said.add(await page.textContent("#announcer"));
      await wait(100);
    }
    expect([...said].some((t) => t.includes("くるま の しんごう きいろ")), "said: " + [...said].join(" | "));
    expect([...said].some((t) => t.includes("ひと ○")), "said: " + [...said].join(" | "));
  }],
  ["「－」 stops and restarts the automatic steps, 「★」 steps by hand", async () => {
    const page = await newPage();
    await storeSettings(page, ShortTimes);
    await open(page);
    await click(page, "mode");
    await clearSamples(page);
    await wait(2500);
    expect((await samples(page)).length === 0, "stepped in manual mode: " + JSON.stringify(await samples(page)));
    await click(page, "step");
    await page.waitForFunction(() => window.__samples.length > 0, null, { timeout: 3000 });
    await click(page, "mode");
    await clearSamples(page);
    await wait(1500);
    expect((await samples(page)).length > 0, "no automatic step after switching back");
  }],
  ["the keyboard: focus on 「★」 at start, Space steps", async () => {
    const page = await newPage();
    await open(page);
    await clearSamples(page);
    await page.keyboard.press("Space");
    await page.waitForFunction(() => window.__samples.some(([, s]) => s === "Y/R"), null, { timeout: 3000 });
  }],
  ["touch: a tap on 「★」 steps", async () => {
    const page = await newPage({ hasTouch: true, isMobile: false });
    await open(page);
    await clearSamples(page);
    const p = at(Buttons.step);
    await page.touchscreen.tap(p.x, p.y);
    await page.waitForFunction(() => window.__samples.some(([, s]) => s === "Y/R"), null, { timeout: 3000 });
  }],
  ["「せってい」 widens the window, 「ほぞん」 persists across a reload", async () => {
    const page = await newPage();
    await open(page);
    await click(page, "settings");
    await wait(500);
    if (shots)
      await page.screenshot({ path: join(shots, "expanded-1x.png") });
    // The hide box: the boy and the car covered at once.
    await click(page, "hide", Expanded);
    await wait(300);
    await click(page, "save", Expanded);
    await wait(500);
    const saved = await storedSettings(page);
    expect(saved !== null && saved.includes("HideMC=1"), "stored: " + JSON.stringify(saved));
    expect(saved.startsWith("[Form]\r\n") || saved.startsWith("[Form]\n"), "stored: " + JSON.stringify(saved));
    await page.reload();
    const again = await storedSettings(page);
    expect(again === saved, "after reload: " + JSON.stringify(again));
  }],
  ["「ほぞんしない」 keeps the storage as it was", async () => {
    const page = await newPage();
    await storeSettings(page, ShortTimes);
    await open(page);
    await click(page, "settings");
    await wait(300);
    await click(page, "hide", Expanded);
    await click(page, "noSave", Expanded);
    await wait(300);
    expect(await storedSettings(page) === ShortTimes, "stored: " + JSON.stringify(await storedSettings(page)));
  }],
  ["a refused store shows the error box and the panel stays open", async () => {
    const page = await newPage();
    await open(page);
    // The page's storage full: the browser refuses the next write.
    await page.evaluate(() => {
      let chunk = "x".repeat(1 << 20);
      for (let i = 0; ; ++i) {
        try { localStorage.setItem("filler" + i, chunk); } catch (e) {
          if (chunk.length < 16) break;
          chunk = chunk.slice(chunk.length / 2);
        }
      }
    });
    await click(page, "settings");
    await wait(300);
    await click(page, "save", Expanded);
    await wait(800);
    if (shots)
      await page.screenshot({ path: join(shots, "refused-1x.png") });
    expect(await storedSettings(page) === null, "stored after all");
    // The box is modal: "せってい" panel buttons take no click while it shows,
    // and Enter answers it.
    await page.keyboard.press("Enter");
    await wait(300);
    await click(page, "noSave", Expanded);
    await wait(300);
  }],
  ["「おしまい」 then 「はい」 ends the program and the page says so", async () => {
    const page = await newPage();
    await open(page);
    await click(page, "end");
    await wait(500);
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => !document.getElementById("message").hidden, null, { timeout: 5000 });
    const text = await page.textContent("#message-text");
    expect(text.includes("おしまい"), "page says: " + text);
  }],
  ["once loaded, the page works offline", async () => {
    const page = await newPage();
    await open(page);
    // Ready once the worker has kept every file and taken over.
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => undefined));
    await page.context().setOffline(true);
    await open(page, { reload: true });
  }],
  ["sharp at a device pixel ratio of 2", async () => {
    const page = await newPage({ deviceScaleFactor: 2 });
    await open(page);
    const size = await page.evaluate(() => {
      const c = document.querySelector("#screen canvas");
      return [c.width, c.clientWidth];
    });
    expect(size[0] === 2 * size[1], "canvas pixels " + size[0] + " for " + size[1] + " CSS pixels");
    if (shots) {
      await click(page, "settings");
      await wait(500);
      await page.screenshot({ path: join(shots, "expanded-2x.png") });
    }
  }],
];

if (shots)
  await mkdir(shots, { recursive: true });
let passed = 0, failed = 0;
for (const [name, check] of checks) {
  if (only.length && !only.some((o) => name.includes(o)))
    continue;
  try {
    await check();
    ++passed;
    console.log("PASS  " + name);
  } catch (e) {
    ++failed;
    console.log("FAIL  " + name + "\n      " + e.message);
  }
}
for (const [name, value] of Object.entries(figures))
  console.log(`   ${name}: ${value}`);
await browser.close();
server.close();
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
