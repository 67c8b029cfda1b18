// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// What a check holds: a page of the site in one browser, over the engine's
// small driver (engines/*.mjs), with what every check needs on top: loading
// with settings stored, waiting on a condition, the window as its pixels show
// it (in_page.js), clicking a widget by its name, and the page's errors.
import { execFile } from "node:child_process";
import { setTimeout as sleep } from "node:timers/promises";
import { promisify } from "node:util";

// The key a page's settings live under: its folder, then "rukatto.ini"
// ("/class1/" keeps "class1/rukatto.ini"; "/" keeps "rukatto.ini").
export const settingsKey = (path) => path.slice(1, path.lastIndexOf("/") + 1) + "rukatto.ini";

export class Page {
  constructor(driver, server, layout) {
    this.driver = driver;
    this.server = server;
    this.layout = layout;
    this.errors = [];
    this.firstWindows = [];
    this.memory = null;
  }

  // Opens the site at path (a copy's folder) of the test's server, or of
  // another at origin, with a settings file stored first when given, and
  // waits for the first window. Returns the time from navigation to the
  // first frame showing car blue and walker red.
  async load(path = "/", { settings = null, origin = this.server.url } = {}) {
    await this.collect();
    if (settings !== null) {
      await this.driver.goto(origin + "/blank.html");
      await this.driver.evaluate(([key, text]) => localStorage.setItem(key, btoa(text)),
                                 [settingsKey(path), settings]);
    }
    this.path = path;
    await this.driver.goto(origin + encodeURI(path));
    return this.firstWindow();
  }

  // Waits until the service worker has taken over the page.
  serviceWorkerInCharge() {
    return this.waitFor(() => navigator.serviceWorker.controller?.state === "activated", null,
                        { timeout: 15000, what: "the service worker to take over" });
  }

  async reload() {
    await this.collect();
    await this.driver.reload();
    return this.firstWindow();
  }

  async firstWindow() {
    const ms = await this.waitFor(() => window.__rukattoTest?.samples.find(([, s]) => s === "B/R")?.[0],
                                  null, { timeout: 30000, what: "the first window, car blue and walker red" })
      .catch(async (e) => {
        e.message += `\n   the page then: ${JSON.stringify(await this.startState())}`;
        throw e;
      });
    this.firstWindows.push(Math.round(ms));
    return Math.round(ms);
  }

  // What the page shows while the first window has not come, which of its
  // files have, and how far the start got (page.js's marks).
  startState() {
    return this.driver.evaluate(async () => ({
      visibility: document.visibilityState,
      framesIn500ms: await new Promise((done) => {
        let frames = 0;
        const count = () => { frames++; requestAnimationFrame(count); };
        requestAnimationFrame(count);
        setTimeout(() => done(frames), 500);
      }),
      canvasContext: !Object.hasOwn(document.getElementById("qtcanvas"), "getContext"),
      message: document.getElementById("message")?.innerText,
      progress: document.getElementById("progress")?.getAttribute("aria-valuenow"),
      worker: navigator.serviceWorker?.controller?.state ?? "none",
      marks: performance.getEntriesByType("mark").map((m) => `${m.name} ${Math.round(m.startTime)}`),
      files: performance.getEntriesByType("resource").map((r) =>
        `${new URL(r.name).pathname.split("/").pop()} ${Math.round(r.responseEnd)}`),
    })).catch((f) => f.message);
  }

  evaluate(fn, arg) {
    return this.driver.evaluate(fn, arg);
  }

  // Polls ask() until what it gives fits done(), and returns that.
  async until(ask, done, { timeout = 5000, what }) {
    const until = Date.now() + timeout;
    for (;;) {
      const last = await ask();
      if (done(last))
        return last;
      if (Date.now() > until)
        throw new Error(`waited ${timeout} ms for ${what}; last saw ${JSON.stringify(last)}`);
      await sleep(50);
    }
  }

  // Polls fn in the page until it gives something truthy, and returns that.
  waitFor(fn, arg, { timeout = 5000, what = String(fn) } = {}) {
    // WebKit's driver now and then answers a poll made while the page loads
    // the program with "Could not parse script result"; the poll reads
    // only, so it is asked again at its next turn.
    const poll = () => this.driver.evaluate(fn, arg).catch((e) => {
      if (!/Could not parse script result/.test(e.message))
        throw e;
      return undefined;
    });
    return this.until(poll, (last) => last, { timeout, what });
  }

