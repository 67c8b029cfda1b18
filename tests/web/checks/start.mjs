// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The start: the window's first frame and what comes before it (the first
// look on a slow link, the bar), what a first visit fetches and when,
// and a call into the module's second part before it has come.
import assert from "node:assert/strict";
import { startFrames } from "../frame_timing.mjs";
import { marks } from "../../../packaging/web/page/marks.mjs";
import { policy } from "../../../webtools/server.mjs";
import { noStepFor } from "./steps.mjs";

export const checks = [
  { name: "the window appears, car blue and walker red", run: async ({ open, shot, figures, note, server, layout }) => {
    const page = await open();
    // The page comes under the site's strict policy (nginx-location.conf), and its missing
    // class file leaves no line in the server's error log.
    const headers = (await fetch(server.url + "/")).headers;
    assert.deepEqual([headers.get("content-security-policy"), headers.get("x-content-type-options")],
                     [await policy(), "nosniff"]);
    const logged = (await server.errorLog()).length;
    const ms = await page.load();
    figures.firstWindowMs = ms;
    // Where the time goes: the page, the program's files, then the start.
    const parts = await page.evaluate(() => {
      const at = (name) => Math.round(performance.getEntriesByType("resource")
        .find((e) => e.name.replace(/\?.*/, "").endsWith(name))?.responseEnd ?? -1);
      return { pageLoadedMs: Math.round(performance.getEntriesByType("navigation")[0].domContentLoadedEventEnd),
               jsFetchedMs: at("/rukatto.js"), wasmFetchedMs: at("/rukatto.wasm") };
    });
    note(`first window ${ms} ms (page loaded ${parts.pageLoadedMs} ms, rukatto.js ${parts.jsFetchedMs} ms, ` +
         `rukatto.wasm ${parts.wasmFetchedMs} ms)`);
    assert.equal(await page.evaluate(() => document.title), layout.window.Caption);
    // The start called nothing in the module's second part, which comes
    // after it.
    assert.equal(await page.evaluate((mark) => performance.getEntriesByName(mark).length, marks.secondPartAtOnce), 0,
                 "the start called into the module's second part: scripts/start-functions writes the list of the first's anew");
    assert.equal((await server.errorLog()).slice(logged), "", "the server's error log");
    await shot(page, "collapsed-1x");
  } },

  // A first visit on a slow link (the copy whose module comes at 2 MB/s):
  // the window's first look, drawn by the window at build time, stands
  // before any of the program has run, where the window will be and like
  // it; a press on it does nothing; the bar goes to its end; and the
  // program's first frame takes its place with no frame between that
  // shows neither.
  { name: "on a slow link the window's first look shows at once under a bar that goes to its end, and gives way to the program's first frame with no empty frame between",
    run: async ({ open, server, layout, shot, note }) => {
      const page = await open();
      const before = (await server.slowRequests()).length;
      await page.driver.goto(server.url + "/slow/");
      // Where the first look stands is known from the page's first frame on.
      await page.waitFor(() => window.__rukattoTest.start.length > 0, null, { what: "the page's first frame" });
      // Pressed while it shows: 「せってい」 and 「★」, which would widen the
      // window and step the signal.
      const pressed = [];
      for (const name of ["ButtonSet", "BitBtn1"]) {
        const preview = await page.evaluate(() =>
          (document.getElementById("preview") && window.__rukattoTest.preview) || null);
        if (!preview)
          break;
        if (!pressed.length)
          await shot(page, "first-look-1x");
        await page.driver.click(...page.centre(name, preview));
        if (await page.evaluate(() => !!document.getElementById("preview")))
          pressed.push(name);
      }
      // The module takes seconds to come at that rate: both presses land
      // on the first look.
      assert.deepEqual(pressed, ["ButtonSet", "BitBtn1"], "pressed while the first look showed");
      await page.firstWindow();
      // The page asked for the module once (the worker's own requests
      // come from sw.js).
      const asked = (await server.slowRequests()).slice(before).filter((line) => !line.endsWith("/sw.js"));
      assert.deepEqual(asked, [`200 ${server.url}/slow/`], "the page's requests for the module");
      const { start, progress, preview } = await page.evaluate(() => window.__rukattoTest);
      const width = layout.window.CollapsedClientWidth;
      const { origin } = await page.look();
      const frames = startFrames(start);
      note(`first look for ${frames.firstLook} frames, then the window; bar: ${progress.join(" ")}`);
      assert.equal(frames.firstFrame, "the first look", "what the page's first frame showed");
      assert.deepEqual(frames.empty, [], "frames with neither the first look nor the window");
      assert.deepEqual(preview && [preview.x, preview.y, preview.width, preview.height],
                       [origin.x, origin.y, width, layout.window.ClientHeight], "where the first look stood");
      const { differing, of } = await page.evaluate(() => window.__rukattoTest.previewDiffers());
      note(`${differing} of ${of} pixels of the first look differ from the window`);
      assert.ok(differing <= of / 100, `${differing} of ${of} pixels of the first look differ from the program's window`);
      assert.equal(progress.at(-1), 100, "the bar's last value");
      assert.ok(progress.every((v, i) => i === 0 || v >= progress[i - 1]), "the bar went back: " + progress.join(" "));
      assert.ok(new Set(progress).size >= 4, "the bar did not move with the bytes: " + progress.join(" "));
      // Nothing came of the presses.
      assert.ok(!(await page.look()).expanded, "widened by a press on the first look");
      await noStepFor(page, 1500, "after presses on the first look");
    } },

  // A call into the module's second part before it has come (the copy
  // whose second part comes at 128 KB/s, 「せってい」 pressed as soon as the
  // window shows): the page fetches it there and then, checks its hash,
  // and the program goes on.
  { name: "a call into the module's second part before it has come fetches it at once, and the program goes on",
    run: async ({ open }) => {
      const page = await open();
      await page.load("/slow-deferred/");
      await page.click("ButtonSet");
      await page.waitForWindow((w) => w.expanded, "widened", 60000);
      assert.equal(await page.evaluate((mark) => performance.getEntriesByName(mark).length, marks.secondPartAtOnce), 1,
                   "the second part was not fetched at once: 「せってい」 calls no function of it");
    } },

  // The crossing picture comes as one PNG per screen scale beside the page:
  // a first visit asks for its device's scale only, while the module still
  // comes (the copy whose module comes slowly), not after it. The worker's
  // own requests, for every scale, come from sw.js.
  ...[[1, 100], [2, 200]].map(([ratio, percent]) => ({
    name: `at a device pixel ratio of ${ratio} the page asks for the crossing's ${percent} % PNG only, while the module comes`,
    run: async ({ open, server }) => {
      const page = await open({ ratio });
      const before = (await server.requests()).length;
      await page.load("/slow/");
      const asked = (await server.requests()).slice(before)
        .filter(({ path, referrer }) => /\/crossing-\d+\.png$/.test(path) && !referrer.endsWith("/sw.js"))
        .map(({ status, path }) => `${status} ${path}`);
      assert.deepEqual(asked, [`200 /slow/crossing-${percent}.png`], "the page's requests for the crossing's PNGs");
      const [picture, wasm] = await page.evaluate((name) => ["/" + name, "/rukatto.wasm"].map((file) =>
        performance.getEntriesByType("resource").find((e) => new URL(e.name).pathname.endsWith(file))?.responseEnd ?? null),
        `crossing-${percent}.png`);
      assert.ok(picture !== null && wasm !== null && picture < wasm,
                `the PNG came at ${picture} ms, the module at ${wasm} ms`);
    } })),
];
