// The site as a school's web server would serve it, on 127.0.0.1: at "/" and
// again at "/class1/" and "/class2/" (two copies on one host). Into each
// index.html it serves, the test's in-page script goes first in <head>,
// inline, so it is there before the page's own scripts run and also in the
// copy the service worker keeps for offline use. "/blank" is an empty page of
// the same origin, where the test puts settings before the program starts.
// While `down` is set, every request is refused, as when the server is gone.
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize } from "node:path";

const types = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
                ".png": "image/png", ".webmanifest": "application/manifest+json" };
export const copies = ["/class1/", "/class2/"];

export async function serve(site, inPageScript) {
  const script = `<script>\n${inPageScript}\n</script>\n`;
  const state = { down: false };
  const server = createServer(async (req, res) => {
    if (state.down)
      return req.socket.destroy();
    let path = normalize(decodeURIComponent(new URL(req.url, "http://x").pathname));
    if (path === "/blank") {
      res.writeHead(200, { "Content-Type": types[".html"] });
      return res.end("<!doctype html><title>blank</title>");
    }
    const copy = copies.find((c) => path.startsWith(c));
    if (copy)
      path = path.slice(copy.length - 1);
    const file = join(site, path.endsWith("/") ? path + "index.html" : path);
    try {
      let body = await readFile(file);
      if (file.endsWith("index.html"))
        body = body.toString().replace(/<head>\n?/, (head) => head + script);
      res.writeHead(200, { "Content-Type": types[extname(file)] || "application/octet-stream",
                           "Cache-Control": "no-cache" });
      res.end(body);
    } catch {
      res.writeHead(404);
      res.end();
    }
  });
  await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
  return {
    url: `http://127.0.0.1:${server.address().port}`,
    set down(value) { state.down = value; },
    close: () => { server.closeAllConnections(); return new Promise((ok) => server.close(ok)); },
  };
}
