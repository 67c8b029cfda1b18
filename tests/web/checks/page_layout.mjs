// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The window on the page: zoomed, at a pixel ratio of 2, centred, kept in
// place as it widens, and on a page narrower than it.
import assert from "node:assert/strict";
import { setTimeout as sleep } from "node:timers/promises";

export const checks = [
  { name: "the page may be zoomed, and the window stays sharp at 200 %", run: async ({ open, note }) => {
    const page = await open();
    await page.load();
    const viewport = await page.evaluate(() => document.querySelector('meta[name="viewport"]').content);
    assert.ok(!/user-scalable\s*=\s*(no|0)|maximum-scale\s*=\s*(0|1(\.0*)?)\b/.test(viewport), "zoom forbidden: " + viewport);
    if (!page.driver.zoom) {
      note("the page's zoom itself is not tried here: the engine's driver cannot zoom or pinch");
      return;
    }
    const sharp = (factor) => page.waitFor((f) => {
      const c = document.getElementById("qtcanvas");
      return c.width === Math.round(c.clientWidth * f) && window.__rukattoTest.look() !== null;
    }, factor, { what: `the canvas at ${factor} device pixels a CSS pixel, the window drawn` });
    // The page came at 1x, with the crossing's 100 % PNG only; at 200 %
    // the program asks the page for the 200 % one.
    const fetched = () => page.evaluate(() => performance.getEntriesByType("resource")
      .map((e) => new URL(e.name).pathname).filter((path) => /\/crossing-\d+\.png$/.test(path)));
    assert.deepEqual(await fetched(), ["/crossing-100.png"], "the crossing's PNGs the page fetched at 1x");
    // Pinched to 200 %: the page counts the pinch into the pixel ratio.
    await page.driver.pinch(2);
    await sharp(2);
    await page.waitFor(() => performance.getEntriesByType("resource").some((e) => e.name.endsWith("/crossing-200.png")),
                       null, { what: "the page to fetch the crossing's 200 % PNG" });
    assert.deepEqual(await fetched(), ["/crossing-100.png", "/crossing-200.png"], "the crossing's PNGs fetched at 200 %");
    await page.driver.pinch(1);
    await sharp(1);
    // The browser's zoom at 200 %: the pixel ratio doubles, the page's
    // width in CSS pixels halves.
    await page.driver.zoom(2);
    await sharp(2);
    await page.waitForWindow((w) => w.page[0] === 400, "on the page zoomed to 200 %");
    // Both scales at hand by now: nothing fetched again.
    assert.deepEqual(await fetched(), ["/crossing-100.png", "/crossing-200.png"], "the crossing's PNGs fetched in all");
    // The picture is drawn anew from the 200 % PNG: its very pixels, not
    // the 100 % one's enlarged (the lamps' covers over it differ from both;
    // measured, a tenth of it is off the one it shows, a fifth off the
    // other).
    const offPictures = () => page.evaluate(async () => [
      await window.__rukattoTest.offPicture("MainImg", "crossing-200.png"),
      await window.__rukattoTest.offPicture("MainImg", "crossing-100.png")]);
    let off;
    for (const until = Date.now() + 5000; ;) {
      off = await offPictures();
      if (off[0] * 1.5 < off[1] || Date.now() > until)
        break;
      await sleep(100);
    }
    const percent = (share) => `${(share * 100).toFixed(1)} %`;
    note(`the picture at 200 %: ${percent(off[0])} of its pixels off the 200 % PNG, ${percent(off[1])} off the 100 % one`);
    assert.ok(off[0] * 1.5 < off[1], `the picture at 200 % is ${percent(off[0])} off the 200 % PNG, ` +
                                     `${percent(off[1])} off the 100 % one: not drawn from the 200 % one`);
  } },

  { name: "sharp at a device pixel ratio of 2", run: async ({ open, shot }) => {
    const page = await open({ ratio: 2 });
    await page.load();
    const [pixels, css] = await page.evaluate(() => {
      const canvas = document.querySelector("#screen canvas");
      return [canvas.width, canvas.clientWidth];
    });
    assert.equal(pixels, 2 * css, `canvas pixels ${pixels} for ${css} CSS pixels`);
    await page.click("ButtonSet");
    await page.waitForWindow((w) => w.expanded, "widened");
    await shot(page, "expanded-2x");
  } },

  { name: "the window is centred when first shown and again when the page is resized",
    run: async ({ open, layout }) => {
      const page = await open();
      await page.load();
      const narrowed = layout.window.CollapsedClientWidth;
      const centred = ([width, height]) => (w) =>
        Math.abs(w.origin.x - (width - narrowed) / 2) <= 1 && Math.abs(w.origin.y - (height - layout.window.ClientHeight) / 2) <= 1;
      await page.waitForWindow(centred([800, 600]), "centred on the 800x600 page");
      await page.resize(1000, 700);
      await page.waitForWindow(centred([1000, 700]), "centred on the page resized to 1000x700");
    } },

  // As a desktop window keeps its left edge; only where the widened window
  // would pass the page's right edge does it move left, just so far, and
  // back when narrowed. On an 800-pixel page that is 2 pixels; on a
  // 1024-pixel one, none.
  { name: "「せってい」 and 「ほぞんしない」 keep the window's place", run: async ({ open, layout }) => {
    const widenedWidth = layout.window.ExpandedClientWidth;
    for (const [width, height] of [[1024, 768], [800, 600]]) {
      const page = await open({ width, height });
      await page.load();
      const { origin, page: [pageWidth] } = await page.look();
      const at = (x) => (w) => w.origin.x === x && w.origin.y === origin.y;
      const expected = Math.max(0, Math.min(origin.x, pageWidth - widenedWidth));
      await page.click("ButtonSet");
      const widened = await page.waitForWindow((w) => w.expanded, "widened");
      assert.ok(at(expected)(widened),
                `widened on a ${pageWidth}-pixel page, the window moved from ${JSON.stringify(origin)} to ` +
                `${JSON.stringify(widened.origin)} (expected x ${expected})`);
      await page.click("ButtonCancel");
      const narrowed = await page.waitForWindow((w) => !w.expanded, "narrowed");
      assert.ok(at(origin.x)(narrowed),
                `narrowed on a ${pageWidth}-pixel page, the window moved from ${JSON.stringify(origin)} to ` +
                `${JSON.stringify(narrowed.origin)}`);
      // One page at a time: WebKit's driver holds one session only.
      await page.close();
    }
  } },

  { name: "on a page narrower than the widened window (400 wide, or the narrowest the engine allows) the window stays on it and the panel can be reached",
    run: async ({ open, layout, note, narrowestPage }) => {
      // A phone's width, or as near as the browser's window goes.
      const width = Math.max(400, narrowestPage);
      const page = await open({ width, height: 700 });
      await page.load();
      const first = await page.look();
      assert.ok(first.origin.x >= 0 && first.origin.y >= 0, "narrowed, off the page at " + JSON.stringify(first.origin));
      await page.click("ButtonSet");
      const w = await page.waitForWindow((l) => l.expanded, "widened");
      const right = w.origin.x + layout.window.ExpandedClientWidth;
      const scroll = await page.evaluate(() => [document.documentElement.scrollWidth, document.documentElement.scrollHeight,
                                                getComputedStyle(document.body).overflow]);
      note(`widened on a ${width}x700 page: window at ${w.origin.x},${w.origin.y}, right edge ${right}; ` +
           `page scrolls to ${scroll[0]}x${scroll[1]} (body overflow ${scroll[2]})`);
      assert.ok(w.origin.x >= 0 && w.origin.y >= 0, "widened, off the page at " + JSON.stringify(w.origin));
      assert.ok(right <= width || scroll[0] >= right, `the panel's right edge ${right} is off the page, which does not scroll`);
    } },
];
