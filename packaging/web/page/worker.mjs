// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The service worker (sw.js), which keeps the site on the device: registered
// once the program has drawn, and once the module's second part has come
// (after, a promise, or null where none is coming): on a first visit the
// worker's own downloads would share the link with the program's, and ask
// for that part a second time. Needs nothing of the page.

export function registerWorker(after) {
  if ("serviceWorker" in navigator)
    (after ?? Promise.resolve()).then(() => navigator.serviceWorker.register("sw.js")).catch((error) =>
      console.warn(`sw.js: the service worker was not registered, and the page will not work offline (${error.message ?? error})`));
}
