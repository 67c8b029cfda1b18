// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The site as a school's web server serves it: Debian's nginx on 127.0.0.1,
// with its own MIME types and the site's location block
// (packaging/web/nginx-location.conf), and so under its strict
// Content-Security-Policy. The site is laid out in a folder of the test's:
// at "/" and again in copies, each in a folder of its own (`copies`), one of
// them with a class's settings file beside its page. Into each index.html
// the test's in-page script goes first in <head>, as a file of its own
// beside the page (the policy allows no inline script), so it runs before
// the page's own scripts; the worker is then written anew for the changed
// page, as the build writes it, with the test's script among its files, so
// that it is there offline too. Every request is logged, with its status
// and referrer (`requests`). "/blank.html" beside it is an
// empty page of the same origin, where the test puts settings before the
// program starts. While `down` is set, every connection is closed unanswered, as
// when the server is gone.
//
// Two more servers, each on a port of its own, serve a site that a check
// replaces by a second build (`updateServers`), under the caching headers
// that static servers commonly send.
import { execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import { existsSync, rmSync, writeFileSync } from "node:fs";
import { chmod, mkdir, mkdtemp, readFile, rm, symlink, utimes, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { answered, freePort } from "./ports.mjs";
import { startProcess } from "./processes.mjs";
import { settingsFile, Short } from "./settings_file.mjs";

const web = join(dirname(fileURLToPath(import.meta.url)), "../packaging/web");

// Copies of the site on the same host, by folder: "class3" has a class's
// settings file (`classFile`), "broken" one the server fails to send. The
// copies that cannot start, each for its own reason (`cannotStart`),
// "slow", whose rukatto.wasm comes at 2 MB/s, and "slow-deferred", whose
// module's second part comes at 128 KB/s.
const copies = ["/class1/", "/class2/", "/class3/", "/broken/", "/3年1組/", "/slow/", "/slow-deferred/"];
export const cannotStart = {
  // The program's module is not on the server.
  missing: "/missing/",
  // A module, but not the build's: what an older build's or a proxy's
  // would be. Still a valid module (a custom section added at its end),
  // so only the page's check of its hash tells.
  altered: "/altered/",
  // The page served under the site's policy without 'wasm-unsafe-eval'.
  noWasmEval: "/no-wasm-eval/",
  // The program, but none of the crossing picture's PNGs.
  missingPicture: "/missing-picture/",
  // The module's first part, but not its second.
  missingDeferred: "/missing-deferred/",
};
const slowRate = "2m";
// The script the test puts into each page.
const testScript = "rukatto-test.js";

// The site's policy, as its location block sends it.
export async function policy() {
  const conf = await readFile(join(web, "nginx-location.conf"), "utf8");
  return conf.match(/add_header Content-Security-Policy "([^"]*)"/)[1];
}

// A custom section (id 0) named "test" at the end of a module: the module
// stays valid and its bytes are not the build's.
const customSection = Buffer.from([0, 5, 4, ...Buffer.from("test")]);
export const classFile = settingsFile({ ...Short, HideMC: 1 });

// The caching setups of the update check: nginx's own default (Last-Modified,
// from which a browser takes a file as fresh for a tenth of its age; without
// the ETag, as Apache and many others send it), and a fixed max-age.
export const updateSetups = [
  { name: "Last-Modified only", directives: "etag off;" },
  { name: "Cache-Control: max-age=600", directives: 'add_header Cache-Control "max-age=600";' },
];

// The files the build's worker keeps, as its sw.js lists them: those it
// keeps as it installs (`files`, "./" for the folder's page among them), and
// those kept on demand, once asked for (`onDemand`), each with its hash.
export async function workersFiles(folder) {
  const sw = await readFile(join(folder, "sw.js"), "utf8");
  const list = (name) => JSON.parse(sw.match(new RegExp(`^const ${name} = (\\{.*\\});$`, "m"))[1]);
  return { files: list("files"), onDemand: list("onDemand") };
}

async function builtFiles(site) {
  const { files, onDemand } = await workersFiles(site);
  return { now: Object.keys(files).filter((name) => name !== "./"), onDemand: Object.keys(onDemand) };
}

// Where the build made a brotli copy of a file, the copy's too: the build's
// while the file is as built (body), else made anew (nginx's brotli_static
// would send the stale one).
async function brotliAsBuilt(site, folder, name, body) {
  const br = await readFile(join(site, name + ".br")).catch(() => null);
  if (br === null)
    return;
  if (body !== null && body.equals(await readFile(join(site, name))))
    await writeFile(join(folder, name + ".br"), br);
  else
    execFileSync("brotli", ["--best", "--force", join(folder, name)]);
}

// A copy of the site in folder: the test's script in its page and, for a
// second build, a mark added to every text file; its worker written anew.
// Returns the files the worker keeps as it installs, each with its hash.
async function layOut(site, folder, script, mark = null) {
  await rm(folder, { recursive: true, force: true });
  await mkdir(folder, { recursive: true });
  const { now, onDemand } = await builtFiles(site);
  await writeFile(join(folder, "blank.html"), "<!doctype html><title>blank</title>");
  for (const name of [...now, ...onDemand]) {
    let body = await readFile(join(site, name));
    if (name === "index.html" && script !== null)
      body = Buffer.from(body.toString().replace(/<head>\n?/, (head) => `${head}<script src="${testScript}"></script>\n`));
    if (mark !== null && /\.(html|js)$/.test(name))
      body = Buffer.concat([body, Buffer.from(name.endsWith(".js") ? `\n// ${mark}\n` : `<!-- ${mark} -->\n`)]);
    else if (mark !== null && name.endsWith(".webmanifest"))
      body = Buffer.from(body.toString().replace(/\n$/, ` \n`));
    // The licences are in a folder of their own.
    await mkdir(dirname(join(folder, name)), { recursive: true });
    await writeFile(join(folder, name), body);
    await brotliAsBuilt(site, folder, name, body);
  }
  // The page names each program file's size and hash, and the script's
  // build in its address, as the build does.
  const page = join(folder, "index.html");
  let html = await readFile(page, "utf8");
  for (const name of ["rukatto.js", "rukatto.wasm"]) {
    const bytes = await readFile(join(folder, name));
    const digest = createHash("sha256").update(bytes).digest();
    const integrity = `sha256-${digest.toString("base64")}`;
    if (name === "rukatto.wasm")
      html = html.replace(/data-wasm-size="\d+"/, `data-wasm-size="${bytes.length}"`)
        .replace(/data-wasm-integrity="[^"]*"/, `data-wasm-integrity="${integrity}"`);
    else
      html = html.replace(/<link rel="preload"[^>]*data-file="rukatto\.js"[^>]*>/, (link) =>
        link.replace(/integrity="[^"]*"/, `integrity="${integrity}"`).replace(/data-size="\d+"/, `data-size="${bytes.length}"`)
          .replace(/href="([^"?]*)\?[^"]*"/, `href="$1?${digest.toString("hex").slice(0, 16)}"`));
  }
  await writeFile(page, html);
  const names = [...now];
  if (script !== null) {
    await writeFile(join(folder, testScript), script);
    names.push(testScript);
  }
  execFileSync("/usr/bin/python3", [join(web, "service_worker.py"), folder, join(web, "sw.js.in"), ...names,
                                     "--on-demand", ...onDemand]);
  await brotliAsBuilt(site, folder, "sw.js", null);
  return (await workersFiles(folder)).files;
}

