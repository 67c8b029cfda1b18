// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The site's transfer size as nginx sends it with the site's location
// block (packaging/web/nginx-location.conf): each file the service worker
// keeps as it installs, and the worker itself, as bytes on the wire. That is
// what a device's first visit downloads: a browser takes brotli or gzip
// (the build's .br files, nginx's gzip for the rest); beside it, what a
// server without brotli sends, gzip alone. Then what of it comes before
// the window can show, at 1x and at 2x: the page, its scripts, the program
// and the crossing's PNG of that scale (the worker downloads the rest once
// the window is there).
//
//   node transfer_size.mjs SITE_FOLDER
import { request } from "node:http";
import { statSync } from "node:fs";
import { join } from "node:path";
import { serve, siteFiles } from "../../webtools/server.mjs";

const site = process.argv[2];
const server = await serve(site, null);
const sent = (name, accept) => new Promise((ok, fail) => {
  request(`${server.url}/${name}`, { headers: { "Accept-Encoding": accept } }, (response) => {
    let bytes = 0;
    response.on("data", (chunk) => { bytes += chunk.length; });
    response.on("end", () => ok({ bytes, encoding: response.headers["content-encoding"] ?? "-" }));
  }).on("error", fail).end();
});
const total = { br: 0, gzip: 0 };
const sentBr = {};
const column = (n) => String(n).padStart(9);
try {
  const names = [...Object.keys((await siteFiles(site)).files), "sw.js"];
  for (const name of names) {
    const br = await sent(name, "br, gzip"), gzip = await sent(name, "gzip");
    total.br += br.bytes;
    sentBr[name] = br.bytes;
    total.gzip += gzip.bytes;
    console.log(`   ${name.padEnd(24)} ${column(statSync(join(site, name)).size)} bytes, ` +
                `${column(br.bytes)} sent (${br.encoding}), ${column(gzip.bytes)} with gzip alone`);
  }
  console.log(`   ${"all".padEnd(24)} ${"".padStart(9)}        ${column(total.br)} sent (${Math.round(total.br / 1024)} KiB), ` +
              `${column(total.gzip)} with gzip alone (${Math.round(total.gzip / 1024)} KiB)`);
  for (const percent of [100, 200]) {
    const first = ["index.html", "mirror.js", "page.js", "rukatto.js", "rukatto.wasm", `crossing-${percent}.png`];
    const bytes = first.reduce((sum, name) => sum + sentBr[name], 0);
    console.log(`   ${`before the window, ${percent / 100}x`.padEnd(24)} ${"".padStart(9)}        ${column(bytes)} sent ` +
                `(${first.join(" ")})`);
  }
} finally {
  await server.close();
}
