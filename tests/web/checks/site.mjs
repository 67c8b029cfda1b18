// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The site beyond the first visit: offline, the licences' page, and a
// site replaced by a second build.
import assert from "node:assert/strict";
import { setTimeout as sleep } from "node:timers/promises";
import { policy, updateSetups } from "../../../webtools/server.mjs";
import { settingsFile, Short } from "../../../webtools/settings_file.mjs";

export const checks = [
  { name: "once loaded, the page works offline", run: async ({ open, server, note }) => {
    const page = await open();
    await page.load();
    // Ready once the worker has kept every file and taken over.
    await page.waitFor(() => navigator.serviceWorker.controller?.state === "activated", null,
                       { timeout: 15000, what: "the service worker to take over" });
    // The server gone, and the browser offline where it can be.
    server.down = true;
    try {
      const offline = await page.setOffline(true);
      note(offline ? "browser offline, server gone" : "server gone (the browser cannot go offline)");
      await page.reload();
    } finally {
      server.down = false;
      await page.setOffline(false);
    }
  } },

  // The link to the licences: small, at the page's bottom edge and clear
  // of the window, a link a reader finds by its name, in the tab order,
  // followed with the keyboard; the licences' page comes under the site's
  // strict policy, and offline from the worker, with the notes it lists.
  { name: "the link 「ライセンス」 at the page's bottom edge opens the licences by keyboard, offline too",
    run: async ({ open, server, layout, shot }) => {
      const page = await open();
      await page.load();
      const { origin } = await page.look();
      const link = await page.evaluate(() => {
        const a = document.querySelector('footer a[href="licenses/index.html"]');
        if (!a)
          return null;
        const r = a.getBoundingClientRect();
        return { text: a.textContent, tabIndex: a.tabIndex, fontSize: parseFloat(getComputedStyle(a).fontSize),
                 left: r.left, top: r.top, right: r.right, bottom: r.bottom, pageHeight: innerHeight,
                 pageWidth: document.documentElement.clientWidth };
      });
      assert.ok(link, "no link to licenses/index.html in the page's footer");
      assert.deepEqual([link.text, link.tabIndex], ["ライセンス", 0], "the link's words and place in the tab order");
      assert.ok(link.fontSize <= 13, `the link's font is ${link.fontSize} px`);
      assert.ok(link.bottom <= link.pageHeight && link.bottom >= link.pageHeight - 24 && link.right <= link.pageWidth,
                `the link is not at the page's bottom edge: ${JSON.stringify(link)}`);
      const w = layout.window;
      const clear = link.top >= origin.y + w.ClientHeight || link.left >= origin.x + w.ExpandedClientWidth;
      assert.ok(clear, `the link ${JSON.stringify(link)} is over the window at ${JSON.stringify(origin)}`);
      await shot(page, "licences-link-1x");
      const headers = (await fetch(server.url + "/licenses/index.html")).headers;
      assert.equal(headers.get("content-security-policy"), await policy(), "the licences' page's policy");
      await page.serviceWorkerInCharge();
      server.down = true;
      try {
        await page.setOffline(true);
        await page.evaluate(() => document.querySelector("footer a").focus());
        await page.press("Enter");
        // Asked while the page goes, the question may fail.
        const shown = await page.until(() => page.driver.evaluate(() => location.pathname.endsWith("/licenses/index.html") &&
          document.readyState === "complete" && document.title).catch(() => undefined), (title) => title,
        { timeout: 10000, what: "the licences' page" });
        assert.match(shown, /ライセンス/);
        const notes = await page.evaluate(async () => {
          const readme = await fetch(document.querySelector('a[href="README.txt"]').href);
          return { status: readme.status, text: await readme.text(),
                   links: [...document.querySelectorAll("li a")].map((a) => a.getAttribute("href")) };
        });
        assert.equal(notes.status, 200, "README.txt offline");
        assert.match(notes.text, /GPL-3\.0-or-later/);
        assert.ok(notes.links.includes("GPL-3.0-or-later.txt") && notes.links.includes("third-party.txt"),
                  "the licences' page lists " + notes.links.join(" "));
      } finally {
        server.down = false;
        await page.setOffline(false);
      }
    } },

  ...updateSetups.map(({ name }, index) => ({
    name: `a new version reaches the device whole, served with ${name}`,
    run: async ({ open, server, note }) => {
      const update = server.updateServers[index];
      await update.lay();
      const page = await open();
      const covered = settingsFile({ ...Short, HideMC: 1 });
      await page.load("/", { settings: covered, origin: update.url });
      await page.serviceWorkerInCharge();
      // Visits under the worker: what it keeps is now in the HTTP cache too.
      await page.reload();
      // The check for a new worker that the visit starts (a second after it)
      // ends before the server changes: one that met the server half way
      // through the change would rightly keep the first build, and the
      // browser may not look again at once.
      await sleep(1500);
      await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
      const second = await update.lay("the second build");
      // This visit finds the new worker; the page runs on as it came.
      await page.reload();
      const kept = await page.waitFor(async (expected) => {
        // The files kept, whatever caches hold them (a worker that is being
        // replaced may leave an empty one).
        const names = [];
        for (const name of (await caches.keys()).filter((name) => name.startsWith("rukatto "))) {
          if ((await (await caches.open(name)).keys()).length)
            names.push(name);
        }
        const kept = {};
        for (const name of names) {
          const cache = await caches.open(name);
          for (const request of await cache.keys()) {
            const digest = await crypto.subtle.digest("SHA-256", await (await cache.match(request)).arrayBuffer());
            const file = new URL(request.url).pathname.slice(1) || "./";
            kept[`${names.length > 1 ? name.slice(-16) + " " : ""}${file}`] =
              "sha256-" + btoa(String.fromCharCode(...new Uint8Array(digest)));
          }
        }
        window.__rukattoTest.kept = kept;
        const same = Object.keys(expected).length === Object.keys(kept).length &&
                     Object.entries(expected).every(([file, hash]) => kept[file] === hash);
        return same && kept;
      }, second, { timeout: 30000, what: "the worker to keep the second build's files, and only them" })
        .catch(async (e) => {
          const kept = await page.evaluate(() => window.__rukattoTest.kept);
          const old = Object.entries(kept ?? {}).filter(([file, hash]) => second[file] !== hash).map(([file]) => file);
          e.message += `\n   kept other than the second build's: ${old.join(", ") || "-"}`;
          throw e;
        });
      note(`kept ${Object.keys(kept).length} files, all the second build's`);
      // The next visit runs the second build, with the settings kept.
      await page.reload();
      assert.ok(await page.evaluate(() => {
        const walker = document.createTreeWalker(document, NodeFilter.SHOW_COMMENT);
        while (walker.nextNode())
          if (walker.currentNode.data.includes("the second build"))
            return true;
        return false;
      }), "the page is not the second build's");
      await page.waitForWindow((w) => w.covered, "of the second build, with the settings saved before");
      assert.equal(await page.stored(), covered);
    } })),
];
