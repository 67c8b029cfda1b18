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

// The site's files as its manifest lists them (site-files.json, written by
// the build's packaging/web/site_files.py): those the worker keeps as it
// installs (`files`, index.html among them), and those kept on demand, once
// asked for (`onDemand`), each by name with its size and integrity.
export async function siteFiles(folder) {
  return JSON.parse(await readFile(join(folder, "site-files.json"), "utf8"));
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
// second build, a mark added to every text file; then the build's own last
// step on the copy, which names each file's size and hash in the page, the
// manifest and the worker anew. Returns the files the worker keeps as it
// installs, each with its integrity, "./" for the folder's page among them.
async function layOut(site, folder, script, mark = null) {
  await rm(folder, { recursive: true, force: true });
  await mkdir(folder, { recursive: true });
  const { files, onDemand } = await siteFiles(site);
  await writeFile(join(folder, "blank.html"), "<!doctype html><title>blank</title>");
  for (const name of [...Object.keys(files), ...Object.keys(onDemand)]) {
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
  const names = Object.keys(files);
  if (script !== null) {
    await writeFile(join(folder, testScript), script);
    names.push(testScript);
  }
  execFileSync("/usr/bin/python3", [join(web, "site_files.py"), folder, join(web, "sw.js.in"), ...names,
                                     "--on-demand", ...Object.keys(onDemand)]);
  await brotliAsBuilt(site, folder, "sw.js", null);
  const laid = (await siteFiles(folder)).files;
  return Object.fromEntries([["./", laid["index.html"].integrity],
                             ...Object.entries(laid).map(([name, { integrity }]) => [name, integrity])]);
}

// Serves the site, with inPageScript in each of its pages (none when null).
export async function serve(site, inPageScript) {
  const script = inPageScript;
  const root = await mkdtemp(join(tmpdir(), "rukatto-site-"));
  // nginx's workers may run as another user than the test.
  await chmod(root, 0o755);
  const main = join(root, "main");
  await layOut(site, main, script);
  const { files, onDemand } = await siteFiles(main);
  for (const copy of [...copies, ...Object.values(cannotStart)]) {
    const folder = join(main, copy);
    await mkdir(folder);
    for (const name of [...Object.keys(files), ...Object.keys(onDemand), "sw.js", "site-files.json"]) {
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
