// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The page's own script: loads the program and says how far it has come,
// or, when it cannot start, why. The program is started without eval (no
// qtloader.js, which evaluates rukatto.js as text), so that the page runs
// under a strict Content-Security-Policy.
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
//
// Each job is a module of its own in this folder; this one, the entry,
// starts, and the others only define. join_page.py joins them at build
// time into the one classic script the page loads, page.js, its names in
// one function's scope (a second request would cost a first visit a round
// trip): what it shares with the program is what components/WebPage.h
// names. Needs what files.mjs names of the page, while it runs
// (document.currentScript).
import { noWasm, noWebGL, openedAsFile, wasmRefused } from "./failures.mjs";
import { fetchClassFile } from "./class_file.mjs";
import { fetchChecked } from "./fetch_checked.mjs";
import { compileProgram } from "./fetch_module.mjs";
import { pictureFor, programFiles, startRatio } from "./files.mjs";
import { marks } from "./marks.mjs";
import { fail } from "./message.mjs";
import { quietClipboardPermissions } from "./permissions.mjs";
import { wasmAllowed, watchPolicy } from "./policy.mjs";
import { run } from "./program.mjs";
import { countBytesOf, received } from "./progress.mjs";
import { loadRuntime } from "./runtime.mjs";
import { fetchSecondPart } from "./second_part.mjs";
import { Start, startState } from "./start_state.mjs";
import { painted, webGLWorks } from "./webgl.mjs";

// The site's index.html opened as a file (double-clicked in the unpacked
// zip): the browser refuses what a file page asks for of the files beside
// it, whatever the network, so the page says so at once, before it asks
// for anything.
if (location.protocol === "file:")
  fail(openedAsFile());
else
  start(document.currentScript);

function start(script) {
  watchPolicy();
  const files = programFiles(script);
  const startPicture = pictureFor(files.pictures, startRatio(files.mostRatio));
  countBytesOf([files.wasm, files.js, startPicture]);
  quietClipboardPermissions();
  const classFile = fetchClassFile();
  if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function")
    return fail(noWasm());
  if (!wasmAllowed())
    return fail(wasmRefused());
  const compiled = compileProgram(files.wasm);
  const picture = fetchChecked(startPicture).then((bytes) => {
    received(startPicture.name, startPicture.size);
    return bytes;
  });
  picture.catch(fail);
  const runtime = loadRuntime(files.js);
  const drawable = painted().then(() => webGLWorks() || Promise.reject(noWebGL()));
  drawable.catch(fail);
  compiled.then(() => performance.mark(marks.moduleCompiled), () => {});
  const failed = () => startState() === Start.failed;
  // A first visit fetches the second part once the first has come; a
  // site the worker keeps has both at hand.
  const kept = !!navigator.serviceWorker?.controller;
  if (files.deferred && !kept)
    compiled.then(() => failed() || fetchSecondPart(files.deferred).catch(fail), () => {});
  Promise.all([compiled, runtime, drawable, files.deferred && kept && fetchSecondPart(files.deferred)])
    .then(([module]) => failed() || run({ module, picture, startPicture, files, classFile }), fail);
}
