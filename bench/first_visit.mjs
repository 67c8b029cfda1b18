// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The browser build's first visit as a school's device makes it: the site of
// a browser build (build-web/site) behind Debian's nginx with the site's
// location block (webtools/server.mjs), Debian's Chromium with a fresh
// profile for each first visit, the CPU slowed and the network shaped through
// the DevTools protocol. Beside the program, in the same runs, "the floor": a
// plain HTML page with no script, its picture inline, that shows the same
// lamps and steps them on Space (a focused check box), and, for a key's way to the
// screen, a bare WebGL2 page that draws the lamps anew at the animation frame
// after Space is let go. Space steps the program as it works a button, on
// the key's release, as it does the floor's check box: so the bare page too.
//
//   node bench/first_visit.mjs [BUILD_FOLDER] [--runs N] [--profiles 1x,4x,6x]
//
// Everything seen on screen is read from the browser's own frames (the
// screencast, each frame with the time it was shown), decoded in a second,
// unslowed browser: the same measure for the program's canvas, for a picture
// in the page's HTML and for the floor. Per visit:
//   painted   the first frame that is not the blank page's white (the
//             first contentful paint, by the page's own clock, in the detail)
//   crossing  the first frame whose crossing picture, where the window sits,
//             matches the program's own 100 % picture (a dimmed copy matches
//             too: the match is a correlation)
//   progress  when an element with role="progressbar" was last on screen
//   live      Space is pressed every 100 ms from the start: the first frame
//             whose lamps show a state the program steps to from its first
//   key       later presses, each held for 100 ms, from the moment its
//             release is sent to the first frame that shows its step
// And the page while it runs (idle): the CPU time of all of Chromium's
// processes over 30 s of automatic running (--idle-seconds), from 10 s after
// the window is drawn, against the floor's running copy, a page with a timer
// of its own that steps the same lamps on the program's default phases; in
// alternate browsers, one round a run, unslowed and without the screencast.
// Prints the detail of each visit, one table (min / median / max of the
// runs), and RESULT|figure|value|target|met lines for bench/run.
import { createServer } from "node:http";
import { mkdtemp, readFile, readdir, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { setTimeout as sleep } from "node:timers/promises";
import { serve } from "../webtools/server.mjs";
import { Classroom, Slow4G, chromium, chromiumArgs, option as optionOf } from "./browser_profile.mjs";

const args = process.argv.slice(2);
const option = (name, fallback) => optionOf(args, name, fallback);
const runs = Number(option("--runs", "3"));
const idleSeconds = Number(option("--idle-seconds", "30"));
const wanted = option("--profiles", "1x,4x,6x").split(",");
const build = resolve(args[0] ?? "build-web");

const profiles = [
  { key: "1x", name: "1x, no throttling", cpu: 1, network: null },
  { key: "4x", name: "4x + Slow 4G", cpu: 4, network: Slow4G },
  { key: "6x", name: "6x + classroom Wi-Fi", cpu: 6, network: Classroom },
].filter((p) => wanted.includes(p.key));

const viewport = { width: 1024, height: 768 };

const layout = JSON.parse(await readFile(join(build, "window-facts.json"), "utf8"));
const picture = await readFile(join(build, "site/crossing-100.png"));
// Where the page puts the narrowed window: centred, as in_page.js expects it.
const origin = {
  x: Math.floor((viewport.width - layout.window.CollapsedClientWidth) / 2),
  y: Math.floor((viewport.height - layout.window.ClientHeight) / 2),
};
const W = layout.widgets;
const coverNames = ["CBOff", "CYOff", "CROff", "WROff", "WBOff"];
const box = (r) => `left:${origin.x + r.x}px;top:${origin.y + r.y}px;width:${r.width}px;height:${r.height}px`;

// The floor: the picture inline, the covers over it, and a focused check
// box whose Space steps car blue to car yellow and back, by CSS alone.
const floorPage = `<!doctype html>
<html lang="ja"><head><meta charset="utf-8"><title>floor</title>
<style>
html, body { margin: 0; height: 100%; background: #f0f0f0; }
img, i { position: absolute; display: block; }
i { background: rgb(64, 0, 0); border-radius: 50%; }
#step { position: absolute; opacity: 0; left: 0; top: 0; }
#step:checked ~ #CYOff, #step:not(:checked) ~ #CBOff { display: none; }
</style></head><body>
<input type="checkbox" id="step" autofocus>
<img alt="" style="${box(W.MainImg)}" src="data:image/png;base64,${picture.toString("base64")}">
${["CBOff", "CYOff", "CROff", "WBOff"].map((n) => `<i id="${n}" style="${box(W[n])}"></i>`).join("\n")}
</body></html>
`;
// The floor running: the same picture and covers, stepped by a timer of
// the page's own through the program's six phases at its default
// durations, the walk lamp blinking in the fifth, as the program runs on
// its own.
const d = layout.defaults;
const runningFloorPage = `<!doctype html>
<html lang="ja"><head><meta charset="utf-8"><title>floor, running</title>
<style>
html, body { margin: 0; height: 100%; background: #f0f0f0; }
img, i { position: absolute; display: block; }
i { background: rgb(64, 0, 0); border-radius: 50%; }
i[hidden] { display: none; }
</style></head><body>
<img alt="" style="${box(W.MainImg)}" src="data:image/png;base64,${picture.toString("base64")}">
${coverNames.map((n) => `<i id="${n}" style="${box(W[n])}"></i>`).join("\n")}
<script src="floor-running.js"></script>
</body></html>
`;
const runningFloorScript = `"use strict";
const $ = (id) => document.getElementById(id);
const cover = (shown, hidden) => { for (const n of shown) $(n).hidden = false; for (const n of hidden) $(n).hidden = true; };
let blink = null, phase = 0;
const phases = [
  () => { clearInterval(blink); cover(["CYOff", "CROff", "WBOff"], ["CBOff", "WROff"]); return ${d.SequenceN}; },
  () => { cover(["CBOff", "CROff"], ["CYOff"]); return ${d.SequenceN}; },
  () => { cover(["CYOff", "CBOff"], ["CROff"]); return ${d.SequenceS}; },
  () => { cover(["WROff"], ["WBOff"]); return ${d.SequenceN}; },
  () => { blink = setInterval(() => { $("WBOff").hidden = !$("WBOff").hidden; }, ${d.Tenmetsu}); return ${d.SequenceN}; },
  () => { clearInterval(blink); cover(["WBOff"], ["WROff"]); return ${d.SequenceS}; },
];
(function step() { const next = phases[phase](); phase = (phase + 1) % phases.length; setTimeout(step, next); })();
`;
// The bare WebGL2 page: at a key, the lamps drawn anew at the next
// animation frame, as a program on a canvas draws.
const bareLamps = { B: [0, 160, 0], Y: [255, 200, 0], R: [255, 0, 0] };
const barePage = `<!doctype html>
<html lang="ja"><head><meta charset="utf-8"><title>bare WebGL2</title>
<style>html, body { margin: 0; background: #f0f0f0; } canvas { display: block; }</style></head>
<body><canvas id="c" width="${viewport.width}" height="${viewport.height}"></canvas><script src="bare.js"></script></body></html>
`;
const bareScript = `"use strict";
const gl = document.getElementById("c").getContext("webgl2");
const lamps = ${JSON.stringify(coverNames.map((n) => ({ ...W[n], name: n })))};
const origin = ${JSON.stringify(origin)};
let yellow = false;
function draw() {
  gl.enable(gl.SCISSOR_TEST);
  gl.scissor(0, 0, gl.canvas.width, gl.canvas.height);
  gl.clearColor(0.94, 0.94, 0.94, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  const shown = yellow ? ["CBOff", "CROff", "WBOff"] : ["CYOff", "CROff", "WBOff"];
  for (const l of lamps) {
    const c = shown.includes(l.name) ? [64, 0, 0] : ${JSON.stringify(bareLamps)}[l.name[1]];
    gl.scissor(origin.x + l.x, gl.canvas.height - origin.y - l.y - l.height, l.width, l.height);
    gl.clearColor(c[0] / 255, c[1] / 255, c[2] / 255, 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
  }
}
draw();
addEventListener("keyup", (e) => {
  if (e.code === "Space") { yellow = !yellow; requestAnimationFrame(draw); }
});
`;

// In every page, before its own scripts: when the progress bar, where the
// page has one, was last on screen, and its value then.
const watchProgress = `(() => {
  const t = window.__firstVisit = { progressShown: false, progressGone: null, progressValue: null };
  const check = () => {
    const bar = document.querySelector('[role="progressbar"]');
    const shown = !!bar && bar.checkVisibility({ opacityProperty: true, visibilityProperty: true });
    if (shown) {
      t.progressShown = true;
      t.progressGone = null;
      t.progressValue = bar.getAttribute("aria-valuenow");
    } else if (t.progressShown && t.progressGone === null) {
      t.progressGone = performance.now();
    }
  };
  new MutationObserver(check).observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
})();`;

// The frames' reader, in a browser of its own that nothing slows: a frame's
// lamps (each cover is RGB 64,0,0, a lit lamp far brighter) and how well
// its picture's place matches the program's picture.
const reader = await chromium.launch({ executablePath: "/usr/bin/chromium", args: chromiumArgs });
const readerPage = await (await reader.newContext()).newPage();
await readerPage.evaluate(async ({ png, origin, widgets, coverNames }) => {
  const grey = (d, k) => 0.299 * d[k] + 0.587 * d[k + 1] + 0.114 * d[k + 2];
  const decode = async (url) => createImageBitmap(await (await fetch(url)).blob());
  const m = widgets.MainImg;
  const reference = await decode("data:image/png;base64," + png);
  const canvas = new OffscreenCanvas(reference.width, reference.height);
  const context = canvas.getContext("2d", { willReadFrequently: true });
  context.drawImage(reference, 0, 0);
  const ref = context.getImageData(0, 0, m.width, m.height).data;
  const frameCanvas = new OffscreenCanvas(1, 1);
  const fc = frameCanvas.getContext("2d", { willReadFrequently: true });
  window.readFrame = async (jpeg) => {
    const image = await decode("data:image/jpeg;base64," + jpeg);
    frameCanvas.width = image.width;
    frameCanvas.height = image.height;
    fc.drawImage(image, 0, 0);
    const d = fc.getImageData(origin.x + m.x, origin.y + m.y, m.width, m.height).data;
    // Pearson's correlation of the two pictures' greys, block by block on a
    // 4 x 4 grid, and the median of the blocks': the page's loading line
    // over the dimmed first look hides a few blocks, which would pull one
    // correlation over the whole area below the mark. Blocks flat in the
    // program's picture say nothing and are left out.
    const blocks = 4, correlations = [];
    for (let by = 0; by < blocks; ++by)
      for (let bx = 0; bx < blocks; ++bx) {
        const x0 = Math.floor(bx * m.width / blocks), x1 = Math.floor((bx + 1) * m.width / blocks);
        const y0 = Math.floor(by * m.height / blocks), y1 = Math.floor((by + 1) * m.height / blocks);
        let n = 0, sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
        for (let y = y0; y < y1; ++y)
          for (let x = x0; x < x1; ++x) {
            const k = (y * m.width + x) * 4;
            const a = grey(d, k), b = grey(ref, k);
            ++n; sa += a; sb += b; saa += a * a; sbb += b * b; sab += a * b;
          }
        const va = saa - sa * sa / n, vb = sbb - sb * sb / n;
        if (vb / n < 4)
          continue;
        correlations.push(va > 1e-6 ? (sab - sa * sb / n) / Math.sqrt(va * vb) : 0);
      }
    correlations.sort((a, b) => a - b);
    const match = correlations.length ? correlations[Math.floor(correlations.length / 2)] : 0;
    const lit = coverNames.map((name) => {
      const r = widgets[name];
      const p = fc.getImageData(origin.x + r.x + Math.floor(r.width / 2) - 2, origin.y + r.y + Math.floor(r.height / 2) - 2, 5, 5).data;
      let cr = 0, cg = 0, cb = 0;
      for (let k = 0; k < p.length; k += 4) { cr += p[k]; cg += p[k + 1]; cb += p[k + 2]; }
      cr /= 25; cg /= 25; cb /= 25;
      return !(Math.abs(cr - 64) < 30 && cg < 35 && cb < 35);
    });
    const car = ["B", "Y", "R"].filter((c, i) => lit[i]).join("") || "-";
    const walker = ["R", "B"].filter((c, i) => lit[3 + i]).join("") || "-";
    // Painted: anything but the blank page's white, on a grid over the page.
    const all = fc.getImageData(0, 0, image.width, image.height).data;
    let painted = false;
    for (let y = 4; y < image.height && !painted; y += 16)
      for (let x = 4; x < image.width && !painted; x += 16) {
        const k = (y * image.width + x) * 4;
        painted = all[k] < 250 || all[k + 1] < 250 || all[k + 2] < 250;
      }
    return { match, state: car + "/" + walker, painted };
  };
}, { png: picture.toString("base64"), origin, widgets: W, coverNames });

// A state the program shows: one car lamp, the walker's red, blue or none.
const validState = (s) => /^[BYR]\/[RB-]$/.test(s);
const Shown = 0.8;

const server = await serve(join(build, "site"), null);
// The floor and the bare page from a server of their own: whatever policy
// the site's block sends (a strict Content-Security-Policy refuses inline
// styles and pictures) is not theirs. Loopback either way, and the
// browser's network shaping holds for every origin alike.
const pages = { "/floor.html": ["text/html", floorPage], "/bare.html": ["text/html", barePage],
                "/bare.js": ["application/javascript", bareScript],
                "/floor-running.html": ["text/html", runningFloorPage],
                "/floor-running.js": ["application/javascript", runningFloorScript] };
const plain = createServer((request, response) => {
  const page = pages[request.url];
  // Kept by the browser for an hour: a later visit is the browser's copy,
  // as the program's is the worker's.
  response.writeHead(page ? 200 : 404, { "Content-Type": page ? page[0] + "; charset=utf-8" : "text/plain",
                                         "Cache-Control": "max-age=3600" });
  response.end(page ? page[1] : "");
});
await new Promise((ok) => plain.listen(0, "127.0.0.1", ok));
const plainUrl = `http://127.0.0.1:${plain.address().port}`;

// One browser with a fresh profile; its page's frames, read as they come.
async function openBrowser(profile) {
  const dir = await mkdtemp(join(tmpdir(), "rukatto-first-visit-"));
  const context = await chromium.launchPersistentContext(dir, {
    executablePath: "/usr/bin/chromium", args: chromiumArgs, viewport, deviceScaleFactor: 1,
  });
  await context.addInitScript(watchProgress);
  const page = context.pages()[0] ?? await context.newPage();
  const cdp = await context.newCDPSession(page);
  const frames = [];
  let reading = Promise.resolve();
  cdp.on("Page.screencastFrame", ({ data, metadata, sessionId }) => {
    cdp.send("Page.screencastFrameAck", { sessionId }).catch(() => {});
    const frame = { at: metadata.timestamp * 1000, read: null };
    frames.push(frame);
    reading = reading.then(async () => { frame.read = await readerPage.evaluate((j) => window.readFrame(j), data); });
  });
  await cdp.send("Network.enable");
  if (profile.network)
    await cdp.send("Network.emulateNetworkConditions", { offline: false, ...profile.network });
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: profile.cpu });
  await cdp.send("Page.startScreencast", { format: "jpeg", quality: 90, everyNthFrame: 1 });
  return {
    page, frames,
    // The frames read so far that were shown after `since` (epoch ms).
    read: (since) => frames.filter((f) => f.read && f.at > since),
    close: async () => { await context.close(); await rm(dir, { recursive: true, force: true }); },
  };
}

