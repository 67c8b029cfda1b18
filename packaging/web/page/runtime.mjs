// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// rukatto.js, Emscripten's runtime, which defines createQtAppInstance: run
// as a script of the page, which the page's preload link asked for as its
// head came. The browser checks its hash; where it will not run it, one
// more request finds out why. Needs the file as files.mjs names it.
import { notReceived, notTheBuilds, scriptRefused } from "./failures.mjs";
import { digestOf } from "./hash.mjs";
import { policyRefused } from "./policy.mjs";
import { received } from "./progress.mjs";

export function loadRuntime({ name, address, size, integrity }) {
  return new Promise((ok, no) => {
    const script = document.createElement("script");
    script.src = address;
    script.integrity = integrity;
    script.onload = () => {
      received(name, size);
      ok();
    };
    script.onerror = async () => {
      try {
        const response = await fetch(address, { cache: "no-store" });
        if (!response.ok)
          return no(notReceived(name, response));
        const bytes = new Uint8Array(await response.arrayBuffer());
        if (window.crypto?.subtle && (await digestOf([bytes], bytes.length))[0] !== integrity)
          return no(notTheBuilds(name));
        no(scriptRefused(name, policyRefused(name)));
      } catch (e) {
        no(notReceived(name, null));
      }
    };
    document.head.append(script);
  });
}
