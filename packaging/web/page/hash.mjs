// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The bytes of a file that came in chunks, as one, and their SHA-256 as an
// integrity check names it ("sha256-" and the digest's base64), by the
// browser's crypto.subtle. A page served over plain HTTP (not localhost)
// has none: there the browser checks the hash of what it fetches
// (hashedHere() is false). Needs nothing of the page.

export const hashedHere = () => !!window.crypto?.subtle;

export function joined(chunks, length) {
  const bytes = new Uint8Array(length);
  let at = 0;
  for (const chunk of chunks) {
    bytes.set(chunk, at);
    at += chunk.length;
  }
  return bytes;
}

// The bytes as one, and their hash.
export async function digestOf(chunks, length) {
  const bytes = joined(chunks, length);
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
  return ["sha256-" + btoa(String.fromCharCode(...digest)), bytes];
}
