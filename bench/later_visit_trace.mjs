// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// Where a later visit's time to its first paint goes, at 4x + Slow 4G as
// bench/first_visit.mjs makes it: the site behind Debian's nginx, a first
// visit until the window is drawn and the service worker holds the site,
// then the same page again, traced by Chromium (its own timeline, as the
// DevTools' Performance panel records it). Per visit, from the renderer's
// main thread, in ms before the first paint:
//   let go     how long tearing down the page before (the running
//              program) took, the longest frame detach before the commit
//   commit     the new page's navigation committed
//   page.js    how long page.js's own run took, within the page's parsing
//   frame      the first frame's style, layout and paint begin
// and the first paint's time from the navigation's start.
//
//   node bench/later_visit_trace.mjs [SITE_FOLDER] [--runs N] [--keep trace.json]
import { mkdtemp, readFile, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { setTimeout as sleep } from "node:timers/promises";
import { serve } from "../webtools/server.mjs";
import { Slow4G, chromium, chromiumArgs, option as optionOf } from "./browser_profile.mjs";

const args = process.argv.slice(2);
const option = (name, fallback) => optionOf(args, name, fallback);
const runs = Number(option("--runs", "3"));
const keep = option("--keep", null);
const site = resolve(args[0] ?? "build-web/site");


// The main thread's events before the first paint, as the figures above.
function figures(trace) {
  const events = trace.traceEvents ?? trace;
  const paint = events.find((e) => e.name === "firstPaint");
  if (!paint)
    return null;
  const main = events.find((e) => e.name === "thread_name" && e.pid === paint.pid && e.args.name === "CrRendererMain");
  const on = events.filter((e) => e.pid === paint.pid && e.tid === main?.tid && e.ph === "X" && e.ts <= paint.ts)
    .sort((a, b) => a.ts - b.ts);
  const before = (e) => e ? Math.round((paint.ts - e.ts) / 1000) : null;
  const last = (name) => on.filter((e) => e.name === name).at(-1);
  const commit = last("DocumentLoader::CommitNavigation");
  const detach = on.filter((e) => e.name === "Frame::Detach" && (!commit || e.ts < commit.ts))
    .sort((a, b) => b.dur - a.dur)[0];
  const pageJs = on.filter((e) => e.name === "EvaluateScript" && /\/page\.js/.test(e.args?.data?.url ?? "")).at(-1);
  const frame = on.filter((e) => e.name === "WebFrameWidgetImpl::UpdateLifecycle" && commit && e.ts > commit.ts)[0];
  return {
    letGo: detach ? Math.round(detach.dur / 1000) : null,
    commit: before(commit),
    pageJs: pageJs ? Math.round(pageJs.dur / 1000) : null,
    frame: before(frame),
  };
}

const server = await serve(site, "");
const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", args: chromiumArgs });
try {
  for (let run = 1; run <= runs; run++) {
    const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
    try {
      const page = await context.newPage();
      const cdp = await context.newCDPSession(page);
      await cdp.send("Network.enable");
      await cdp.send("Network.emulateNetworkConditions", { offline: false, ...Slow4G });
      await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
      await page.goto(server.url + "/");
      await page.waitForFunction(() => document.getElementById("message").hidden, null, { timeout: 120000 });
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 60000 });
      await sleep(1000);
      const dir = await mkdtemp(join(tmpdir(), "rukatto-trace-"));
      const file = keep ?? join(dir, "trace.json");
      await browser.startTracing(page, { path: file, categories: ["devtools.timeline", "blink", "v8", "loading"] });
      await page.goto(server.url + "/", { waitUntil: "load" });
      await sleep(800);
      const firstPaint = await page.evaluate(() => performance.getEntriesByName("first-paint")[0]?.startTime ?? null);
      await browser.stopTracing();
      const f = figures(JSON.parse(await readFile(file, "utf8")));
      await rm(dir, { recursive: true, force: true });
      const ms = (v) => v === null || v === undefined ? "—" : `${v} ms`;
      console.log(`run ${run}: first paint ${ms(firstPaint === null ? null : Math.round(firstPaint))} after the navigation's start; ` +
                  `the page before let go in ${ms(f?.letGo)}; the commit ${ms(f?.commit)} before it, ` +
                  `page.js run in ${ms(f?.pageJs)}, the first frame begun ${ms(f?.frame)} before it`);
    } finally {
      await context.close();
    }
  }
} finally {
  await browser.close();
  await server.close();
}
