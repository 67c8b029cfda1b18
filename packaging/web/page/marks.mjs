// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The performance marks the page leaves of how far a start got, by name
// (performance.mark): the page's modules make them, and the browser test
// reads them, both by these names. Needs nothing.
export const marks = Object.freeze({
  // rukatto.wasm has come whole, and its hash is the build's.
  moduleReceived: "rukatto: module received",
  // rukatto.wasm compiled.
  moduleCompiled: "rukatto: module compiled",
  // The program's module made, with the runtime's imports.
  moduleInstantiated: "rukatto: module instantiated",
  // The program called into the module's second part before it had come.
  secondPartAtOnce: "rukatto: second part fetched at once",
});
