// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The signal as a child works it: the phases at their times, what the live
// region says, 「－」 and 「★」, the keyboard and Tab, touch, and the
// program's end by 「おしまい」.
import assert from "node:assert/strict";
import { blinkOff, blinkSteps, blinkTimeline, cycleFrom, droppedFrames, frameGaps, mixedStates, phaseOff, phases }
  from "../frame_timing.mjs";
import { Short } from "../../../webtools/settings_file.mjs";
import { ShortTimes, noStepFor, switchMode, waitForBox } from "./steps.mjs";

// How far a phase or the blinking phase may be off: what a busy two-core
// machine meets.
const PhaseSlack = 150;

export const checks = [
  { name: `the six phases follow at their times and the walk lamp blinks (${Short.SequenceN}/${Short.SequenceS}/${Short.Tenmetsu} ms)`,
    run: async ({ open, figures, note }) => {
      const { SequenceN, SequenceS, Tenmetsu } = Short;
      const page = await open();
      await page.load("/", { settings: ShortTimes });
      await page.clearSamples();
      // One whole cycle from the first yellow: yellow again after car blue.
      await page.waitFor(() => {
        const states = window.__rukattoTest.samples.map(([, s]) => s);
        const yellow = states.indexOf("Y/R");
        return yellow >= 0 && states.indexOf("B/R", yellow) > 0 && states.indexOf("Y/R", states.indexOf("B/R", yellow)) > 0;
      }, null, { timeout: 20000, what: "a whole cycle of the lamps" });
      const { samples, frames } = await page.evaluate(() => ({ samples: window.__rukattoTest.samples,
                                                               frames: window.__rukattoTest.frames }));
      const gaps = frameGaps(frames);
      figures.frameGapsMs = gaps.text;
      note("animation frames: " + gaps.text);
      const seen = phases(samples);
      const cycle = cycleFrom(seen);
      // What frames the browser dropped around a state's start and end widen
      // what its time may be off by (frame_timing.mjs).
      const dropped = droppedFrames(frames);
      const problems = mixedStates(seen);
      const expect = (i, state, ms, what) => {
        const problem = phaseOff(cycle[i], state, ms, what, { slack: PhaseSlack, dropped });
        if (problem)
          problems.push(problem);
      };
      // The walk lamp stays lit into the blinking phase for two blink
      // intervals before it first goes dark, so walking shows that much
      // longer than its phase.
      expect(0, "Y/R", SequenceN, "car yellow");
      expect(1, "R/R", SequenceS, "all red");
      expect(2, "R/B", SequenceN + 2 * Tenmetsu, "walking");
      const { blink, next: i } = blinkSteps(cycle, 3);
      note("blink: " + blinkTimeline(blink, frames, Tenmetsu));
      problems.push(...blinkOff(blink, { interval: Tenmetsu, phaseMs: SequenceN, slack: PhaseSlack, dropped }));
      expect(i, "R/R", SequenceS, "all red after blinking");
      expect(i + 1, "B/R", SequenceN, "car blue");
      assert.deepEqual(problems, [], problems.join("; ") +
        `\n   seen: ${seen.map(([state, ms]) => `${state} ${ms}`).join(", ")}` +
        `\n   blink: ${blinkTimeline(blink, frames, Tenmetsu)}\n   animation frames: ${gaps.text}`);
    } },

  { name: "the live region says each phase", run: async ({ open }) => {
    const page = await open();
    await page.load("/", { settings: ShortTimes });
    for (const words of ["くるま の しんごう きいろ", "くるま の しんごう あか", "ひと の しんごう あお", "ひと ○"])
      await page.waitFor((w) => window.__rukattoTest.said.some((t) => t.includes(w)), words,
                         { timeout: 8000, what: `the live region to say "${words}"` });
  } },

  { name: "「－」 stops and restarts the automatic steps, 「★」 steps by hand", run: async ({ open }) => {
    const page = await open();
    await page.load("/", { settings: ShortTimes });
    await switchMode(page, () => page.click("BitBtn2"));
    await noStepFor(page, 2500, "in manual mode");
    await page.click("BitBtn1");
    await page.stepped("a step by 「★」");
    await switchMode(page, () => page.click("BitBtn2"));
    await page.stepped("an automatic step after switching back", 2500);
  } },

  { name: "the keyboard: focus on 「★」 at start, Space steps", run: async ({ open }) => {
    const page = await open();
    await page.load();
    assert.ok((await page.focusInProgram()).ours, "the focus is not the program's at start");
    await page.clearSamples();
    await page.press("Space");
    await page.seen("Y/R");
  } },

  { name: "Tab walks the controls in order and stays in the program", run: async ({ open }) => {
    const page = await open();
    await page.load("/", { settings: ShortTimes });
    // The order: BitBtn1, BitBtn2, ButtonEnd, ButtonSet, TrackBarN, TrackBarS,
    // TrackBarT, CheckBox1, ButtonDef, ButtonCancel, ButtonOK, BitBtn1 again.
    const tab = async (times) => {
      for (let k = 0; k < times; ++k) {
        await page.press("Tab");
        const focus = await page.focusInProgram();
        assert.ok(focus.ours, `after a Tab the focus left the program for ${focus.focused}`);
      }
    };
    await tab(1);
    await switchMode(page, () => page.press("Space"));        // BitBtn2: manual
    await noStepFor(page, 2500, "after Tab and Space on 「－」");
    await tab(6);
    await page.press("Space");                                  // CheckBox1, unseen
    await page.waitForWindow((w) => w.covered && !w.expanded, "narrowed, with the boy and the car covered by Space on the hidden box");
    await tab(4);
    await page.clearSamples();
    await page.press("Space");                                  // BitBtn1 again: a step
    await page.stepped("a step by Space on 「★」");
    await tab(3);
    await page.press("Space");                                  // ButtonSet
    await page.waitForWindow((w) => w.expanded, "widened by Space on 「せってい」");
    await tab(4);
    await page.press("Space");                                  // CheckBox1
    await page.waitForWindow((w) => !w.covered, "with the boy and the car shown again by Space on the hide box");
    await tab(2);
    await page.press("Space");                                  // ButtonCancel
    await page.waitForWindow((w) => !w.expanded, "narrowed by Space on 「ほぞんしない」");
  } },

  { name: "touch: a tap on 「★」 steps", needs: ["touch"], run: async ({ open }) => {
    const page = await open({ touch: true });
    await page.load();
    await page.clearSamples();
    await page.tap("BitBtn1");
    await page.seen("Y/R");
    assert.ok((await page.evaluate(() => window.__rukattoTest.pointers)).includes("touch"), "no touch reached the page");
  } },

  { name: "「おしまい」 then 「はい」 ends the program and the page says so", run: async ({ open }) => {
    const page = await open();
    await page.load();
    await page.keepPixels();
    await page.click("ButtonEnd");
    await waitForBox(page, "the question 「るかっと」を　おしまい？");
    await page.press("Enter");
    const text = await page.waitFor(() => !document.getElementById("message").hidden &&
                                          document.getElementById("message-text").textContent, null,
                                    { what: "the page's message" });
    assert.ok(text.includes("おしまい"), "the page says: " + text);
  } },
];
