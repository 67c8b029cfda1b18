// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The settings: 「ほぞん」 and 「ほぞんしない」 against the page's storage, a
// refused store, copies of the site with settings of their own and a
// class's settings file beside the page.
import assert from "node:assert/strict";
import { settingsKey } from "../../../webtools/page.mjs";
import { classFile } from "../../../webtools/server.mjs";
import { settingsFile, Short } from "../../../webtools/settings_file.mjs";
import { ShortTimes, noStepFor, waitForBox } from "./steps.mjs";

export const checks = [
  { name: "「せってい」 widens the window, 「ほぞん」 persists across a reload", run: async ({ open, shot }) => {
    const page = await open();
    await page.load();
    await widenAndCover(page, () => shot(page, "expanded-1x"));
    await page.click("ButtonOK");
    await page.waitForWindow((w) => !w.expanded, "narrowed after 「ほぞん」");
    const saved = await page.stored();
    assert.ok(saved !== null && saved.includes("HideMC=1") && /^\[Form\]\r?\n/.test(saved), "stored: " + JSON.stringify(saved));
    await page.reload();
    assert.equal(await page.stored(), saved, "the stored file changed with the reload");
    await page.waitForWindow((w) => w.covered, "after the reload, with the boy and the car covered");
  } },

  { name: "「ほぞんしない」 keeps the storage as it was", run: async ({ open }) => {
    const page = await open();
    await page.load("/", { settings: ShortTimes });
    await widenAndCover(page);
    await page.click("ButtonCancel");
    await page.waitForWindow((w) => !w.expanded, "narrowed after 「ほぞんしない」");
    assert.equal(await page.stored(), ShortTimes);
  } },

  { name: "a save merges into the file as it is at save time", run: async ({ open }) => {
    const page = await open();
    await page.load("/", { settings: ShortTimes });
    // Another tab of the same page changes the stored file meanwhile.
    const other = settingsFile({ ...Short, Tenmetsu: 2 * Short.Tenmetsu }) + "[Other]\r\nkeep=1\r\n";
    await page.evaluate(([key, text]) => localStorage.setItem(key, btoa(text)), [settingsKey("/"), other]);
    await widenAndCover(page);
    await page.click("ButtonOK");
    await page.waitForWindow((w) => !w.expanded, "narrowed after 「ほぞん」");
    const saved = await page.stored();
    const kept = Object.entries({ ...Short, HideMC: 1 }).map(([key, value]) => `${key}=${value}`);
    for (const line of ["[Other]", "keep=1", ...kept])
      assert.ok(saved?.split(/\r?\n/).includes(line), `no "${line}" in the stored file: ${JSON.stringify(saved)}`);
  } },

  { name: "a refused store shows the error box and the panel stays open", run: async ({ open, shot }) => {
    const page = await open();
    await page.load();
    await refusedSave(page);
    await shot(page, "refused-1x");
    assert.equal(await page.stored(), null, "stored after all");
    // The box is modal; Enter answers it, and the panel is still open.
    await page.press("Enter");
    await page.waitFor(() => window.__rukattoTest.changed() < 3000, null, { what: "the error box to close" });
    assert.ok((await page.look()).expanded, "the panel closed");
    await page.click("ButtonCancel");
    await page.waitForWindow((w) => !w.expanded, "narrowed after 「ほぞんしない」");
  } },

  { name: "two copies on one host keep their own settings", run: async ({ open }) => {
    const page = await open();
    await page.load("/class2/");
    await page.waitForWindow((w) => !w.covered, "of /class2/ with the boy and the car");
    await page.load("/class1/");
    await widenAndCover(page);
    await page.click("ButtonOK");
    await page.waitForWindow((w) => !w.expanded, "narrowed after 「ほぞん」");
    const keys = await page.evaluate(() => Object.keys(localStorage).sort());
    assert.deepEqual(keys, ["class1/rukatto.ini"], "the keys stored");
    assert.ok((await page.stored("/class1/")).includes("HideMC=1"), "/class1/'s settings");
    await page.load("/class2/");
    await page.waitForWindow((w) => !w.covered, "of /class2/ with the boy and the car still shown");
    await page.load("/class1/");
    await page.waitForWindow((w) => w.covered, "of /class1/ with the boy and the car hidden");
  } },

  { name: "a class's settings file beside the page sets a fresh device, offline too, until the device's own 「ほぞん」",
    run: async ({ open, server, layout, note }) => {
      assert.ok(classFile.includes("HideMC=1") && classFile.includes(`SequenceN=${Short.SequenceN}`));
      const page = await open();
      await page.load("/class3/");
      await page.waitForWindow((w) => w.covered, "of /class3/ with the boy and the car hidden, as its class file says");
      await page.clearSamples();
      await page.seen("Y/R", 3000);
      // Offline the worker's copy of the class file serves: taken through
      // the worker once it is in charge.
      await page.serviceWorkerInCharge();
      await page.reload();
      server.down = true;
      try {
        note(await page.setOffline(true) ? "browser offline, server gone" : "server gone (the browser cannot go offline)");
        await page.reload();
        await page.waitForWindow((w) => w.covered, "offline, with the class file's settings");
      } finally {
        server.down = false;
        await page.setOffline(false);
      }
      // The device's own file from its first 「ほぞん」 on, made from the
      // class's.
      await page.click("ButtonSet");
      await page.waitForWindow((w) => w.expanded, "widened");
      await page.click("CheckBox1");
      await page.waitForWindow((w) => !w.covered, "with the boy and the car shown");
      await page.click("ButtonOK");
      await page.waitForWindow((w) => !w.expanded, "narrowed after 「ほぞん」");
      assert.equal(await page.stored(), classFile.replace("HideMC=1", "HideMC=0"));
      await page.reload();
      await page.waitForWindow((w) => !w.covered, "with the device's own settings, not the class file's");
      // One page at a time: WebKit's driver holds one session only.
      await page.close();
      // No class file (404), or one the server fails to send (500): the
      // defaults, and no error on the page.
      for (const path of ["/class1/", "/broken/"]) {
        const fresh = await open();
        await fresh.load(path);
        await fresh.clearSamples();
        await noStepFor(fresh, 1500, `in the first 1.5 s of ${path}, whose car blue lasts ${layout.defaults.SequenceN / 1000} s`);
        assert.ok(!(await fresh.look()).covered, `${path} covered the boy and the car`);
        await fresh.close();
      }
    } },

  { name: "a copy in the folder /3年1組/ runs, keeps its settings under that name and says it in the refused-save box",
    run: async ({ open, shot }) => {
      const page = await open();
      await page.load("/3年1組/");
      await widenAndCover(page);
      await page.click("ButtonOK");
      await page.waitForWindow((w) => !w.expanded, "narrowed after 「ほぞん」");
      assert.deepEqual(await page.evaluate(() => Object.keys(localStorage)), ["3年1組/rukatto.ini"]);
      // Gone again, and no room for it.
      await page.evaluate(() => localStorage.clear());
      await refusedSave(page);
      // The folder's kanji are beyond the program's own texts: drawn anew
      // once the larger font has come.
      await page.keepPixels();
      await page.waitFor(() => performance.getEntriesByType("resource").some((e) => e.name.endsWith("/RukattoGothicJIS0208.ttf")),
                         null, { what: "the page to fetch the font with all of JIS X 0208" });
      await page.waitFor(() => window.__rukattoTest.changed() > 0, null, { what: "the box drawn anew in that font" });
      await shot(page, "refused-folder-1x");
      const text = await page.waitFor(() => document.querySelector('#mirror [data-role="dialog"]')?.textContent, null,
                                      { what: "the box in the mirror" });
      assert.ok(text.includes("/3年1組/rukatto.ini に書き込めません"), "the box says: " + text);
    } },
];

// 「せってい」, then the hide box ticked: the boy and the car covered. Between
// the two, whatever the check wants of the widened window.
async function widenAndCover(page, whenWidened = async () => {}) {
  await page.click("ButtonSet");
  await page.waitForWindow((w) => w.expanded, "widened");
  await whenWidened();
  await page.click("CheckBox1");
  await page.waitForWindow((w) => w.covered, "with the boy and the car covered");
}

// 「せってい」 and 「ほぞん」 with the page's storage full: the browser refuses
// the write, and the error box opens.
async function refusedSave(page) {
  await page.evaluate(() => {
    let chunk = "x".repeat(1 << 20);
    for (let i = 0; chunk.length >= 16; ++i) {
      try { localStorage.setItem("filler" + i, chunk); } catch { chunk = chunk.slice(chunk.length / 2); }
    }
  });
  await page.click("ButtonSet");
  await page.waitForWindow((w) => w.expanded, "widened");
  await page.keepPixels();
  await page.click("ButtonOK");
  await waitForBox(page, "the error box");
}