const press = (page) => page.keyboard.press("Space");

// Waits for a frame after `since` that fits `fits`; null after `timeout` ms.
async function frameAfter(b, since, fits, timeout) {
  const until = Date.now() + timeout;
  for (;;) {
    const f = b.read(since).find((x) => fits(x.read));
    if (f)
      return f;
    if (Date.now() > until)
      return null;
    await sleep(10);
  }
}

// The lamps as the frames read show them, once they have held for a while.
async function settled(b, hold = 400) {
  for (;;) {
    const read = b.frames.filter((f) => f.read);
    const last = read[read.length - 1];
    if (last) {
      const k = read.findLastIndex((f) => f.read.state !== last.read.state);
      const since = k < 0 ? 0 : read[k + 1].at;
      if (Date.now() - since >= hold)
        return last.read.state;
    }
    await sleep(50);
  }
}

// Presses as a finger makes them, the key held for 100 ms, each timed from
// the release being sent (the program, the floor's check box and the bare
// page all step there) to the first frame showing a change: a release sent
// at once after the press would share its frame with the press's (the
// button drawn pressed), which no finger does. Presses that would start or
// are in the walk lamp's blinking (whose steps come by the timer) are made
// untimed.
async function keyToFrame(b, count) {
  const times = [];
  for (let tries = 0; times.length < count && tries < 4 * count; ++tries) {
    const before = await settled(b);
    await b.page.keyboard.down("Space");
    await sleep(100);
    const sent = Date.now();
    await b.page.keyboard.up("Space");
    const f = await frameAfter(b, sent, (r) => r.state !== before && validState(r.state), 3000);
    if (f && ["B/R", "Y/R", "R/R"].includes(before))
      times.push(f.at - sent);
  }
  return times;
}

