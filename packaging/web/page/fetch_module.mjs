// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// rukatto.wasm, the program's module: asked for as the page starts,
// compiled while it streams in (where the browser can compile a stream),
// counted for the progress bar, and checked against the build's hash before
// it runs. A policy that forbids WebAssembly is said at once, before the
// rest has come. Needs the file as files.mjs names it.
import { notReceived, notTheBuilds, wasmRefused } from "./failures.mjs";
import { askFor } from "./fetch_checked.mjs";
import { digestOf, hashedHere, joined } from "./hash.mjs";
import { marks } from "./marks.mjs";
import { fail } from "./message.mjs";
import { policyRefusesWasm } from "./policy.mjs";
import { received } from "./progress.mjs";

// The compiled module, once its bytes are the build's.
export async function compileProgram(file) {
  const { name, integrity } = file;
  const response = await askFor(file);
  // Where the browser cannot compile a stream (Safari before 15), the
  // bytes are compiled once all have come.
  const streaming = typeof WebAssembly.compileStreaming === "function";
  const [toCompile, toCount] = streaming ? response.body.tee() : [null, response.body];
  const compiled = streaming ? WebAssembly.compileStreaming(new Response(toCompile, { headers: { "Content-Type": "application/wasm" } }))
    : null;
  const compileFailed = compiled?.then(() => null, (error) => error);
  compileFailed?.then((error) => {
    if (error && policyRefusesWasm(error))
      fail(wasmRefused());
  });
  const chunks = [];
  let length = 0;
  try {
    for (const reader = toCount.getReader(); ;) {
      const { done, value } = await reader.read();
      if (done)
        break;
      chunks.push(value);
      length += value.length;
      received(name, length);
    }
  } catch (e) {
    throw notReceived(name, null);
  }
  const [hash, bytes] = hashedHere() ? await digestOf(chunks, length) : [integrity, joined(chunks, length)];
  if (hash !== integrity)
    throw notTheBuilds(name);
  performance.mark(marks.moduleReceived);
  if (!streaming)
    return WebAssembly.compile(bytes);
  const error = await compileFailed;
  if (error)
    throw policyRefusesWasm(error) ? wasmRefused() : error;
  return compiled;
}
