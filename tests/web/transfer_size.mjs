// The site's transfer size as nginx sends it with the README's location
// block (packaging/web/nginx-location.conf): each file the service worker
// keeps as it installs, and the worker itself, as bytes on the wire. That is
// what a device's first visit downloads.
//
//   node transfer_size.mjs SITE_FOLDER
import { request } from "node:http";
import { statSync } from "node:fs";
import { join } from "node:path";
import { serve, workersFiles } from "./server.mjs";

const site = process.argv[2];
const server = await serve(site, null);
const sent = (name) => new Promise((ok, fail) => {
  request(`${server.url}/${name}`, { headers: { "Accept-Encoding": "gzip" } }, (response) => {
    let bytes = 0;
    response.on("data", (chunk) => { bytes += chunk.length; });
    response.on("end", () => ok({ bytes, encoding: response.headers["content-encoding"] ?? "-" }));
  }).on("error", fail).end();
});
let total = 0;
try {
  const names = [...Object.keys((await workersFiles(site)).files).filter((name) => name !== "./"), "sw.js"];
  for (const name of names) {
    const { bytes, encoding } = await sent(name);
    total += bytes;
    console.log(`   ${name.padEnd(24)} ${String(statSync(join(site, name)).size).padStart(9)} bytes, ` +
                `${String(bytes).padStart(9)} sent (${encoding})`);
  }
  console.log(`   ${"all".padEnd(24)} ${"".padStart(9)}        ${String(total).padStart(9)} sent (${Math.round(total / 1024)} KiB)`);
} finally {
  await server.close();
}
