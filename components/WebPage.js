// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// What every layer's library of the page's side shares (WebPage.h): an
// Emscripten library linked into the browser build
// (components/CMakeLists.txt).
mergeInto(LibraryManager.library, {
  // bytes (a Uint8Array, or a string as UTF-8) in memory of malloc's, its
  // address at out; returns their length. The program frees them.
  $rukattoHandOver__deps: ["malloc"],
  $rukattoHandOver: function (bytes, out) {
    const data = typeof bytes === "string" ? new TextEncoder().encode(bytes) : bytes;
    const at = _malloc(Math.max(1, data.length));
    HEAPU8.set(data, at);
    HEAP32[out >> 2] = at;
    return data.length;
  },

  // A warning said once, however often what it warns of happens.
  $rukattoWarnOnce: function (text) {
    if (!rukattoWarnOnce.said)
      rukattoWarnOnce.said = new Set();
    if (!rukattoWarnOnce.said.has(text)) {
      rukattoWarnOnce.said.add(text);
      console.warn(text);
    }
  },

  // The program's start held until promise (of what the page hands over,
  // named what) has come, and then given to take. Called as the start would
  // begin (addOnPreRun). One that fails holds it for good: the page says why
  // it cannot start.
  $rukattoHoldStart: function (what, promise, take) {
    addRunDependency(what);
    promise.then((value) => {
      take(value);
      removeRunDependency(what);
    }, (error) => console.warn(`${what}: the program does not start (${error.message || error})`));
  },
});
