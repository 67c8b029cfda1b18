// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's files as the page names them (index.html.in, filled at
// build time by fill_page.cmake), each { name, address, size, integrity }:
// the address it is asked for at, its size in bytes and its SHA-256 as an
// integrity check names it; and which of the crossing's PNGs the program
// will draw from first.
//
// Needs, of page.js's own element:
//   data-wasm-size, data-wasm-integrity  rukatto.wasm
//   data-deferred-size, data-deferred-integrity
//                    rukatto.deferred.wasm, the module's second part: the
//                    functions the start does not call, split from
//                    rukatto.wasm at build time (empty where the build
//                    serves the module whole)
//   data-pictures    the crossing's PNGs, one per screen scale, by name
//                    ("crossing-125.png"), as JSON: each its size and
//                    integrity
// and of rukatto.js's preload link (data-file="rukatto.js"): its href, its
// size (data-size) and its integrity.

export function programFiles(script) {
  const data = script.dataset;
  const link = document.querySelector('link[rel="preload"][data-file="rukatto.js"]');
  return {
    wasm: { name: "rukatto.wasm", address: "rukatto.wasm", size: Number(data.wasmSize), integrity: data.wasmIntegrity },
    deferred: data.deferredSize ? {
      name: "rukatto.deferred.wasm", address: "rukatto.deferred.wasm", size: Number(data.deferredSize),
      integrity: data.deferredIntegrity } : null,
    js: { name: "rukatto.js", address: link.getAttribute("href"), size: Number(link.dataset.size),
          integrity: link.getAttribute("integrity") },
    pictures: Object.fromEntries(Object.entries(JSON.parse(data.pictures))
      .map(([name, { size, integrity }]) => [name, { name, address: name, size, integrity }])),
  };
}

// The pixel ratio the program will read as it starts: a pinch counts in, up
// to 4 (window/PageHost_web.js).
export const startRatio = () => Math.min(4, window.devicePixelRatio * Math.max(1, window.visualViewport?.scale ?? 1));

// The crossing's PNG for a screen of this device pixel ratio, by the
// program's own rule (components/PictureScale.h): the smallest scale that
// is at least the ratio, else the largest.
export function pictureFor(pictures, ratio) {
  const scales = Object.keys(pictures).map((name) => [Number(/-(\d+)\.png$/.exec(name)[1]), name])
    .sort(([a], [b]) => a - b);
  const least = Math.ceil(ratio * 100 - 0.01);
  return pictures[(scales.find(([percent]) => percent >= least) ?? scales.at(-1))[1]];
}
