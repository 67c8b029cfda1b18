// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's files as the page names them (index.html.in, filled at
// build time by fill_page.cmake and site_files.py), each { name, address,
// size, integrity }: the address it is asked for at, its size in bytes and
// its SHA-256 as an integrity check names it; and which of the crossing's
// PNGs the program will draw from first.
//
// Needs, of page.js's own element:
//   data-files       the files the page fetches itself, as the site's
//                    manifest (site-files.json) has them, by name, as JSON:
//                    each its size and integrity. rukatto.wasm;
//                    rukatto.deferred.wasm, the module's second part: the
//                    functions the start does not call, split from
//                    rukatto.wasm at build time (not there where the build
//                    serves the module whole); and the crossing's PNGs, one
//                    per screen scale ("crossing-125.png"), from the least
//                    scale up, each also with upTo, the largest pixel ratio
//                    the program draws from it, or null for the largest
//   data-most-ratio  the most pixel ratio the program reads, a pinch
//                    counted in
// and of rukatto.js's preload link (data-file="rukatto.js"): its href, its
// size (data-size) and its integrity. upTo and the most ratio are the
// program's own (window-facts.json, from components/PictureScale.h and
// window/PageZoom.h), so the page needs no copy of its rules.

export function programFiles(script) {
  const data = script.dataset;
  const facts = JSON.parse(data.files);
  const file = (name) => facts[name] && { name, address: name, ...facts[name] };
  const link = document.querySelector('link[rel="preload"][data-file="rukatto.js"]');
  return {
    wasm: file("rukatto.wasm"),
    deferred: file("rukatto.deferred.wasm") || null,
    js: { name: "rukatto.js", address: link.getAttribute("href"), size: Number(link.dataset.size),
          integrity: link.getAttribute("integrity") },
    pictures: Object.fromEntries(Object.keys(facts).filter((name) => "upTo" in facts[name])
      .map((name) => [name, file(name)])),
    mostRatio: Number(data.mostRatio),
  };
}

// The pixel ratio the program will read as it starts: a pinch counts in, up
// to the most (window/PageHost_web.js).
export const startRatio = (most) => Math.min(most, window.devicePixelRatio * Math.max(1, window.visualViewport?.scale ?? 1));

// The crossing's PNG the program draws from at this pixel ratio: the first
// whose upTo reaches it, or the largest, which has none.
export const pictureFor = (pictures, ratio) =>
  Object.values(pictures).find(({ upTo }) => upTo === null || ratio <= upTo);
