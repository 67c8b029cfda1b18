// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// Debian's Firefox ESR through puppeteer-core over WebDriver BiDi. Headed, on
// the test's Xvfb display: headless Firefox has no WebGL here. A browser
// context per page, so each page starts with storage of its own.
import puppeteer from "puppeteer-core";
import { sameCalls } from "./same_calls.mjs";

export const name = "firefox";
export const needsDisplay = true;
export const cannot = {
  accessibilityTree: "WebDriver BiDi in Firefox ESR gives no accessibility tree",
  // Tried: on a D-Bus session of its own with GNOME_ACCESSIBILITY=1, Firefox
  // ESR 153 gives the mirror's names, values and texts over AT-SPI, but says
  // every mirrored part and the live region offscreen (no "showing"), the
  // narrowed window's on-screen parts too, and fills in its objects only a
  // moment after they are first asked for.
  atspi: "over AT-SPI Firefox ESR says every part of the page's mirror offscreen, so what is offscreen cannot be judged there",
};

export async function start({ display }) {
  const browser = await puppeteer.launch({
    browser: "firefox", executablePath: "/usr/bin/firefox-esr", headless: false,
    env: { ...process.env, DISPLAY: display }, protocolTimeout: 60000,
  });
  return {
    async newPage({ width, height, ratio = 1, touch = false }) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport({ width, height, deviceScaleFactor: ratio, hasTouch: touch });
      return {
        ...sameCalls(page),
        press: (key) => page.keyboard.press(key === "Space" ? " " : key),
        resize: (w, h) => page.setViewport({ width: w, height: h, deviceScaleFactor: ratio, hasTouch: touch }),
        setOffline: (offline) => page.setOfflineMode(offline),
        // No zoom: WebDriver BiDi can neither zoom the page nor pinch it.
        close: () => context.close(),
      };
    },
    stop: () => browser.close(),
  };
}