// One visit of url (a first one in a fresh profile, or another in b's).
async function visit(b, url, { program }) {
  const started = Date.now();
  const navigation = b.page.goto(url, { waitUntil: "commit", timeout: 120000 });
  await navigation;
  const timeOrigin = await b.page.evaluate(() => performance.timeOrigin);
  // Space every 100 ms until a step shows.
  let live = null;
  const stepped = (r) => validState(r.state) && r.state !== "B/R" && r.match >= Shown;
  while (!live && Date.now() - started < 120000) {
    await press(b.page).catch(() => {});
    live = await frameAfter(b, timeOrigin, stepped, 100);
  }
  const shown = b.read(timeOrigin).find((f) => f.read.match >= Shown);
  const painted = b.read(timeOrigin).find((f) => f.read.painted);
  const key = live ? await keyToFrame(b, 3) : [];
  const marks = await b.page.evaluate(() => ({
    painted: performance.getEntriesByName("first-contentful-paint")[0]?.startTime ?? null,
    progressShown: window.__firstVisit?.progressShown ?? false,
    progressGone: window.__firstVisit?.progressGone ?? null,
    progressValue: window.__firstVisit?.progressValue ?? null,
  }));
  return {
    painted: painted ? painted.at - timeOrigin : null,
    contentfulPaint: marks.painted,
    crossing: shown ? shown.at - timeOrigin : null,
    progress: marks.progressShown ? marks.progressGone : null,
    progressValue: marks.progressValue,
    live: live ? live.at - timeOrigin : null,
    key,
    program,
  };
}