  // The window as the canvas shows it: { origin: {x, y}, expanded, covered,
  // page: [width, height] }, or null while none is drawn.
  look() {
    return this.driver.evaluate(() => window.__rukattoTest.look());
  }

  // Waits until the window, as look() gives it, fits the condition.
  waitForWindow(condition, what, timeout = 5000) {
    return this.until(() => this.look(), (last) => last && condition(last), { timeout, what: "the window " + what });
  }

  // A widget's centre on the page where the window's top left is at origin.
  centre(name, origin) {
    const r = this.layout.widgets[name];
    if (!r)
      throw new Error("the layout has no widget " + name);
    return [origin.x + r.x + r.width / 2, origin.y + r.y + r.height / 2];
  }

  // A widget's centre on the page, wherever the window now is.
  async at(name) {
    const { origin } = await this.waitForWindow(() => true, "to show");
    return this.centre(name, origin);
  }

  async click(name) {
    await this.driver.click(...await this.at(name));
  }

  async tap(name) {
    await this.driver.tap(...await this.at(name));
  }

  press(key) {
    return this.driver.press(key);
  }

  resize(width, height) {
    return this.driver.resize(width, height);
  }

  // The page's accessibility tree as the engine gives a screen reader: its
  // nodes in document order, each "role name" with its states, the nodes
  // that say nothing left out.
  async readerTree() {
    const nodes = await this.driver.accessibilityTree();
    const byId = new Map(nodes.map((n) => [n.nodeId, n]));
    const lines = [];
    const walk = (node) => {
      const role = node.role?.value, name = node.name?.value ?? "";
      if (!node.ignored && !["none", "generic", "InlineTextBox", "LineBreak"].includes(role)) {
        const states = Object.fromEntries((node.properties ?? []).map((p) => [p.name, p.value?.value]));
        lines.push({ role, name, checked: states.checked, focused: states.focused === true,
                     hidden: states.hidden === true });
      }
      // A control's own text is its name already.
      if (["button", "checkbox", "slider"].includes(role))
        return;
      for (const child of node.childIds ?? [])
        if (byId.has(child))
          walk(byId.get(child));
    };
    walk(nodes[0]);
    return lines;
  }

  // What a screen reader over AT-SPI finds or hears (atspi_reader.py, on the
  // D-Bus session of a page opened for a reader): the page's objects, or
  // what its live regions said after an object's action.
  async atspi(command, ...args) {
    if (!this.driver.atspiBus)
      throw new Error("the page was not opened for a reader over AT-SPI");
    const env = { ...process.env, DBUS_SESSION_BUS_ADDRESS: this.driver.atspiBus };
    delete env.AT_SPI_BUS_ADDRESS;
    const { stdout } = await promisify(execFile)("/usr/bin/python3", [
      new URL("atspi_reader.py", import.meta.url).pathname, command, this.layout.window.Caption, ...args.map(String)],
      { env, timeout: 60000 });
    return JSON.parse(stdout);
  }

  // The mirrored element a reader finds for role and name, as the page
  // holds it: its tag and what it says.
  mirrored(role, name) {
    return this.driver.evaluate(([role, name]) => {
      const named = (e) => (e.getAttribute("aria-label") ?? e.textContent).trim() === name;
      const element = [...document.querySelectorAll(`#mirror [data-role="${role}"]`)].find(named);
      return element ? { id: element.id, value: element.value ?? null, valueText: element.getAttribute("aria-valuetext"),
                         step: element.getAttribute("step"), checked: element.checked ?? null } : null;
    }, [role, name]);
  }

