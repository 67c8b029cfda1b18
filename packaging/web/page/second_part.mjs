// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The module's second part (rukatto.deferred.wasm), compiled once it has
// come. On a first visit it is fetched once rukatto.wasm has come, while
// the program starts (fetchSecondPart); where the worker keeps the site,
// both are on the device, and the program starts with both. A call into it
// before it has come fetches it there and then (secondPartNow). Needs the
// file as files.mjs names it.
import { notReceived, notTheBuilds } from "./failures.mjs";
import { fetchChecked } from "./fetch_checked.mjs";
import { marks } from "./marks.mjs";
import { sha256 } from "./sha256.mjs";

let compiled = null;
let coming = null;

export function fetchSecondPart(file) {
  coming ??= fetchChecked(file).then((bytes) => WebAssembly.compile(bytes))
    .then((module) => {
      compiled ??= module;
    });
  return coming;
}

// The fetch under way or done, or null before it is asked for.
export const secondPartComing = () => coming;

// The compiled part, now.
export function secondPartNow(file) {
  compiled ??= fetchedNow(file);
  return compiled;
}

// The part fetched at once while the program waits, with the browser's
// synchronous request (its bytes as text, one byte a character) and a hash
// worked out here, as the browser's own are not synchronous. WebKit ends
// such a request after 10 s with what has come, nothing: fewer bytes than
// the part's are a cut link.
function fetchedNow({ name, address, size, integrity }) {
  performance.mark(marks.secondPartAtOnce);
  const request = new XMLHttpRequest();
  try {
    request.open("GET", address, false);
    request.overrideMimeType("text/plain; charset=x-user-defined");
    request.send();
  } catch (e) {
    throw notReceived(name, null);
  }
  if (request.status !== 200)
    throw notReceived(name, request);
  const text = request.responseText;
  if (text.length < size)
    throw notReceived(name, null);
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++)
    bytes[i] = text.charCodeAt(i);
  if (sha256(bytes) !== integrity)
    throw notTheBuilds(name);
  return new WebAssembly.Module(bytes);
}
