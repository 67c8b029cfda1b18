// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// Each way the program cannot start, and what the page then says and does.
import assert from "node:assert/strict";
import { join } from "node:path";
import { setTimeout as sleep } from "node:timers/promises";
import { pathToFileURL } from "node:url";
import { cannotStart } from "../../../webtools/server.mjs";

export const checks = [
  // Each reason the program cannot start, made to happen by the server, or
  // for what only a browser lacks, by the test's script in the page
  // (in_page.js): in a few seconds the loading line gives way to the words
  // for the child, the teacher's line of what failed, and the button that
  // starts again. Nothing is stored.
  ...[["its module is not on the server (404)", cannotStart.missing, "サーバーに rukatto.wasm がありません（404 Not Found）"],
      ["its module is not the build's", cannotStart.altered, "rukatto.wasm がこの版のものではありません"],
      ["its picture of the crossing is not on the server (404)", cannotStart.missingPicture,
       "サーバーに crossing-100.png がありません（404 Not Found）"],
      ["its module's second part is not on the server (404)", cannotStart.missingDeferred,
       "サーバーに rukatto.deferred.wasm がありません（404 Not Found）"],
      ["the policy forbids WebAssembly (no 'wasm-unsafe-eval')", cannotStart.noWasmEval,
       "Content-Security-Policy）が WebAssembly を許していません"],
      ["the browser has no WebAssembly", "/#no-webassembly", "このブラウザーは WebAssembly を使えない"],
      ["the browser's WebGL is off", "/#no-webgl", "WebGL（画面をえがく機能）が使えません"],
      ["the browser refuses the program's memory", "/#no-memory", "メモリーが足りないため動かせません"]].map(([why, path, words]) => ({
    name: `when ${why}, the page says so and offers to start again`,
    run: async ({ open, server, shot }) => {
      const page = await open();
      const sent = (await fetch(server.url + path)).headers.get("content-security-policy");
      assert.equal(sent.includes("'wasm-unsafe-eval'"), path !== cannotStart.noWasmEval, "the policy sent: " + sent);
      await page.driver.goto(server.url + path);
      await saysItCannotStart(page, words, () => shot(page, `cannot-start-${path.replace(/[/#]/g, "")}-1x`));
    } })),

  // The site's index.html opened as a file, as a teacher double-clicks it
  // in the unpacked zip: the browser would refuse everything the page asks
  // for beside it, so the page knows at once, asks for nothing, and says
  // what to do instead; the child's line and the button as for every start
  // that fails.
  { name: "opened as a file, the page says at once that it belongs on a web server, and asks for nothing",
    run: async ({ open, server, shot }) => {
      const page = await open();
      await page.driver.goto(pathToFileURL(join(server.folder, "index.html")).href);
      assert.equal(await page.evaluate(() => location.protocol), "file:");
      await saysItCannotStart(page, "ファイルとして開いたため、動かせません。これはウェブサーバーに置いて使うプログラムです。",
                              () => shot(page, "cannot-start-file-1x"));
      const asked = await page.evaluate(() => performance.getEntriesByType("resource")
        .filter((r) => ["fetch", "xmlhttprequest"].includes(r.initiatorType)).map((r) => r.name));
      assert.deepEqual(asked, [], "what the page asked for");
      const said = await page.evaluate(() => document.getElementById("message-detail").textContent);
      for (const words of ["docs/web-server.md", "Windows 版"])
        assert.ok(said.includes(words), `the teacher's line names ${words}: ${said}`);
    } },
];

// The page that cannot start, as every such page shows it: within a few
// seconds, the words for the child, the teacher's line (holding words),
// the button that starts again, and neither the first look nor the bar;
// nothing stored. `shoot` takes the screenshot then. The button loads the
// page anew, with the same message.
async function saysItCannotStart(page, words, shoot) {
  const said = await page.waitFor(() => {
    const button = document.querySelector("#message button");
    return button && !document.getElementById("message").hidden &&
      { child: document.getElementById("message-text").textContent, teacher: document.getElementById("message-detail").textContent,
        button: button.textContent, preview: !!document.getElementById("preview"),
        bar: !document.querySelector('[role="progressbar"]').hidden };
  }, null, { timeout: 5000, what: "the message that the program cannot start" });
  await shoot();
  assert.deepEqual({ ...said, teacher: said.teacher.includes(words) },
                   { child: "うごかせません。せんせいに みせてね。", teacher: true, button: "もういちど はじめる",
                     preview: false, bar: false }, "the teacher's line: " + said.teacher);
  assert.deepEqual(await page.evaluate(() => Object.keys(localStorage)), []);
  await page.evaluate(() => { window.__rukattoBefore = true; setTimeout(() => document.querySelector("#message button").click()); });
  for (const until = Date.now() + 5000; ;) {
    // Asked while the page goes, the question may fail.
    if (await page.evaluate(() => !window.__rukattoBefore && !!document.querySelector("#message button")).catch(() => false))
      break;
    assert.ok(Date.now() < until, "the page was not loaded anew with the message again by its button");
    await sleep(50);
  }
}