// Serves the site, with inPageScript in each of its pages (none when null).
export async function serve(site, inPageScript) {
  const script = inPageScript;
  const root = await mkdtemp(join(tmpdir(), "rukatto-site-"));
  // nginx's workers may run as another user than the test.
  await chmod(root, 0o755);
  const main = join(root, "main");
  await layOut(site, main, script);
  const { now, onDemand } = await builtFiles(main);
  for (const copy of [...copies, ...Object.values(cannotStart)]) {
    const folder = join(main, copy);
    await mkdir(folder);
    for (const name of [...now, ...onDemand, "sw.js"]) {
      const leftOut = (name === "rukatto.wasm" && [cannotStart.missing, cannotStart.altered].includes(copy)) ||
                      (/^crossing-\d+\.png$/.test(name) && copy === cannotStart.missingPicture) ||
                      (name === "rukatto.deferred.wasm" && copy === cannotStart.missingDeferred);
      if (!leftOut) {
        await mkdir(dirname(join(folder, name)), { recursive: true });
        await symlink(join(main, name), join(folder, name));
        if (existsSync(join(main, name + ".br")))
          await symlink(join(main, name + ".br"), join(folder, name + ".br"));
      }
    }
  }
  await writeFile(join(main, cannotStart.altered, "rukatto.wasm"),
                  Buffer.concat([await readFile(join(main, "rukatto.wasm")), customSection]));
  const withoutWasm = (await policy()).replace(/ 'wasm-unsafe-eval'/, "");
  await writeFile(join(main, "class3", "rukatto.ini"), classFile);
  await writeFile(join(main, "broken", "rukatto.ini"), classFile);

  const down = join(root, "down");
  const port = await freePort();
  const updates = [];
  for (const setup of updateSetups)
    updates.push({ ...setup, port: await freePort(), folder: join(root, `update${updates.length}`) });
  const config = join(root, "nginx.conf");
  await mkdir(join(root, "temp"));
  await writeFile(config, `
load_module /usr/lib/nginx/modules/ngx_http_brotli_static_module.so;
worker_processes 1;
pid ${root}/nginx.pid;
error_log ${root}/error.log;
daemon off;
events { worker_connections 256; }
http {
    include /etc/nginx/mime.types;
    default_type application/octet-stream;
    access_log off;
    log_format asked '$status $http_referer';
    log_format requests '$status $uri $http_referer';
    client_body_temp_path ${root}/temp/body;
    proxy_temp_path ${root}/temp/proxy;
    fastcgi_temp_path ${root}/temp/fastcgi;
    uwsgi_temp_path ${root}/temp/uwsgi;
    scgi_temp_path ${root}/temp/scgi;
    server {
        listen 127.0.0.1:${port};
        root ${main};
        access_log ${root}/requests.log requests;
        if (-f ${down}) {
            return 444;
        }
        location = /broken/rukatto.ini {
            return 500;
        }
        location = /slow/rukatto.wasm {
            limit_rate ${slowRate};
            access_log ${root}/slow.log asked;
        }
        # Compressed as the site's block sends it, which a location of its
        # own does not inherit.
        location = /slow-deferred/rukatto.deferred.wasm {
            limit_rate 128k;
            brotli_static on;
            gzip on;
            gzip_types application/wasm;
        }
        location ^~ ${cannotStart.noWasmEval} {
            add_header Content-Security-Policy "${withoutWasm}";
            add_header X-Content-Type-Options "nosniff";
        }
        include ${join(web, "nginx-location.conf")};
    }
${updates.map((u) => `
    server {
        listen 127.0.0.1:${u.port};
        root ${u.folder};
        ${u.directives}
    }`).join("")}
}
`);
  const { child, stop } = startProcess("/usr/sbin/nginx", ["-p", root, "-c", config, "-e", join(root, "error.log")],
                                       { stdio: ["ignore", "ignore", "pipe"] });
  let errors = "";
  child.stderr.on("data", (d) => { errors += d; });
  const url = `http://127.0.0.1:${port}`;
  await answered(() => fetch(url + "/blank.html"), { every: 50, gone: async () => child.exitCode === null ? null :
    new Error("nginx did not start: " + errors + await readFile(join(root, "error.log"), "utf8").catch(() => "")) });

  return {
    url,
    // The site at "/" as it lies on disk, for a page opened as a file.
    folder: main,
    // What nginx has written to its error log so far.
    errorLog: () => readFile(join(root, "error.log"), "utf8").catch(() => ""),
    // Every request so far but those for /slow/rukatto.wasm, each
    // { status, path, referrer } ("-" for none).
    requests: async () => (await readFile(join(root, "requests.log"), "utf8").catch(() => "")).split("\n").filter(Boolean)
      .map((line) => {
        const [status, path, referrer] = line.split(" ");
        return { status: Number(status), path, referrer };
      }),
    // The requests for /slow/rukatto.wasm so far, each "status referrer".
    slowRequests: async () => (await readFile(join(root, "slow.log"), "utf8").catch(() => "")).split("\n").filter(Boolean),
    set down(value) {
      if (value)
        writeFileSync(down, "");
      else
        rmSync(down, { force: true });
    },
    // Each update server with its folder, and how to lay a build into it:
    // the first as built, its files dated a month back as a build served
    // for a while is; the second with a mark in every text file.
    updateServers: updates.map((u) => ({
      name: u.name,
      url: `http://127.0.0.1:${u.port}`,
      async lay(mark = null) {
        const files = await layOut(site, u.folder, script, mark);
        if (mark === null) {
          const monthAgo = new Date(Date.now() - 30 * 24 * 3600 * 1000);
          for (const name of [...Object.keys(files).filter((n) => n !== "./"), "sw.js"])
            await utimes(join(u.folder, name), monthAgo, monthAgo);
        }
        return files;
      },
    })),
    close: async () => {
      stop();
      await rm(root, { recursive: true, force: true });
    },
  };
}
