// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// A file of the build's fetched whole and checked as rukatto.wasm is (a PNG
// of the crossing, the module's second part): its bytes, once they are the
// build's. Needs the file as files.mjs names it.
import { notReceived, notReceivedOrNotTheBuilds, notTheBuilds } from "./failures.mjs";
import { digestOf, hashedHere } from "./hash.mjs";

// The server's answer for a file of the build's, once it has begun to come.
// Without crypto.subtle the browser checks the hash, once all has come, and
// cannot say which of the two failed.
export async function askFor({ name, address, integrity }) {
  const hashHere = hashedHere();
  let response;
  try {
    response = await fetch(address, hashHere ? {} : { integrity });
  } catch (e) {
    throw hashHere ? notReceived(name, null) : notReceivedOrNotTheBuilds(name);
  }
  if (!response.ok)
    throw notReceived(name, response);
  return response;
}

export async function fetchChecked(file) {
  const { name, integrity } = file;
  const response = await askFor(file);
  let bytes;
  try {
    bytes = new Uint8Array(await response.arrayBuffer());
  } catch (e) {
    throw notReceived(name, null);
  }
  if (hashedHere() && (await digestOf([bytes], bytes.length))[0] !== integrity)
    throw notTheBuilds(name);
  return bytes;
}
