// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The page driver's calls that a playwright page (chromium.mjs) and a
// puppeteer page (firefox.mjs) take alike; each engine adds those where
// the two differ.
export const sameCalls = (page) => ({
  goto: (url) => page.goto(url),
  reload: () => page.reload(),
  evaluate: (fn, arg) => page.evaluate(fn, arg),
  click: (x, y) => page.mouse.click(x, y),
  tap: (x, y) => page.touchscreen.tap(x, y),
  screenshot: (path) => page.screenshot({ path }),
});
