// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// What the page's Content-Security-Policy refused, as the browser reports
// it (watchPolicy, before anything is asked for), and whether it refuses
// WebAssembly: the page's words then say what the server's policy lacks.
// Needs nothing of the page.

const refused = [];
export function watchPolicy() {
  document.addEventListener("securitypolicyviolation", (e) => refused.push(e.blockedURI || e.violatedDirective));
}

// Whether the policy refused a file of this name.
export const policyRefused = (name) => refused.some((what) => what.includes(name));

export const policyRefusesWasm = (error) =>
  refused.some((what) => /eval/.test(what)) || /Content.Security.Policy|\bCSP\b|unsafe-eval|wasm-eval/i.test(String(error));

// Whether the policy lets WebAssembly run: an empty module, compiled and
// made at once (WebKit refuses only the second).
export function wasmAllowed() {
  try {
    new WebAssembly.Instance(new WebAssembly.Module(new Uint8Array([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0])));
    return true;
  } catch (e) {
    return !policyRefusesWasm(e);
  }
}
