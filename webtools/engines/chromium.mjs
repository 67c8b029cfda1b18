// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// Debian's Chromium, headless, through playwright-core. WebGL on SwiftShader.
// A browser context per page, so each page starts with storage of its own.
import { chromium } from "playwright-core";
import { sameCalls } from "./same_calls.mjs";

export const name = "chromium";
export const needsDisplay = false;
export const cannot = {
  atspi: "headless Chromium gives no tree over AT-SPI: its tree is read over the DevTools protocol",
};

export async function start() {
  const browser = await chromium.launch({
    executablePath: "/usr/bin/chromium",
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-gpu-sandbox",
           "--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run",
           "--disable-quic"],
  });
  return {
    async newPage({ width, height, ratio = 1, touch = false }) {
      const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: ratio,
                                                 hasTouch: touch });
      const page = await context.newPage();
      let cdp = null;
      const devtools = async () => (cdp ??= await context.newCDPSession(page));
      return {
        ...sameCalls(page),
        press: (key) => page.keyboard.press(key),
        resize: (w, h) => page.setViewportSize({ width: w, height: h }),
        setOffline: (offline) => context.setOffline(offline),
        // The page's accessibility tree as Chromium gives a screen reader.
        accessibilityTree: async () => (await (await devtools()).send("Accessibility.getFullAXTree")).nodes,
        // The browser's zoom (the pixel ratio grows, the page's CSS size
        // shrinks) and a pinch's (the visual viewport scales).
        zoom: async (factor) => (await devtools()).send("Emulation.setDeviceMetricsOverride",
          { width: Math.round(width / factor), height: Math.round(height / factor), deviceScaleFactor: ratio * factor, mobile: false }),
        pinch: async (scale) => (await devtools()).send("Emulation.setPageScaleFactor", { pageScaleFactor: scale }),
        close: () => context.close(),
      };
    },
    stop: () => browser.close(),
  };
}