  // The names (a text's own words) of the mirrored elements whose box,
  // clipped by each ancestor's that clips its children, is empty: what a
  // browser's tree marks offscreen, in the page's order.
  clippedOut() {
    return this.driver.evaluate(() => {
      const out = [];
      for (const element of document.querySelectorAll("#mirror [data-role]")) {
        let { left, top, right, bottom } = element.getBoundingClientRect();
        for (let up = element.parentElement; up && up.id !== "mirror"; up = up.parentElement) {
          if (getComputedStyle(up).overflowX === "visible")
            continue;
          const box = up.getBoundingClientRect();
          [left, top, right, bottom] = [Math.max(left, box.left), Math.max(top, box.top),
                                        Math.min(right, box.right), Math.min(bottom, box.bottom)];
        }
        if (right <= left || bottom <= top)
          out.push((element.getAttribute("aria-label") ?? element.textContent).trim());
      }
      return out;
    });
  }

  // What a reader does to a mirrored element: activates it, or sets a
  // slider's value, as the page's own events say.
  actOnMirrored(role, name, value = null) {
    return this.driver.evaluate(([role, name, value]) => {
      const named = (e) => (e.getAttribute("aria-label") ?? e.textContent).trim() === name;
      const element = [...document.querySelectorAll(`#mirror [data-role="${role}"]`)].find(named);
      if (!element)
        return false;
      if (value === null) {
        element.click();
      } else {
        element.value = String(value);
        element.dispatchEvent(new Event("input", { bubbles: true }));
        element.dispatchEvent(new Event("change", { bubbles: true }));
      }
      return true;
    }, [role, name, value]);
  }

  // The name of the mirrored element that the reader's focus is on: the
  // canvas's active descendant.
  readerFocus() {
    return this.driver.evaluate(() => {
      const id = document.getElementById("qtcanvas")?.getAttribute("aria-activedescendant");
      const element = id && document.getElementById(id);
      return element ? element.getAttribute("aria-label") ?? element.textContent : null;
    });
  }

  // Takes the browser offline or back; false where it cannot.
  async setOffline(offline) {
    if (!this.driver.setOffline)
      return false;
    await this.driver.setOffline(offline);
    return true;
  }

  samples() {
    return this.driver.evaluate(() => window.__rukattoTest.samples);
  }

  clearSamples() {
    return this.driver.evaluate(() => window.__rukattoTest.clear());
  }

  // Waits for a lamp state among the samples since they were cleared.
  seen(state, timeout = 3000) {
    return this.waitFor((s) => window.__rukattoTest.samples.some(([, x]) => x === s), state,
                        { timeout, what: "the lamps to show " + state });
  }

  // Waits for any change of the lamps since the samples were cleared.
  stepped(what = "a step", timeout = 3000) {
    return this.waitFor(() => window.__rukattoTest.samples.length > 0, null, { timeout, what });
  }

  // The settings file this page keeps, as text; null when there is none.
  stored(path = this.path) {
    return this.driver.evaluate((key) => {
      const value = localStorage.getItem(key);
      return value === null ? null : atob(value);
    }, settingsKey(path));
  }

  // The canvas's pixels kept now, and later how many CSS pixels differ from
  // them: a box drawn over the window shows as a large change.
  keepPixels() {
    return this.driver.evaluate(() => window.__rukattoTest.keep());
  }

  changedPixels() {
    return this.driver.evaluate(() => window.__rukattoTest.changed());
  }

  // Whether the keyboard focus is the program's: the canvas, or Qt's element
  // inside #screen, never the page's body or another element.
  focusInProgram() {
    return this.driver.evaluate(() => {
      const focused = document.activeElement;
      return { ours: !!focused && document.getElementById("screen").contains(focused),
               focused: focused ? focused.tagName + (focused.id ? "#" + focused.id : "") : "none" };
    });
  }

  // Takes the page's errors so far (they live in the page until it goes)
  // and its module's memory.
  async collect() {
    const got = await this.driver.evaluate(() => {
      const t = window.__rukattoTest;
      if (!t)
        return null;
      const errors = t.errors.splice(0);
      return { errors, memory: t.memory?.buffer.byteLength ?? null, largestMemory: t.largestMemory };
    }).catch(() => null);
    if (got) {
      this.errors.push(...got.errors);
      if (got.memory !== null)
        this.memory = { now: got.memory, largest: Math.max(got.largestMemory, this.memory?.largest ?? 0) };
    }
  }

  // Closes the page before the check ends, its errors and memory kept.
  async close() {
    await this.collect();
    this.closed = true;
    await this.driver.close();
  }
}
