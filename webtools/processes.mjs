// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The processes the test starts itself, each in a process group of its own:
// all of them end when the test does, however it ends.
import { spawn } from "node:child_process";

const started = new Set();
const end = (child) => {
  try { process.kill(-child.pid, "SIGKILL"); } catch { /* gone already */ }
  started.delete(child);
};
process.on("exit", () => [...started].forEach(end));
for (const signal of ["SIGINT", "SIGTERM"])
  process.on(signal, () => process.exit(130));

export function startProcess(command, args, options = {}) {
  const child = spawn(command, args, { ...options, detached: true });
  started.add(child);
  child.on("exit", () => started.delete(child));
  return { child, stop: () => end(child) };
}

// An X display of the test's own, at a free number, for the browsers that
// need one (CI has none). Large enough for a page at a pixel ratio of 2.
export async function startXvfb() {
  const { child, stop } = startProcess("Xvfb", ["-displayfd", "3", "-screen", "0", "2400x1800x24", "-nolisten", "tcp"],
                                       { stdio: ["ignore", "ignore", "pipe", "pipe"] });
  let errors = "";
  child.stderr.on("data", (d) => { errors += d; });
  const number = await new Promise((ok, fail) => {
    let text = "";
    child.stdio[3].on("data", (d) => {
      text += d;
      if (text.includes("\n"))
        ok(text.trim());
    });
    child.on("exit", () => fail(new Error("Xvfb did not start: " + errors)));
  });
  return { display: ":" + number, stop };
}

// A D-Bus session bus of the test's own, where a browser started on it finds
// the accessibility bus (the session starts at-spi-bus-launcher and its
// registry when asked, and they end with it) and a screen reader over AT-SPI
// finds the browser: its address.
export async function startSessionBus() {
  const { child, stop } = startProcess("dbus-daemon", ["--session", "--nofork", "--print-address=1"],
                                       { stdio: ["ignore", "pipe", "ignore"] });
  const address = await new Promise((ok, fail) => {
    let text = "";
    child.stdout.on("data", (d) => {
      text += d;
      if (text.includes("\n"))
        ok(text.trim());
    });
    child.on("exit", () => fail(new Error("dbus-daemon did not start")));
  });
  return { address, stop };
}
