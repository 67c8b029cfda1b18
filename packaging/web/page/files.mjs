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
//                    ("crossing-125.png") from the least scale up, as JSON:
//                    each its size and integrity and, but the largest, upTo,
//                    the largest pixel ratio the program draws from it
//   data-most-ratio  the most pixel ratio the program reads, a pinch
//                    counted in
// and of rukatto.js's preload link (data-file="rukatto.js"): its href, its
// size (data-size) and its integrity. upTo and the most ratio are the
// program's own (window-facts.json, from components/PictureScale.h and
// window/PageZoom.h), so the page needs no copy of its rules.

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
      .map(([name, { size, integrity, upTo }]) => [name, { name, address: name, size, integrity, upTo }])),
    mostRatio: Number(data.mostRatio),
  };
}

// The pixel ratio the program will read as it starts: a pinch counts in, up
// to the most (window/PageHost_web.js).
export const startRatio = (most) => Math.min(most, window.devicePixelRatio * Math.max(1, window.visualViewport?.scale ?? 1));

// The crossing's PNG the program draws from at this pixel ratio: the first
// whose upTo reaches it, or the largest, which has none.
export const pictureFor = (pictures, ratio) =>
  Object.values(pictures).find(({ upTo }) => upTo === undefined || ratio <= upTo);
