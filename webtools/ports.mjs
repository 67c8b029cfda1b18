// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The servers the test starts (nginx, WebKit's driver) on ports of their
// own: a port free now, and the wait until the server answers on it.
import { createServer } from "node:net";
import { setTimeout as sleep } from "node:timers/promises";

export const freePort = () => new Promise((ok) => {
  const probe = createServer().listen(0, "127.0.0.1", () => {
    const { port } = probe.address();
    probe.close(() => ok(port));
  });
});

// Asks until ask() gives an answer, a pause of `every` ms between tries, and
// gives it; after a hundred tries, the last failure. A server just started
// takes a moment to listen. gone(), when given, is asked before each try and
// ends the wait at once with the error it gives (the server has ended).
export async function answered(ask, { every, gone = async () => null }) {
  for (let tries = 0; ; ++tries) {
    const ended = await gone();
    if (ended)
      throw ended;
    try {
      return await ask();
    } catch (e) {
      if (tries > 100)
        throw e;
      await sleep(every);
    }
  }
}
