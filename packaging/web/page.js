// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The page's own script: loads the program and says how far it has come,
// or, when it cannot start, why. In a file of its own, and the program
// started without eval (no qtloader.js, which evaluates rukatto.js as
// text), so that the page runs under a strict Content-Security-Policy.
//
// rukatto.js was asked for as the page's head came (its preload link, which
// names its size and hash), and the browser checks it (its integrity).
// rukatto.wasm, whose size and hash this script's own element names, is
// asked for at once, compiled while it streams in and counted for the
// progress bar, then checked against the build's hash before it runs. So
// is the crossing picture's PNG of the screen's scale (its sizes and hashes
// in the same element), handed to the program before it starts; the
// program asks for another scale through the page when the page is zoomed.
// Until the program has drawn its first frame, the window's first look
// (#preview, drawn at build time) stands where the window will be.
// Its names are its own, in one function's scope: what it shares with the
// program is what components/WebPage.h names.
(() => {
  "use strict";
  const screenArea = document.getElementById("screen");
  const canvas = document.getElementById("qtcanvas");
  const preview = document.getElementById("preview");
  const message = document.getElementById("message");
  const messageBox = document.getElementById("message-box");
  const messageText = document.getElementById("message-text");
  const messageDetail = document.getElementById("message-detail");
  const progress = document.getElementById("progress");
  const progressDone = document.getElementById("progress-done");

  // For the child, in hiragana; the teacher's line says what failed.
  const cannotStart = "うごかせません。せんせいに みせてね。";

  function say(text, again, detail = "") {
    messageText.textContent = text;
    messageDetail.textContent = detail;
    messageDetail.hidden = !detail;
    progress.hidden = true;
    message.querySelector("button")?.remove();
    if (again) {
      const button = document.createElement("button");
      button.textContent = "もういちど はじめる";
      button.onclick = () => location.reload();
      messageBox.append(button);
    }
    message.hidden = false;
  }

  // When the program's window has closed ("おしまい").
  function ended() {
    screenArea.hidden = true;
    say("「るかっと」を おしまいに しました。", true);
  }

  // A start that cannot go on: what the teacher's line says.
  class CannotStart extends Error {}

  let stopped = false;
  function fail(error) {
    if (stopped)
      return;
    stopped = true;
    preview?.remove();
    console.error(error);
    say(cannotStart, true, error instanceof CannotStart ? error.message : `うまく動きませんでした（${error}）。`);
  }

  // The site's index.html opened as a file (double-clicked in the unpacked
  // zip): the browser refuses what a file page asks for of the files beside
  // it, whatever the network, so the page says so at once, before it asks
  // for anything, in words for what the teacher can do instead.
  if (location.protocol === "file:") {
    fail(new CannotStart(
      "ファイルとして開いたため、動かせません。これはウェブサーバーに置いて使うプログラムです。" +
      "フォルダーを学校のウェブサーバーに置いてください（手順は説明書「Rukatto in the browser」docs/web-server.md）。" +
      "Windows のパソコンなら、Windows 版のプログラムを使ってください。"));
    return;
  }

  // What the policy refused, as the browser reports it.
  const refused = [];
  document.addEventListener("securitypolicyviolation", (e) => refused.push(e.blockedURI || e.violatedDirective));
  const policyRefusesWasm = (error) =>
    refused.some((what) => /eval/.test(what)) || /Content.Security.Policy|\bCSP\b|unsafe-eval|wasm-eval/i.test(String(error));
  const wasmRefused = () => new CannotStart(
    "サーバーのセキュリティ設定（Content-Security-Policy）が WebAssembly を許していません。" +
    "script-src に 'wasm-unsafe-eval' を加えてください。");

  // Each of the program's files, as the page names it: the address it is
  // asked for at, its size and its hash.
  const wasmFile = { name: "rukatto.wasm", address: "rukatto.wasm", size: Number(document.currentScript.dataset.wasmSize),
                     integrity: document.currentScript.dataset.wasmIntegrity };
  // The crossing picture, one PNG per screen scale, by name
  // ("crossing-125.png").
  const pictureFiles = Object.fromEntries(Object.entries(JSON.parse(document.currentScript.dataset.pictures))
    .map(([name, { size, integrity }]) => [name, { name, address: name, size, integrity }]));
  // The module's second part: the functions the start does not call, split
  // from rukatto.wasm at build time (none where the build serves the module
  // whole).
  const deferredFile = document.currentScript.dataset.deferredSize ? {
    name: "rukatto.deferred.wasm", address: "rukatto.deferred.wasm",
    size: Number(document.currentScript.dataset.deferredSize),
    integrity: document.currentScript.dataset.deferredIntegrity } : null;
  const jsFile = (() => {
    const link = document.querySelector('link[rel="preload"][data-file="rukatto.js"]');
    return { name: "rukatto.js", address: link.getAttribute("href"), size: Number(link.dataset.size),
             integrity: link.getAttribute("integrity") };
  })();

  function notReceived(name, response) {
    if (!response)
      return new CannotStart(`${name} を受け取る途中で通信が切れました。ネットワークを確かめてください。`);
    if (response.status === 404)
      return new CannotStart(`サーバーに ${name} がありません（404 Not Found）。サイトのファイルがそろっているか確かめてください。`);
    return new CannotStart(`サーバーが ${name} を渡しませんでした（${response.status} ${response.statusText}）。`.replace(" ）", "）"));
  }
  const notTheBuilds = (name) => new CannotStart(
    `${name} がこの版のものではありません（サーバーの更新の途中か、古い写しを渡すプロキシ）。しばらくして開き直してください。`);
  // Where the browser checks the hash itself (no crypto.subtle), it cannot
  // say which of the two failed.
  const notReceivedOrNotTheBuilds = (name) => new CannotStart(
    `${name} を受け取れないか、この版のものではありません。しばらくして開き直してください。`);

  // The crossing's PNG for a screen of this device pixel ratio, by the
  // program's own rule (components/PictureScale.h): the smallest scale that
  // is at least the ratio, else the largest.
  function pictureFor(ratio) {
    const scales = Object.keys(pictureFiles).map((name) => [Number(/-(\d+)\.png$/.exec(name)[1]), name])
      .sort(([a], [b]) => a - b);
    const least = Math.ceil(ratio * 100 - 0.01);
    return pictureFiles[(scales.find(([percent]) => percent >= least) ?? scales.at(-1))[1]];
  }
  // The pixel ratio the program will read: a pinch counts in, up to 4
  // (window/PageZoom_web.cpp).
  const startRatio = Math.min(4, window.devicePixelRatio * Math.max(1, window.visualViewport?.scale ?? 1));
  const startPicture = pictureFor(startRatio);

  // The bar: the bytes received of the files the program starts with (the
  // module, its script, the crossing's PNG) against their sizes, which the
  // build wrote into the page. Its value in whole percent for a screen
  // reader; the reader chooses how often to say it.
  const counted = [wasmFile, jsFile, startPicture];
  const received = Object.fromEntries(counted.map(({ name }) => [name, 0]));
  function showProgress() {
    const done = Math.min(1, counted.reduce((sum, { name }) => sum + received[name], 0) /
                             counted.reduce((sum, { size }) => sum + size, 0));
    progressDone.style.transform = `scaleX(${done})`;
    const percent = String(Math.floor(done * 100));
    if (progress.getAttribute("aria-valuenow") !== percent)
      progress.setAttribute("aria-valuenow", percent);
    if (done === 1 && !stopped)
      messageText.textContent = "もうすぐ はじまります…";
  }

  function joined(chunks, length) {
    const bytes = new Uint8Array(length);
    let at = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, at);
      at += chunk.length;
    }
    return bytes;
  }

  // The bytes as one, and their SHA-256 as an integrity check names it.
  async function digestOf(chunks, length) {
    const bytes = joined(chunks, length);
    const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
    return ["sha256-" + btoa(String.fromCharCode(...digest)), bytes];
  }

  // rukatto.wasm, compiled as it streams in, counted and checked; the
  // compiled module once its bytes are the build's.
  async function compileProgram() {
    const { name, integrity } = wasmFile;
    // A page served over plain HTTP (not localhost) has no crypto.subtle:
    // there the browser checks the hash, once all has come, and cannot say
    // which of the two failed.
    const hashHere = !!window.crypto?.subtle;
    let response;
    try {
      response = await fetch(wasmFile.address, hashHere ? {} : { integrity });
    } catch (e) {
      throw hashHere ? notReceived(name, null) : notReceivedOrNotTheBuilds(name);
    }
    if (!response.ok)
      throw notReceived(name, response);
    // Where the browser cannot compile a stream (Safari before 15), the
    // bytes are compiled once all have come.
    const streaming = typeof WebAssembly.compileStreaming === "function";
    const [toCompile, toCount] = streaming ? response.body.tee() : [null, response.body];
    const compiled = streaming ? WebAssembly.compileStreaming(new Response(toCompile, { headers: { "Content-Type": "application/wasm" } }))
      : null;
    // A policy that forbids WebAssembly says so at once, before the rest
    // has come.
    const compileFailed = compiled?.then(() => null, (error) => error);
    compileFailed?.then((error) => {
      if (error && policyRefusesWasm(error))
        fail(wasmRefused());
    });
    const chunks = [];
    let length = 0;
    try {
      for (const reader = toCount.getReader(); ;) {
        const { done, value } = await reader.read();
        if (done)
          break;
        chunks.push(value);
        length += value.length;
        received[name] = length;
        showProgress();
      }
    } catch (e) {
      throw notReceived(name, null);
    }
    const [hash, bytes] = hashHere ? await digestOf(chunks, length) : [integrity, joined(chunks, length)];
    if (hash !== integrity)
      throw notTheBuilds(name);
    // Marks of how far a start got (the browser test reads them when the
    // window never comes).
    performance.mark("rukatto: module received");
    if (!streaming)
      return WebAssembly.compile(bytes);
    const error = await compileFailed;
    if (error)
      throw policyRefusesWasm(error) ? wasmRefused() : error;
    return compiled;
  }

  // A small file of the build's (a PNG of the crossing), checked as
  // rukatto.wasm is: its bytes.
  async function fetchChecked({ name, address, integrity }) {
    const hashHere = !!window.crypto?.subtle;
    let response, bytes;
    try {
      response = await fetch(address, hashHere ? {} : { integrity });
    } catch (e) {
      throw hashHere ? notReceived(name, null) : notReceivedOrNotTheBuilds(name);
    }
    if (!response.ok)
      throw notReceived(name, response);
    try {
      bytes = new Uint8Array(await response.arrayBuffer());
    } catch (e) {
      throw notReceived(name, null);
    }
    if (hashHere && (await digestOf([bytes], bytes.length))[0] !== integrity)
      throw notTheBuilds(name);
    return bytes;
  }

  // The module's second part, compiled once it has come. On a first visit it
  // is fetched once rukatto.wasm has come, while the program starts; where
  // the worker keeps the site, both are on the device, and the program
  // starts with both.
  let deferredModule = null;
  let deferredComing = null;
  function fetchDeferred() {
    deferredComing ??= fetchChecked(deferredFile).then((bytes) => WebAssembly.compile(bytes))
      .then((compiled) => {
        deferredModule ??= compiled;
      });
    return deferredComing;
  }

  // A call into the second part before it has come: it is fetched at once
  // and the program waits, with the browser's synchronous request (its bytes
  // as text, one byte a character) and a hash worked out here, as the
  // browser's own are not synchronous. WebKit ends such a request after
  // 10 s with what has come, nothing: fewer bytes than the part's are a
  // cut link.
  function deferredNow() {
    performance.mark("rukatto: second part fetched at once");
    const { name, address, integrity } = deferredFile;
    const request = new XMLHttpRequest();
    try {
      request.open("GET", address, false);
      request.overrideMimeType("text/plain; charset=x-user-defined");
      request.send();
    } catch (e) {
      throw notReceived(name, null);
    }
    if (request.status !== 200)
      throw notReceived(name, request);
    const text = request.responseText;
    if (text.length < deferredFile.size)
      throw notReceived(name, null);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i++)
      bytes[i] = text.charCodeAt(i);
    if (sha256(bytes) !== integrity)
      throw notTheBuilds(name);
    return new WebAssembly.Module(bytes);
  }

  // SHA-256 (FIPS 180-4) of bytes, as an integrity check names it.
  function sha256(bytes) {
    const k = new Uint32Array(64), h = new Uint32Array(8);
    // The first 32 bits of the fractional parts of the primes' square roots
    // (h) and cube roots (k).
    for (let n = 2, found = 0; found < 64; n++) {
      if ([...Array(n).keys()].slice(2).some((d) => n % d === 0))
        continue;
      if (found < 8)
        h[found] = (Math.sqrt(n) % 1) * 2 ** 32;
      k[found++] = (Math.cbrt(n) % 1) * 2 ** 32;
    }
    const length = bytes.length, padded = new Uint8Array(Math.ceil((length + 9) / 64) * 64);
    padded.set(bytes);
    padded[length] = 0x80;
    const view = new DataView(padded.buffer);
    view.setUint32(padded.length - 8, Math.floor(length / 2 ** 29));
    view.setUint32(padded.length - 4, length * 8);
    const w = new Uint32Array(64);
    const rotate = (x, n) => (x >>> n) | (x << (32 - n));
    for (let at = 0; at < padded.length; at += 64) {
      for (let i = 0; i < 16; i++)
        w[i] = view.getUint32(at + i * 4);
      for (let i = 16; i < 64; i++) {
        const s0 = rotate(w[i - 15], 7) ^ rotate(w[i - 15], 18) ^ (w[i - 15] >>> 3);
        const s1 = rotate(w[i - 2], 17) ^ rotate(w[i - 2], 19) ^ (w[i - 2] >>> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
      }
      let [a, b, c, d, e, f, g, hh] = h;
      for (let i = 0; i < 64; i++) {
        const t1 = hh + (rotate(e, 6) ^ rotate(e, 11) ^ rotate(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
        const t2 = (rotate(a, 2) ^ rotate(a, 13) ^ rotate(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        [hh, g, f, e, d, c, b, a] = [g, f, e, (d + t1) | 0, c, b, a, (t1 + t2) | 0];
      }
      [a, b, c, d, e, f, g, hh].forEach((v, i) => { h[i] += v; });
    }
    const digest = new Uint8Array(32);
    h.forEach((v, i) => new DataView(digest.buffer).setUint32(i * 4, v));
    return "sha256-" + btoa(String.fromCharCode(...digest));
  }

  // rukatto.js, which defines createQtAppInstance. The browser checks its
  // hash; where it will not run it, one more request finds out why.
  function loadRuntime() {
    return new Promise((ok, no) => {
      const script = document.createElement("script");
      script.src = jsFile.address;
      script.integrity = jsFile.integrity;
      script.onload = () => {
        received[jsFile.name] = jsFile.size;
        showProgress();
        ok();
      };
      script.onerror = async () => {
        try {
          const response = await fetch(jsFile.address, { cache: "no-store" });
          if (!response.ok)
            return no(notReceived(jsFile.name, response));
          const bytes = new Uint8Array(await response.arrayBuffer());
          if (window.crypto?.subtle && (await digestOf([bytes], bytes.length))[0] !== jsFile.integrity)
            return no(notTheBuilds(jsFile.name));
          no(new CannotStart(refused.some((what) => what.includes(jsFile.name))
            ? `サーバーのセキュリティ設定（Content-Security-Policy）が ${jsFile.name} を許していません。`
            : `ブラウザーが ${jsFile.name} を動かしませんでした。`));
        } catch (e) {
          no(notReceived(jsFile.name, null));
        }
      };
      document.head.append(script);
    });
  }

  // Whether the browser can draw with WebGL, asked once, after the downloads
  // have begun and the first look is painted (making a context holds the
  // page a while), and the context let go at once.
  function webGLWorks() {
    try {
      const context = document.createElement("canvas").getContext("webgl");
      context?.getExtension("WEBGL_lose_context")?.loseContext();
      return !!context;
    } catch (e) {
      return false;
    }
  }

  // Whether the policy lets WebAssembly run: an empty module, compiled and
  // made at once (WebKit refuses only the second).
  function wasmAllowed() {
    try {
      new WebAssembly.Instance(new WebAssembly.Module(new Uint8Array([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0])));
      return true;
    } catch (e) {
      return !policyRefusesWasm(e);
    }
  }

  // Once the page has painted; in a hidden tab, which paints nothing, soon.
  const painted = () => new Promise((ok) => {
    requestAnimationFrame(() => setTimeout(ok));
    setTimeout(ok, 250);
  });

  const memoryRefused = () => new CannotStart(
    "メモリーが足りないため動かせません。ほかのタブやアプリを閉じてから開き直してください。");
  const isMemory = (error) => error instanceof RangeError || /memory/i.test(String(error));

  // The first frame the program draws on the page: a draw call into the
  // canvas's own picture. The window's first look and the loading line go
  // at the animation frame after it, so that no frame shows neither.
  function whenDrawn(then) {
    const getContext = canvas.getContext;
    canvas.getContext = function (type, attributes) {
      const context = getContext.call(this, type, attributes);
      if (!context || !String(type).startsWith("webgl"))
        return context;
      delete canvas.getContext;
      const own = Object.getPrototypeOf(context);
      const drawn = () => {
        if (context.getParameter(context.FRAMEBUFFER_BINDING) !== null)
          return;
        delete context.drawArrays;
        delete context.drawElements;
        requestAnimationFrame(then);
      };
      context.drawArrays = function (...args) {
        own.drawArrays.apply(this, args);
        drawn();
      };
      context.drawElements = function (...args) {
        own.drawElements.apply(this, args);
        drawn();
      };
      return context;
    };
  }

  // Qt 6.4's clipboard asks the browser, as it starts, for clipboard
  // permissions, with no setting to leave that out, and leaves the answer
  // unread. WebKit knows no such permission and rejects, which would stand as
  // an unhandled error on the page. The program never uses the clipboard:
  // those answers are caught here, and Qt still gets the same promise.
  if (navigator.permissions && navigator.permissions.query) {
    const query = navigator.permissions.query.bind(navigator.permissions);
    navigator.permissions.query = (descriptor) => {
      const answer = query(descriptor);
      if (String(descriptor && descriptor.name).startsWith("clipboard-"))
        answer.catch((error) => console.warn(`${descriptor.name} permission: ${error.message ?? error}`));
      return answer;
    };
  }

  // The class's settings file, which a school may put beside this page:
  // asked for at once, while the program downloads. None (404, 410) or one
  // that cannot be read leaves the program's defaults, as a desktop program
  // reads no file; only the second is a failure worth a word.
  const classFile = fetch("rukatto.ini", { cache: "no-cache" })
    .then((response) => response.ok ? response.arrayBuffer()
      : [404, 410].includes(response.status) ? null : Promise.reject(new Error(`${response.status} ${response.statusText}`)))
    .then((bytes) => bytes && new Uint8Array(bytes), (error) => {
      console.warn(`rukatto.ini: not read, the program starts with its defaults (${error.message ?? error})`);
      return null;
    });

  function run(module, picture) {
    whenDrawn(() => {
      if (stopped)
        return;
      preview?.remove();
      message.hidden = true;
      // Only now, and once the module's second part has come: on a first
      // visit the worker's own downloads would share the link with the
      // program's, and ask for that part a second time.
      if ("serviceWorker" in navigator)
        (deferredComing ?? Promise.resolve()).then(() => navigator.serviceWorker.register("sw.js")).catch((error) =>
          console.warn(`sw.js: the service worker was not registered, and the page will not work offline (${error.message ?? error})`));
    });
    const config = {
      // Qt's platform finds its canvas here, and the screen's font DPI.
      qtContainerElements: [canvas],
      qtFontDpi: 96,
      instantiateWasm(imports, instantiated) {
        WebAssembly.instantiate(module, imports).then((instance) => {
          performance.mark("rukatto: module instantiated");
          instantiated(instance, module);
        },
          (error) => fail(policyRefusesWasm(error) ? wasmRefused() : isMemory(error) ? memoryRefused() : error));
        return {};
      },
      // The module's second part, made at the program's first call into it,
      // on the program's own memory and table.
      loadSplitModule: deferredFile && ((file, imports) => {
        try {
          deferredModule ??= deferredNow();
        } catch (error) {
          fail(error);
          throw error;
        }
        return [new WebAssembly.Instance(deferredModule, imports), deferredModule];
      }),
      locateFile: (name) => name,
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      onAbort: (text) => fail(new CannotStart(`プログラムが止まりました（${text}）。`)),
      // A clean exit from main() leaves the program running; any other is
      // its end.
      quit: (code, exception) => {
        if (code !== 0)
          fail(new CannotStart(`プログラムが止まりました（${exception}）。`));
      },
      // What the program takes of the page (components/WebPage.h). It reads
      // its settings as it starts, and starts once the class's file has come;
      // so too its picture of the crossing at the screen's scale. Any other
      // scale it asks for later, on a zoom: that one, when it cannot be had,
      // is only missing, and the program draws from another.
      rukattoPage: {
        classFile,
        pictures: { [startPicture.name]: picture },
        fetchPicture: (name) => pictureFiles[name] ? fetchChecked(pictureFiles[name]) : Promise.reject(new Error(`no ${name}`)),
        ended,
      },
    };
    try {
      createQtAppInstance(config).catch(fail);
    } catch (error) {
      fail(isMemory(error) ? memoryRefused() : error);
    }
  }

  function start() {
    if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function")
      return fail(new CannotStart("このブラウザーは WebAssembly を使えないため、動かせません。新しいブラウザーで開いてください。"));
    if (!wasmAllowed())
      return fail(wasmRefused());
    const compiled = compileProgram();
    const picture = fetchChecked(startPicture).then((bytes) => {
      received[startPicture.name] = startPicture.size;
      showProgress();
      return bytes;
    });
    picture.catch(fail);
    const runtime = loadRuntime();
    const drawable = painted().then(() => webGLWorks() ||
      Promise.reject(new CannotStart("このブラウザーでは WebGL（画面をえがく機能）が使えません。ブラウザーの設定やグラフィックスの制限を確かめてください。")));
    drawable.catch(fail);
    compiled.then(() => performance.mark("rukatto: module compiled"), () => {});
    // A first visit fetches the second part once the first has come; a
    // site the worker keeps has both at hand.
    const kept = !!navigator.serviceWorker?.controller;
    if (deferredFile && !kept)
      compiled.then(() => stopped || fetchDeferred().catch(fail), () => {});
    Promise.all([compiled, runtime, drawable, deferredFile && kept && fetchDeferred()])
      .then(([module]) => stopped || run(module, picture), fail);
  }
  start();
})();