// A visit to the site's page, cold, then once the worker holds every file,
// warm; and the floor's, each in a profile of its own.
async function programVisits(profile) {
  const b = await openBrowser(profile);
  try {
    const cold = await visit(b, server.url + "/", { program: true });
    await b.page.evaluate(() => navigator.serviceWorker.ready);
    await b.page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 60000 });
    const warm = await visit(b, server.url + "/", { program: true });
    return { cold, warm };
  } finally {
    await b.close();
  }
}

async function floorVisits(profile) {
  const b = await openBrowser(profile);
  try {
    const cold = await visit(b, plainUrl + "/floor.html", { program: false });
    const warm = await visit(b, plainUrl + "/floor.html", { program: false });
    return { cold, warm };
  } finally {
    await b.close();
  }
}

async function bareKeys(profile) {
  const b = await openBrowser(profile);
  try {
    await b.page.goto(plainUrl + "/bare.html");
    await frameAfter(b, 0, (r) => r.state === "B/R", 10000);
    // As many presses as the program's two visits make: a frame's worth
    // of jitter in either median moves the ratio by half.
    return await keyToFrame(b, 6);
  } finally {
    await b.close();
  }
}

// The CPU time (user and system, seconds) of the browser started on
// profile folder `dir` and of every process below it, by kind (the
// browser, its renderers, the GPU process, ...).
async function browserCpu(dir) {
  const all = new Map();
  for (const name of await readdir("/proc")) {
    if (!/^\d+$/.test(name))
      continue;
    try {
      const stat = await readFile(`/proc/${name}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      const cmdline = await readFile(`/proc/${name}/cmdline`, "utf8");
      all.set(Number(name), { ppid: Number(fields[1]), cpu: (Number(fields[11]) + Number(fields[12])) / 100, cmdline });
    } catch (e) {
      // Gone meanwhile.
    }
  }
  const root = [...all].find(([, p]) => p.cmdline.includes(`--user-data-dir=${dir}`) && !p.cmdline.includes("--type="));
  const mine = new Set(root ? [root[0]] : []);
  for (let grew = true; grew;) {
    grew = false;
    for (const [pid, p] of all)
      if (!mine.has(pid) && mine.has(p.ppid)) {
        mine.add(pid);
        grew = true;
      }
  }
  const byKind = {};
  for (const pid of mine) {
    const p = all.get(pid), kind = /--type=([a-z-]+)/.exec(p.cmdline)?.[1] ?? "browser";
    byKind[kind] = (byKind[kind] ?? 0) + p.cpu;
  }
  return byKind;
}

// In the idle page: the frames the program draws (WebGL draw calls into the
// canvas) and the page's timers, counted.
const countFrames = `(() => {
  const c = window.__idle = { draws: 0, timeouts: 0 };
  for (const P of [WebGLRenderingContext.prototype, WebGL2RenderingContext.prototype])
    for (const name of ["drawArrays", "drawElements"]) {
      const own = P[name];
      P[name] = function (...a) { c.draws++; return own.apply(this, a); };
    }
  const timeout = window.setTimeout;
  window.setTimeout = function (...a) { c.timeouts++; return timeout.apply(this, a); };
})();`;

// The page at url left running on its own: the CPU its browser takes over
// idleSeconds, from settle ms after ready() holds.
const idleSettle = 10000;
async function idleVisit(url, ready) {
  const dir = await mkdtemp(join(tmpdir(), "rukatto-idle-"));
  const context = await chromium.launchPersistentContext(dir, {
    executablePath: "/usr/bin/chromium", args: chromiumArgs, viewport, deviceScaleFactor: 1,
  });
  try {
    await context.addInitScript(countFrames);
    const page = context.pages()[0] ?? await context.newPage();
    await page.goto(url, { timeout: 120000 });
    if (ready)
      await page.waitForFunction(ready, null, { timeout: 120000 });
    await sleep(idleSettle);
    const [before, counted] = [await browserCpu(dir), await page.evaluate(() => ({ ...window.__idle }))];
    const started = Date.now();
    await sleep(idleSeconds * 1000);
    const [after, counted2] = [await browserCpu(dir), await page.evaluate(() => ({ ...window.__idle }))];
    const seconds = (Date.now() - started) / 1000;
    const byKind = Object.fromEntries(Object.keys(after).map((k) => [k, after[k] - (before[k] ?? 0)]));
    const cpu = Object.values(byKind).reduce((a, b) => a + b, 0);
    return { percent: 100 * cpu / seconds, cpu, byKind, draws: counted2.draws - counted.draws,
             timeouts: counted2.timeouts - counted.timeouts };
  } finally {
    await context.close();
    await rm(dir, { recursive: true, force: true });
  }
}

const ms = (v) => (v === null || v === undefined ? "—" : (v / 1000).toFixed(2) + " s");
const sorted = (xs) => xs.filter((x) => x !== null && x !== undefined).sort((a, b) => a - b);
const stats = (xs) => {
  const s = sorted(xs);
  if (!s.length)
    return null;
  return { min: s[0], median: s[Math.floor((s.length - 1) / 2)], max: s[s.length - 1], n: s.length, of: xs.length };
};
const spread = (st, unit = ms) => st === null ? "—" : st.min === st.max ? unit(st.median)
  : `${unit(st.median)} (${unit(st.min)}–${unit(st.max)})` + (st.n < st.of ? ` [${st.of - st.n} of ${st.of} not seen]` : "");
const msKey = (v) => `${Math.round(v)} ms`;

const results = {};
const idle = { program: [], floor: [] };
try {
  for (const profile of profiles) {
    const r = results[profile.key] = { profile, program: { cold: [], warm: [] }, floor: { cold: [], warm: [] }, bare: [] };
    for (let run = 1; run <= runs; ++run) {
      const f = await floorVisits(profile);
      const p = await programVisits(profile);
      const bare = await bareKeys(profile);
      for (const kind of ["cold", "warm"]) {
        r.program[kind].push(p[kind]);
        r.floor[kind].push(f[kind]);
      }
      r.bare.push(...bare);
      const line = (v) => `painted ${ms(v.painted)} (contentful ${ms(v.contentfulPaint)}), crossing ${ms(v.crossing)}, progress last seen ${ms(v.progress)}` +
        `${v.progressValue !== null ? ` (at ${v.progressValue})` : ""}, live ${ms(v.live)}, key ${v.key.map(msKey).join("/") || "—"}`;
      console.log(`${profile.name}, run ${run}:`);
      for (const kind of ["cold", "warm"]) {
        console.log(`   program ${kind}: ${line(p[kind])}`);
        console.log(`   floor ${kind}:   ${line(f[kind])}`);
      }
      console.log(`   bare WebGL2 key: ${bare.map(msKey).join("/") || "—"}`);
    }
  }
  // The window is drawn when the loading line has gone.
  const windowDrawn = () => document.getElementById("message").hidden;
  for (let run = 1; run <= runs; ++run) {
    // Alternately first: what the machine does meanwhile falls on both.
    const order = run % 2 ? ["floor", "program"] : ["program", "floor"];
    for (const who of order) {
      const v = who === "program" ? await idleVisit(server.url + "/", windowDrawn)
        : await idleVisit(plainUrl + "/floor-running.html", null);
      idle[who].push(v);
      const kinds = Object.entries(v.byKind).filter(([, t]) => t >= 0.005).map(([k, t]) => `${k} ${t.toFixed(2)} s`).join(", ");
      console.log(`idle, round ${run}, ${who === "program" ? "program" : "floor (running)"}: ${v.percent.toFixed(2)} % of one core ` +
                  `(${v.cpu.toFixed(2)} s in ${idleSeconds} s: ${kinds}), ${v.draws} WebGL draws, ${v.timeouts} timers set`);
    }
  }
} finally {
  await server.close();
  plain.close();
  await reader.close();
}

// The table: each figure's median over the runs, its least and most in
// brackets; the program's beside the floor's.
console.log("\n| visit | page painted | crossing shown | progress last seen | Space steps it | key to its frame |");
console.log("|---|---|---|---|---|---|");
for (const { profile, program, floor, bare } of Object.values(results)) {
  for (const kind of ["cold", "warm"]) {
    const label = kind === "cold" ? "first visit" : "later visit (worker)";
    for (const [who, visits] of [["", program[kind]], ["the floor, ", floor[kind]]]) {
      const col = (f) => spread(stats(visits.map(f)));
      const keys = stats(visits.flatMap((v) => v.key));
      console.log(`| ${who}${label}, ${profile.name} | ${col((v) => v.painted)} | ${col((v) => v.crossing)} | ` +
                  `${who ? "—" : col((v) => v.progress)} | ${col((v) => v.live)} | ${spread(keys, msKey)} |`);
    }
  }
  console.log(`| bare WebGL2 page, ${profile.name} | | | | | ${spread(stats(bare), msKey)} |`);
}

// For bench/run's table: the targets.
const result = (figure, value, target, met) => console.log(`RESULT|${figure}|${value}|${target}|${met ? "yes" : "NO"}`);
for (const { profile, program, floor, bare } of Object.values(results)) {
  const med = (xs) => stats(xs)?.median ?? null;
  for (const kind of ["cold", "warm"]) {
    const label = `${kind === "cold" ? "first" : "later"} visit, ${profile.name}`;
    const c = med(program[kind].map((v) => v.crossing)), fc = med(floor[kind].map((v) => v.crossing));
    result(`${label}: crossing shown, median (program / floor)`, `${ms(c)} / ${ms(fc)}`,
           `≤ 1.5 × floor = ${ms(fc === null ? null : 1.5 * fc)}`, c !== null && fc !== null && c <= 1.5 * fc);
    if (kind === "warm") {
      // And in every run, against that run's floor.
      const ratios = program.warm.map((v, k) => v.crossing !== null && floor.warm[k].crossing ? v.crossing / floor.warm[k].crossing : Infinity);
      const worst = Math.max(...ratios);
      result(`${label}: crossing shown, the most of the runs against its run's floor`,
             `×${worst.toFixed(2)} (${ratios.map((r) => r.toFixed(2)).join(", ")})`, "≤ 1.5 × floor in every run", worst <= 1.5);
    }
    if (kind === "cold" && profile.key === "4x") {
      const l = med(program.cold.map((v) => v.live));
      result(`${label}: Space steps it, median`, ms(l), "≤ 5 s", l !== null && l <= 5000);
    }
  }
  const k = med([...program.cold, ...program.warm].flatMap((v) => v.key)), kb = med(bare);
  result(`key to its frame, ${profile.name}, median (program / bare WebGL2)`,
         `${k === null ? "—" : msKey(k)} / ${kb === null ? "—" : msKey(kb)}`,
         `≤ 1.5 × bare WebGL2 = ${kb === null ? "—" : msKey(1.5 * kb)}`, k !== null && kb !== null && k <= 1.5 * kb);
}
{
  const p = stats(idle.program.map((v) => v.percent))?.median ?? null, f = stats(idle.floor.map((v) => v.percent))?.median ?? null;
  const pct = (v) => v === null ? "—" : `${v.toFixed(2)} %`;
  result(`while it runs, ${idleSeconds} s of automatic running: CPU of all of Chromium's processes, median (program / floor running)`,
         `${pct(p)} / ${pct(f)}${p !== null && f ? ` (×${(p / f).toFixed(2)})` : ""}`, `≤ 1.0 × floor = ${pct(f)}`,
         p !== null && f !== null && p <= f);
}
