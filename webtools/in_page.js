// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// Runs in the page, before the page's own scripts: the test's server puts it
// first in index.html's <head> (server.mjs), called with the window's layout
// (rukatto_layout_dump's JSON). It keeps, in window.__rukattoTest, what the
// test reads of the page:
//   errors   the page's uncaught errors and unhandled rejections
//   samples  [time, "car/walker"] at every frame whose lamps differ from the
//            last ("B/R": car blue, walker red; "R/-": car red, walk lamp dark)
//   state    the lamps at the last frame
//   frames   the time of every animation frame since the samples were cleared
//   said     what the live region said, in order
//   memory   the program's WebAssembly memory, and the largest size seen
//   start    [time, preview shown, window drawn] at every frame from the
//            page's first until the program's window has shown for a while:
//            whether the window's first look (#preview) was on the page,
//            and whether the canvas showed the window (two car lamps' covers
//            where the centred window has them, one lamp lit)
//   progress every value the progress bar took
//   preview  where the window's first look stood on the page (its
//            rectangle), and previewDiffers() how many of its pixels differ
//            from the program's window on the canvas
// and the window as the canvas's pixels show it (look()). A page opened at
// "#no-webassembly", "#no-webgl" or "#no-memory" meets a browser without
// WebAssembly, one whose WebGL is off, or one that refuses the program's
// memory as an iPad may: what no server can bring about. The program has no
// hooks for any of this: it reads the page's own WebGL context, which is
// asked to keep its last frame (a canvas has one kind of context only, so the
// test cannot make a second one).
(function inPage(layout) {
  "use strict";
  const t = window.__rukattoTest = {
    errors: [], samples: [], frames: [], said: [], pointers: [], memory: null, largestMemory: 0,
    gl: null, origin: null, state: "", start: [], progress: [], preview: null,
  };

  const fault = location.hash.slice(1);
  if (fault === "no-webassembly")
    delete window.WebAssembly;

  // WebKit's stacks leave out the error's own words.
  const told = (error) => error?.stack ? (error.stack.includes(String(error)) ? error.stack : `${error}\n${error.stack}`)
    : String(error);
  addEventListener("error", (e) => t.errors.push(e.error ? told(e.error) : String(e.message)));
  addEventListener("unhandledrejection", (e) => t.errors.push("unhandled rejection: " + String(e.reason)));
  addEventListener("pointerdown", (e) => t.pointers.push(e.pointerType), true);

  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (type, attributes) {
    const webgl = String(type).startsWith("webgl");
    if (webgl && fault === "no-webgl")
      return null;
    const made = getContext.call(this, type, webgl ? { ...attributes, preserveDrawingBuffer: true } : attributes);
    if (made && webgl)
      t.gl = made;
    return made;
  };

  // The module's memory: exported by the module, or given to it. Its
  // exports too, for a build that writes which functions ran
  // (packaging/web/start_functions.mjs).
  const keepMemory = (result, imports) => {
    const instance = result instanceof WebAssembly.Instance ? result : result.instance;
    const candidates = [...Object.values(instance?.exports ?? {}), ...Object.values(imports?.env ?? {})];
    t.memory = candidates.find((v) => v instanceof WebAssembly.Memory) ?? t.memory;
    t.exports = instance?.exports ?? t.exports;
    return result;
  };
  for (const name of window.WebAssembly ? ["instantiate", "instantiateStreaming"] : []) {
    const original = WebAssembly[name];
    if (original)
      WebAssembly[name] = (source, imports) => fault === "no-memory" && imports
        ? Promise.reject(new RangeError("Out of memory: Cannot allocate Wasm memory for new instance"))
        : original.call(WebAssembly, source, imports).then((result) => keepMemory(result, imports));
  }

  let previewElement = null;
  addEventListener("DOMContentLoaded", () => {
    const region = document.getElementById("announcer");
    if (region)
      new MutationObserver(() => t.said.push(region.textContent))
        .observe(region, { childList: true, characterData: true, subtree: true });
    const bar = document.querySelector('[role="progressbar"]');
    if (bar) {
      t.progress.push(Number(bar.getAttribute("aria-valuenow")));
      new MutationObserver(() => t.progress.push(Number(bar.getAttribute("aria-valuenow"))))
        .observe(bar, { attributes: true, attributeFilter: ["aria-valuenow"] });
    }
    // Kept after the page takes it away, to compare with the window.
    previewElement = document.getElementById("preview");
  });

  // The window's first look against the window the program drew where it
  // stood: how many CSS pixels differ clearly (more than 48 over the three
  // channels), of how many.
  t.previewDiffers = () => {
    const image = previewElement, origin = t.locate();
    if (!image || !origin)
      return null;
    const width = layout.window.CollapsedClientWidth, height = layout.window.ClientHeight;
    const scratch = document.createElement("canvas");
    scratch.width = width;
    scratch.height = height;
    const context = scratch.getContext("2d");
    context.drawImage(image, 0, 0, width, height);
    const drawn = context.getImageData(0, 0, width, height).data;
    const { ratio, rgb } = pixels(origin.x, origin.y, width, height);
    let differing = 0;
    for (let j = 0; j < height; ++j)
      for (let i = 0; i < width; ++i) {
        const shown = rgb(Math.floor(i * ratio), Math.floor(j * ratio)), k = (j * width + i) * 4;
        if (Math.abs(shown[0] - drawn[k]) + Math.abs(shown[1] - drawn[k + 1]) + Math.abs(shown[2] - drawn[k + 2]) > 48)
          ++differing;
      }
    return { differing, of: width * height };
  };

  // The canvas's pixels, top row first, in CSS pixels of the page.
  function pixels(x = 0, y = 0, width = null, height = null) {
    const gl = t.gl, canvas = gl.canvas;
    const ratio = canvas.width / canvas.clientWidth;
    const px = Math.max(0, Math.round(x * ratio)), py = Math.max(0, Math.round(y * ratio));
    const w = Math.min(canvas.width - px, width === null ? canvas.width : Math.round(width * ratio));
    const h = Math.min(canvas.height - py, height === null ? canvas.height : Math.round(height * ratio));
    const data = new Uint8Array(Math.max(0, w * h * 4));
    if (w > 0 && h > 0) {
      // What the page shows, not whatever buffer the program last bound.
      const bound = gl.getParameter(gl.FRAMEBUFFER_BINDING);
      gl.bindFramebuffer(gl.FRAMEBUFFER, null);
      gl.readPixels(px, canvas.height - py - h, w, h, gl.RGBA, gl.UNSIGNED_BYTE, data);
      gl.bindFramebuffer(gl.FRAMEBUFFER, bound);
    }
    // readPixels gives the bottom row first.
    const at = (i, j) => (h - 1 - j) * w * 4 + i * 4;
    return { ratio, w, h, data, rgb: (i, j) => [data[at(i, j)], data[at(i, j) + 1], data[at(i, j) + 2]] };
  }

  // A lamp's cover, near its colour ("#rrggbb"). A lit lamp is far brighter.
  const coverRgb = [1, 3, 5].map((at) => parseInt(layout.window.CoverColour.slice(at, at + 2), 16));
  const isCover = (rgb) => rgb.every((c, i) => Math.abs(c - coverRgb[i]) < 20);
  const covers = ["CBOff", "CYOff", "CROff", "WROff", "WBOff"].map((name) => layout.widgets[name]);
  const centre = (w) => [w.x + w.width / 2, w.y + w.height / 2];

  // The window's top-left corner on the page: each cover shown is a blob of
  // its colour, whose centre is the cover's centre; the corner is where the
  // most of them fit the layout. Null while no window is drawn.
  t.locate = function locate() {
    if (!t.gl || !t.gl.canvas.clientWidth || !t.gl.canvas.width)
      return null;
    const { ratio, w, h, data } = pixels();
    // Top row first, as the blobs are counted below.
    const seen = new Uint8Array(w * h);
    for (let j = 0; j < h; ++j)
      for (let i = 0, k = (h - 1 - j) * w * 4; i < w; ++i, k += 4)
        seen[j * w + i] = Math.abs(data[k] - 64) < 20 && data[k + 1] < 20 && data[k + 2] < 20 ? 1 : 0;
    const smallest = 0.3 * Math.min(...covers.map((c) => c.width * c.height)) * ratio * ratio;
    const blobs = [];
    for (let start = 0; start < seen.length; ++start) {
      if (seen[start] !== 1)
        continue;
      let n = 0, sx = 0, sy = 0;
      const stack = [start];
      seen[start] = 2;
      while (stack.length) {
        const k = stack.pop(), i = k % w, j = (k - i) / w;
        ++n; sx += i; sy += j;
        for (const [di, dj] of [[1, 0], [-1, 0], [0, 1], [0, -1]]) {
          const ii = i + di, jj = j + dj;
          if (ii >= 0 && jj >= 0 && ii < w && jj < h && seen[jj * w + ii] === 1) {
            seen[jj * w + ii] = 2;
            stack.push(jj * w + ii);
          }
        }
      }
      if (n >= smallest)
        blobs.push([(sx / n + 0.5) / ratio, (sy / n + 0.5) / ratio]);
    }
    let best = null;
    for (const [bx, by] of blobs)
      for (const cover of covers) {
        const [cx, cy] = centre(cover);
        const x = Math.round(bx - cx), y = Math.round(by - cy);
        const fits = blobs.filter(([ox, oy]) => covers.some((c) => {
          const [ccx, ccy] = centre(c);
          return Math.abs(x + ccx - ox) <= 1.5 && Math.abs(y + ccy - oy) <= 1.5;
        })).length;
        if (fits >= 2 && (!best || fits > best.fits))
          best = { x, y, fits };
      }
    return best && { x: best.x, y: best.y };
  };

  // Whether a widget's rectangle (in the window's pixels, less a margin)
  // shows one colour only.
  function plain(name, origin, margin = 3) {
    const r = layout.widgets[name];
    const { w, h, rgb } = pixels(origin.x + r.x + margin, origin.y + r.y + margin,
                                 r.width - 2 * margin, r.height - 2 * margin);
    const first = rgb(0, 0);
    for (let j = 0; j < h; ++j)
      for (let i = 0; i < w; ++i)
        if (rgb(i, j).some((v, c) => Math.abs(v - first[c]) > 8))
          return false;
    return true;
  }

  // A widget's pixels as a short text, to tell when they change.
  t.region = (name) => {
    const r = layout.widgets[name], origin = t.locate();
    if (!origin)
      return null;
    const { data } = pixels(origin.x + r.x, origin.y + r.y, r.width, r.height);
    let hash = 0;
    for (const v of data)
      hash = (hash * 31 + v) | 0;
    return String(hash);
  };

  // The share of a widget's device pixels that differ from a PNG beside
  // the page drawn over its place at the canvas's ratio: small where the
  // widget shows that very PNG.
  t.offPicture = async (name, address) => {
    const origin = t.locate();
    if (!origin)
      return null;
    const r = layout.widgets[name];
    const shown = pixels(origin.x + r.x, origin.y + r.y, r.width, r.height);
    const bitmap = await createImageBitmap(await (await fetch(address)).blob());
    const drawn = document.createElement("canvas");
    drawn.width = shown.w;
    drawn.height = shown.h;
    const context = drawn.getContext("2d");
    context.drawImage(bitmap, 0, 0, shown.w, shown.h);
    const want = context.getImageData(0, 0, shown.w, shown.h).data;
    let off = 0;
    for (let j = 0; j < shown.h; ++j)
      for (let i = 0; i < shown.w; ++i) {
        const k = (j * shown.w + i) * 4;
        if (shown.rgb(i, j).reduce((sum, v, c) => sum + Math.abs(v - want[k + c]), 0) > 24)
          ++off;
      }
    return off / (shown.w * shown.h);
  };

  // The window as the page shows it now: where it is, whether the settings
  // panel shows (「ほぞん」 is drawn), whether the boy and the car are
  // covered (ShapeHide's place is one colour).
  t.look = function look() {
    const origin = t.locate();
    if (!origin)
      return null;
    t.origin = origin;
    return { origin, expanded: !plain("ButtonOK", origin), covered: plain("ShapeHide", origin),
             page: [innerWidth, innerHeight] };
  };

  function lampState(origin) {
    const lit = (cover) => {
      const [x, y] = centre(cover);
      return !isCover(pixels(origin.x + x, origin.y + y, 1, 1).rgb(0, 0));
    };
    const car = ["B", "Y", "R"].filter((c, i) => lit(covers[i])).join("") || "-";
    const walker = ["R", "B"].filter((c, i) => lit(covers[3 + i])).join("") || "-";
    return car + "/" + walker;
  }

  // Until the window is found: where a narrowed window centred on the page
  // would be, taken if two car lamps show their covers there. It costs a
  // few pixels a frame, so the first window is seen at the frame it shows.
  function centredGuess() {
    const width = layout.window.CollapsedClientWidth;
    const origin = { x: Math.floor((innerWidth - width) / 2),
                     y: Math.floor((innerHeight - layout.window.ClientHeight) / 2) };
    const shown = covers.slice(0, 3).filter((cover) => {
      const [x, y] = centre(cover);
      return isCover(pixels(origin.x + x, origin.y + y, 1, 1).rgb(0, 0));
    });
    return shown.length >= 2 ? origin : null;
  }

  // At every frame: the lamps, where the window was last found. Looking for
  // it costs a whole frame's pixels, too much for every frame: the test
  // looks again (look()) after whatever may move it.
  let lastState = "", lastLocated = -Infinity, windowFrames = 0;
  function frame(now) {
    requestAnimationFrame(frame);
    if (t.memory)
      t.largestMemory = Math.max(t.largestMemory, t.memory.buffer.byteLength);
    if (windowFrames < 10) {
      const preview = document.getElementById("preview");
      const shown = !!preview && getComputedStyle(preview).display !== "none";
      if (shown && !t.preview) {
        const r = preview.getBoundingClientRect();
        t.preview = { x: r.x, y: r.y, width: r.width, height: r.height };
      }
      const canvas = t.gl?.canvas;
      const origin = canvas?.clientWidth && canvas.width ? centredGuess() : null;
      const drawn = !!origin && /^[BYR]\/[RB-]$/.test(lampState(origin));
      windowFrames += drawn && !shown ? 1 : 0;
      t.start.push([now, shown, drawn]);
    }
    if (!t.gl)
      return;
    t.frames.push(now);
    // Nothing to read while the canvas is not laid out.
    if (!t.gl.canvas.clientWidth || !t.gl.canvas.width)
      return;
    if (!t.origin)
      t.origin = centredGuess();
    if (!t.origin && now - lastLocated > 250) {
      lastLocated = now;
      t.origin = t.locate();
    }
    if (!t.origin)
      return;
    const state = lampState(t.origin);
    if (state !== lastState) {
      t.samples.push([now, state]);
      lastState = t.state = state;
    }
  }
  requestAnimationFrame(frame);

  // A large change to the canvas (a message box over the window) is counted
  // in CSS pixels against the pixels kept before.
  let kept = null;
  t.keep = () => { kept = pixels(); };
  t.changed = () => {
    const now = pixels();
    if (!kept || kept.data.length !== now.data.length)
      return Infinity;
    let n = 0;
    for (let k = 0; k < now.data.length; k += 4)
      if (Math.abs(now.data[k] - kept.data[k]) + Math.abs(now.data[k + 1] - kept.data[k + 1])
          + Math.abs(now.data[k + 2] - kept.data[k + 2]) > 24)
        ++n;
    return Math.round(n / (now.ratio * now.ratio));
  };

  // Forgets the samples so far; the next is the next change.
  t.clear = () => {
    t.samples.length = 0;
    t.frames.length = 0;
  };
})
