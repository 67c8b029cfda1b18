// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// What the browser benchmarks share: Chromium as they run it, the network
// as DevTools shapes it, and their options on the command line.
import { createRequire } from "node:module";

export const { chromium } = createRequire(new URL("../webtools/package.json", import.meta.url))("playwright-core");

// DevTools' own "Slow 4G" preset (1.6 Mbps and 150 ms, less DevTools'
// factors 0.9 and 3.75), and a classroom's Wi-Fi: 100 Mbps shared by 40
// devices, 20 ms. Throughput in bytes a second.
export const Slow4G = { latency: 150 * 3.75, downloadThroughput: 1.6e6 / 8 * 0.9, uploadThroughput: 750e3 / 8 * 0.9 };
export const Classroom = { latency: 20, downloadThroughput: 2.5e6 / 8, uploadThroughput: 2.5e6 / 8 };

export const chromiumArgs = ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-gpu-sandbox",
                             "--disable-background-networking", "--disable-component-update", "--disable-sync",
                             "--no-first-run", "--disable-quic"];

// `--name value` taken out of args, or fallback.
export function option(args, name, fallback) {
  const k = args.indexOf(name);
  return k >= 0 ? args.splice(k, 2)[1] : fallback;
}
