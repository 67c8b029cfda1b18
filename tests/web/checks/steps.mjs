// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// What several topics' checks do: wait for no step, switch the mode, wait
// for a message box, and the short times they run the signal on.
import assert from "node:assert/strict";
import { setTimeout as sleep } from "node:timers/promises";
import { settingsFile, Short } from "../../../webtools/settings_file.mjs";

// Short times (Short) as a settings file, for the checks that watch the
// signal step.
export const ShortTimes = settingsFile(Short);

// Nothing steps for a while: a span with nothing to wait for but time. The
// walk lamp's blinking goes on by itself and is no step.
export async function noStepFor(page, ms, when) {
  const phase = (state) => state.replace("/-", "/B");
  const before = await page.evaluate(() => window.__rukattoTest.state);
  await page.clearSamples();
  await sleep(ms);
  const steps = (await page.samples()).filter(([, state]) => phase(state) !== phase(before));
  assert.deepEqual(steps, [], `stepped ${when}`);
}

// A click or key that switches between automatic and manual: done once the
// placard (「じどう」/「しゅどう」) has changed. The samples start afresh.
export async function switchMode(page, act) {
  const placard = await page.evaluate(() => window.__rukattoTest.region("LabelAM"));
  await act();
  await page.waitFor((before) => [window.__rukattoTest.region("LabelAM")].find((now) => now && now !== before), placard,
                     { what: "the placard じどう/しゅどう to change" });
  await page.clearSamples();
}

// A message box over the window: a large change since the pixels were kept.
export function waitForBox(page, what) {
  return page.waitFor(() => window.__rukattoTest.changed() > 6000, null, { what });
}
