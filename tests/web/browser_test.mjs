// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The browser build in real browsers: the table of checks in checks.mjs, run
// by Node's test runner in each engine (engines/*.mjs): Debian's Chromium
// (headless, playwright-core), WebKitGTK (WebKitWebDriver) and Firefox ESR
// (puppeteer-core over WebDriver BiDi), the last two on an Xvfb display the
// test starts itself. The site is served by Debian's nginx on 127.0.0.1
// (server.mjs) with the test's in-page script (in_page.js) put into its page.
//
//   node --test-reporter=spec browser_test.mjs SITE_FOLDER --window-facts FACTS_JSON
//        [--engine chromium|webkit|firefox]... [--screenshots FOLDER] [CHECK...]
//
// FACTS_JSON is rukatto_layout_dump's output (window-facts.json: the
// window's layout and the settings' defaults). Without --engine, all three
// run; CHECK selects the checks whose names contain it. Screenshots are named
// <engine>-<what>-<ratio>.png. Each engine's figures (first window, memory,
// animation frames, time taken) are printed at the end.
import { describe, test, before, after } from "node:test";
import assert from "node:assert/strict";
import { mkdir, readFile } from "node:fs/promises";
import { join } from "node:path";
import { checks } from "./checks.mjs";
import { Page } from "../../webtools/page.mjs";
import { startXvfb } from "../../webtools/processes.mjs";
import { serve } from "../../webtools/server.mjs";
import * as chromium from "../../webtools/engines/chromium.mjs";
import * as firefox from "../../webtools/engines/firefox.mjs";
import * as webkit from "../../webtools/engines/webkit.mjs";

const allEngines = [chromium, webkit, firefox];
const args = process.argv.slice(2);
const site = args.shift();
let shots = null, factsFile = null;
const engineNames = [], only = [];
while (args.length) {
  const a = args.shift();
  if (a === "--screenshots") shots = args.shift();
  else if (a === "--window-facts") factsFile = args.shift();
  else if (a === "--engine") engineNames.push(args.shift());
  else only.push(a);
}
if (!site || !factsFile) {
  console.error("usage: browser_test.mjs SITE_FOLDER --window-facts FACTS_JSON [--engine NAME]... [--screenshots FOLDER] [CHECK...]");
  process.exit(2);
}
const engines = engineNames.length ? engineNames.map((n) => allEngines.find((e) => e.name === n) ??
                                                       assert.fail("no engine " + n)) : allEngines;
const selected = checks.filter((c) => !only.length || only.some((o) => c.name.includes(o)));

const layout = JSON.parse(await readFile(factsFile, "utf8"));
const inPage = `(${(await readFile(new URL("../../webtools/in_page.js", import.meta.url), "utf8")).trim()})(${JSON.stringify(layout)});`;
const server = await serve(site, inPage);
if (shots)
  await mkdir(shots, { recursive: true });
const figures = new Map();
let display = null;

for (const engine of engines) {
  describe(engine.name, { concurrency: false }, () => {
    let browser, started;
    const seen = { firstWindowsMs: [], memory: null };
    figures.set(engine.name, seen);
    before(async () => {
      started = Date.now();
      if (engine.needsDisplay && !display)
        display = await startXvfb();
      browser = await engine.start({ display: display?.display });
    });
    after(async () => {
      await browser?.stop();
      seen.runSeconds = Math.round((Date.now() - started) / 1000);
    });

    for (const check of selected) {
      const reason = (check.needs ?? []).map((n) => engine.cannot[n]).find(Boolean);
      test(check.name, { skip: reason ?? false, timeout: 240000 }, async (t) => {
        for (let attempt = 1; ; attempt++) {
          const failure = await runCheck(check, t);
          if (failure && attempt === 1 && engine.engineFault?.(failure)) {
            t.diagnostic(`${engine.name} failed the page under the check (${failure.message.split("\n")[0]}): run once more`);
            continue;
          }
          if (failure)
            throw failure;
          return;
        }
      });
    }

    // One run of a check on pages of its own: its failure, or null.
    async function runCheck(check, t) {
      const pages = [];
      // A page for a screen reader over AT-SPI (`reader`) is on a D-Bus
      // session where the engine gives its tree.
      const open = async ({ width = 800, height = 600, ratio = 1, touch = false, reader = false } = {}) => {
        const page = new Page(await browser.newPage({ width, height, ratio, touch, reader }), server, layout);
        pages.push(page);
        return page;
      };
      const shot = async (page, what) => {
        if (shots)
          await page.driver.screenshot(join(shots, `${engine.name}-${what}.png`));
      };
      const context = { open, shot, server, layout, figures: seen, note: (text) => t.diagnostic(text),
                        narrowestPage: engine.narrowestPage ?? 0 };
      let failure = null;
      try {
        await check.run(context);
      } catch (e) {
        failure = e;
      }
      // The page's own errors fail the check they happened in.
      const errors = [];
      for (const page of pages) {
        // A page whose engine died has nothing more to tell.
        if (!page.closed)
          await page.collect().catch((e) => { if (!failure) throw e; });
        errors.push(...page.errors);
        seen.firstWindowsMs.push(...page.firstWindows);
        if (page.memory)
          seen.memory = { now: page.memory.now, largest: Math.max(page.memory.largest, seen.memory?.largest ?? 0) };
        if (!page.closed)
          await page.driver.close().catch(() => {});
      }
      if (failure && errors.length)
        failure.message += "\n   page errors: " + errors.join("\n      ");
      if (failure)
        return failure;
      try {
        assert.ok(!errors.length, "the page's errors (the check's own steps passed):\n      " + errors.join("\n      "));
      } catch (e) {
        return e;
      }
      return null;
    }
  });
}

after(async () => {
  display?.stop();
  await server.close();
});

// Runs after the test runner's own report.
process.on("exit", () => {
  for (const [name, f] of figures) {
    const loads = [...f.firstWindowsMs].sort((a, b) => a - b);
    const mib = (bytes) => (bytes / 1048576).toFixed(1) + " MiB";
    console.log(`${name}: first window ${f.firstWindowMs ?? "-"} ms (all ${loads.length} loads: median ` +
                `${loads[Math.floor(loads.length / 2)] ?? "-"}, max ${loads[loads.length - 1] ?? "-"} ms); ` +
                `wasm memory ${f.memory ? `${mib(f.memory.now)} at the end, largest ${mib(f.memory.largest)}` : "-"}; ` +
                `animation frames in the phase check: ${f.frameGapsMs ?? "-"}; run ${f.runSeconds ?? "-"} s`);
  }
});
