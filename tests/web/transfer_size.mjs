// The site's transfer size as nginx sends it with the README's location
// block (packaging/web/nginx-location.conf): each file the service worker
// keeps as it installs, and the worker itself, as bytes on the wire. That is
// what a device's first visit downloads: a browser takes brotli or gzip
// (the build's .br files, nginx's gzip for the rest); beside it, what a
// server without brotli sends, gzip alone.
//
//   node transfer_size.mjs SITE_FOLDER
import { request } from "node:http";
import { statSync } from "node:fs";
import { join } from "node:path";
import { serve, workersFiles } from "./server.mjs";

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
const column = (n) => String(n).padStart(9);
try {
  const names = [...Object.keys((await workersFiles(site)).files).filter((name) => name !== "./"), "sw.js"];
  for (const name of names) {
    const br = await sent(name, "br, gzip"), gzip = await sent(name, "gzip");
    total.br += br.bytes;
    total.gzip += gzip.bytes;
    console.log(`   ${name.padEnd(24)} ${column(statSync(join(site, name)).size)} bytes, ` +
                `${column(br.bytes)} sent (${br.encoding}), ${column(gzip.bytes)} with gzip alone`);
  }
  console.log(`   ${"all".padEnd(24)} ${"".padStart(9)}        ${column(total.br)} sent (${Math.round(total.br / 1024)} KiB), ` +
              `${column(total.gzip)} with gzip alone (${Math.round(total.gzip / 1024)} KiB)`);
} finally {
  await server.close();
}
