// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// WebKitGTK's MiniBrowser through Debian's WebKitWebDriver, a W3C WebDriver
// server, spoken to with fetch. On the test's Xvfb display. A session (a
// MiniBrowser of its own, with storage of its own) per page. The device
// pixel ratio is GTK's scale: one driver per ratio, started with GDK_SCALE.
// A page for a screen reader (`reader`) comes from a driver of its own on a
// private D-Bus session, where MiniBrowser starts the accessibility bus
// (at-spi-bus-launcher) and gives its tree over AT-SPI, which
// atspi_reader.py reads as Orca does; the other pages keep drivers on the
// test's own environment.
import { writeFile } from "node:fs/promises";
import { marks } from "../../packaging/web/page/marks.mjs";
import { answered, freePort } from "../ports.mjs";
import { startProcess, startSessionBus } from "../processes.mjs";

export const name = "webkit";
export const needsDisplay = true;
// MiniBrowser's own window is no narrower than its toolbar.
export const narrowestPage = 460;
export const cannot = {
  touch: "WebKitGTK's WebDriver delivers touch actions as mouse events",
  accessibilityTree: "WebKitGTK gives its accessibility tree over AT-SPI, which the AT-SPI check reads",
};

// WebKitGTK 2.50's JavaScriptCore now and then fails the page under a
// check, whichever check is running, on a build that Chromium and Firefox
// (and the module built with AddressSanitizer) run through without a fault:
// - its web process dies of a segmentation fault (the kernel's log names
//   libjavascriptcoregtk), and its driver answers that the session was
//   deleted;
// - a function of the module traps with an out-of-bounds access, a
//   different one from run to run (seen in Qt's text layout);
// - the module, compiled and instantiated, never draws its first frame;
// - under load, its driver gives up making a new session.
// Such a check is run once more, and says so; a second failure fails it.
export const engineFault = (error) => [
  /session deleted because of page crash or hang/,
  /page errors: RuntimeError: Out of bounds memory access/,
  new RegExp(`for the first window[^]*${marks.moduleInstantiated}`),
  /WebDriver POST \/session: The operation was aborted due to timeout/,
].some((fault) => fault.test(error?.message ?? ""));

const Keys = { Space: "\uE00D", Tab: "\uE004", Enter: "\uE007", Escape: "\uE00C" };

async function startDriver(display, ratio, bus = null) {
  const port = await freePort();
  const env = { ...process.env, DISPLAY: display, GDK_SCALE: String(ratio) };
  if (bus) {
    env.DBUS_SESSION_BUS_ADDRESS = bus;
    delete env.AT_SPI_BUS_ADDRESS;
  }
  const { stop } = startProcess("WebKitWebDriver", [`--port=${port}`], { env, stdio: "ignore" });
  const base = `http://127.0.0.1:${port}`;
  // A command the driver has not answered in a minute fails, naming itself,
  // well before the check's own time runs out.
  async function call(method, path, body) {
    const command = `WebDriver ${method} ${path.replace(/^\/session\/[^/]+/, "")}`;
    const response = await fetch(base + path, {
      method, headers: { "Content-Type": "application/json" }, body: body && JSON.stringify(body),
      signal: AbortSignal.timeout(60000),
    }).catch((e) => { throw new Error(`${command}: ${e.message}`); });
    const { value } = await response.json();
    if (value?.error)
      throw new Error(`${command}: ${value.error}: ${value.message}`);
    return value;
  }
  await answered(() => call("GET", "/status"), { every: 100 });
  return { call, stop };
}

export async function start({ display }) {
  const drivers = new Map();
  let bus = null;
  const driver = async (ratio, reader) => {
    const key = `${ratio}${reader ? " reader" : ""}`;
    if (!drivers.has(key))
      drivers.set(key, (async () => {
        if (reader)
          bus ??= await startSessionBus();
        return startDriver(display, ratio, reader ? bus.address : null);
      })());
    return drivers.get(key);
  };
  return {
    async newPage({ width, height, ratio = 1, reader = false }) {
      const { call } = await driver(ratio, reader);
      const { sessionId } = await call("POST", "/session", { capabilities: { alwaysMatch: {
        browserName: "MiniBrowser", "webkitgtk:browserOptions": { args: ["--automation"] } } } });
      const session = (method, path, body) => call(method, `/session/${sessionId}${path}`, body);
      const evaluate = (fn, arg) => session("POST", "/execute/sync",
        { script: `return (${fn}).apply(null, arguments)`, args: arg === undefined ? [] : [arg] });
      const pointer = (x, y, type = "mouse") => session("POST", "/actions", { actions: [{
        type: "pointer", id: "p", parameters: { pointerType: type },
        actions: [{ type: "pointerMove", x: Math.round(x), y: Math.round(y), origin: "viewport" },
                  { type: "pointerDown", button: 0 }, { type: "pointerUp", button: 0 }] }] });
      // The window's size less what the browser's own parts take.
      async function resize(w, h) {
        // The window manager may take a moment to apply a size: each try
        // waits for it before measuring again.
        const inner = () => evaluate(() => [innerWidth, innerHeight]);
        for (let i = 0; i < 3; ++i) {
          const [innerW, innerH] = await inner();
          if (innerW === w && innerH === h)
            return;
          const rect = await session("GET", "/window/rect");
          await session("POST", "/window/rect", { width: rect.width + w - innerW, height: rect.height + h - innerH });
          for (let wait = 0; wait < 20; ++wait) {
            const [nowW, nowH] = await inner();
            if (nowW !== innerW || nowH !== innerH)
              break;
            await new Promise((done) => setTimeout(done, 50));
          }
        }
        const [innerW, innerH] = await inner();
        if (innerW === w && innerH === h)
          return;
        throw new Error(`the page is not ${w}x${h}: ${innerW}x${innerH}`);
      }
      try {
        await session("POST", "/url", { url: "about:blank" });
        await resize(width, height);
      } catch (e) {
        await session("DELETE", "");
        throw e;
      }
      return {
        goto: (url) => session("POST", "/url", { url }),
        reload: () => session("POST", "/refresh", {}),
        evaluate,
        click: (x, y) => pointer(x, y),
        tap: (x, y) => pointer(x, y, "touch"),
        press: (key) => session("POST", "/actions", { actions: [{ type: "key", id: "k", actions: [
          { type: "keyDown", value: Keys[key] ?? key }, { type: "keyUp", value: Keys[key] ?? key }] }] }),
        screenshot: async (path) => writeFile(path, Buffer.from(await session("GET", "/screenshot"), "base64")),
        resize,
        // WebDriver has no offline mode (the server going away stands in
        // for it), and can neither zoom the page nor pinch it (no zoom).
        setOffline: null,
        // The session bus a reader over AT-SPI finds the page on.
        atspiBus: reader ? bus.address : null,
        close: () => session("DELETE", ""),
      };
    },
    async stop() {
      for (const d of drivers.values())
        (await d).stop();
      bus?.stop();
    },
  };
}
