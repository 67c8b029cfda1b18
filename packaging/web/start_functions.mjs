// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes start_functions.txt, the functions of the module that go into
// rukatto.wasm's first part: those a child's first minute calls, in any of
// the three browsers. Runs a build whose module writes which functions ran
// (configured with -DRUKATTO_WASM_START_PROFILE=ON: scripts/start-functions
// makes it) in Chromium, WebKitGTK and Firefox, at pixel ratios 1 and 2:
// the start, then 「★」 by the keyboard and the mouse through a whole cycle,
// and Tab. Each run's profile comes from the module's own memory
// (__write_profile); Binaryen's wasm-split merges them, and splits the
// link's whole module with its names (rukatto.wasm.orig) by them
// (profile_functions.cmake), as the build splits it by the list
// (split_module.cmake), naming the functions any of them ran. The teacher's panel is left to the second part.
//
//   node packaging/web/start_functions.mjs BUILD_FOLDER OUT_FILE
import { execFileSync } from "node:child_process";
import { mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { setTimeout as sleep } from "node:timers/promises";
import { fileURLToPath } from "node:url";
import { Page } from "../../webtools/page.mjs";
import { startXvfb } from "../../webtools/processes.mjs";
import { serve } from "../../webtools/server.mjs";
import * as chromium from "../../webtools/engines/chromium.mjs";
import * as firefox from "../../webtools/engines/firefox.mjs";
import * as webkit from "../../webtools/engines/webkit.mjs";

const [build, out] = process.argv.slice(2);
if (!build || !out) {
  console.error("usage: start_functions.mjs BUILD_FOLDER OUT_FILE");
  process.exit(2);
}
const layout = JSON.parse(await readFile(join(build, "window-facts.json"), "utf8"));
const inPage = `(${(await readFile(new URL("../../webtools/in_page.js", import.meta.url), "utf8")).trim()})` +
               `(${JSON.stringify(layout)});`;
const server = await serve(join(build, "site"), inPage);
const work = await mkdtemp(join(tmpdir(), "rukatto-profile-"));
const display = await startXvfb();
const profiles = [];

// One run: what the page's module wrote, as a file.
async function profileOf(engine, browser, ratio) {
  const page = new Page(await browser.newPage({ width: 800, height: 600, ratio }), server, layout);
  try {
    await page.load();
    for (let i = 0; i < 6; i++) {
      await page.driver.press("Space");
      await sleep(400);
    }
    await page.click("BitBtn1");
    await sleep(400);
    await page.driver.press("Tab");
    await sleep(400);
    // Into pages of memory grown for it, which the program has never used.
    const written = await page.evaluate(() => {
      const { exports, memory } = window.__rukattoTest;
      const pages = 16;
      const at = memory.grow(pages) * 65536;
      const length = exports.__write_profile(at, pages * 65536);
      const bytes = new Uint8Array(memory.buffer, at, length);
      let text = "";
      for (let i = 0; i < bytes.length; i += 8192)
        text += String.fromCharCode(...bytes.subarray(i, i + 8192));
      return btoa(text);
    });
    const file = join(work, `${engine.name}-${ratio}.prof`);
    await writeFile(file, Buffer.from(written, "base64"));
    console.log(`   ${engine.name} at ${ratio}x: first window in ${page.firstWindows[0]} ms`);
    return file;
  } finally {
    await page.driver.close().catch(() => {});
  }
}

try {
  for (const engine of [chromium, webkit, firefox]) {
    const browser = await engine.start({ display: display.display });
    try {
      for (const ratio of [1, 2]) {
        for (let attempt = 1; ; attempt++) {
          try {
            profiles.push(await profileOf(engine, browser, ratio));
            break;
          } catch (e) {
            if (attempt > 1 || !engine.engineFault?.(e))
              throw e;
            console.log(`   ${engine.name} failed the page (${e.message.split("\n")[0]}): once more`);
          }
        }
      }
    } finally {
      await browser.stop();
    }
  }
  const merged = join(work, "merged.prof");
  execFileSync("wasm-split", ["--merge-profiles", ...profiles, "-o", merged]);
  const kept = join(work, "kept.txt");
  execFileSync("cmake", ["-DWASM_SPLIT=wasm-split", `-DMODULE=${join(build, "rukatto.wasm.orig")}`,
                         `-DPROFILE=${merged}`, `-DKEPT=${kept}`, `-DPRIMARY=${join(work, "first.wasm")}`,
                         `-DDEFERRED=${join(work, "second.wasm")}`,
                         "-P", fileURLToPath(new URL("profile_functions.cmake", import.meta.url))], { stdio: "inherit" });
  // Sorted, so that a new list differs from the old by what changed.
  const names = (await readFile(kept, "utf8")).split("\n").filter(Boolean).sort();
  await writeFile(out, names.join("\n") + "\n");
  console.log(`   ${names.length} functions into ${out}`);
} finally {
  display.stop();
  await server.close();
  await rm(work, { recursive: true, force: true });
}
