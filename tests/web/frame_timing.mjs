// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// How long the lamps showed each state in the browser, read against its
// animation frames, for the phase check (checks/signal.mjs). A state starts
// somewhere in the frame gap before the first frame that shows it: frames
// the browser dropped there (a gap longer than usual) widen what its
// measured time may be off by, a late tick of the program's does not.

// The page's first frames (in_page.js's `start`: [time, first look shown,
// window drawn]) until the program's window: the frames that showed
// neither, by their times, and how many showed the first look. The first
// look must be on the very first frame, alone.
export function startFrames(start) {
  return { empty: start.filter(([, shown, drawn]) => !shown && !drawn).map(([at]) => Math.round(at)),
           firstLook: start.filter(([, shown]) => shown).length,
           firstFrame: start[0] ? (start[0][1] && !start[0][2] ? "the first look" : start[0][2] ? "the window" : "nothing")
             : "none seen" };
}

// How far a blink step may be off its interval before its frames are looked
// at.
export const BlinkSlack = 30;

// The lamps' states as seen, each with how long it showed and when it began
// (ms since navigation), from the samples. Nothing is folded: a state seen
// for one frame counts as any other.
export function phases(samples) {
  return samples.slice(0, -1).map(([at, state], i) => [state, Math.round(samples[i + 1][0] - at), Math.round(at)]);
}

// Gaps between animation frames: the browser's share of any late change.
export function frameGaps(frames) {
  const gaps = frames.slice(1).map((t, i) => t - frames[i]).sort((a, b) => a - b);
  const median = gaps[Math.floor(gaps.length / 2)] ?? 0, max = gaps[gaps.length - 1] ?? 0;
  return { median, max, text: `${frames.length} frames, gaps median ${median.toFixed(1)} ms, max ${max.toFixed(1)} ms` };
}

// The gap between the first animation frame at or after `time` and the one
// before it.
function frameGapAt(frames, time) {
  const k = frames.findIndex((t) => Math.round(t) >= time);
  return k > 0 ? frames[k] - frames[k - 1] : 0;
}

// What the browser dropped at a time: how much longer than usual the frame
// gap there was, as a function of the time.
export function droppedFrames(frames) {
  const usual = frameGaps(frames).median;
  return (at) => Math.max(0, frameGapAt(frames, at) - usual);
}

// Each blink step: when it began, how long it showed, and the gaps between
// the frames at its start and its end. A step off its interval next to a
// long gap is dropped frames (the browser); else a late tick (the program).
export function blinkTimeline(blink, frames, interval) {
  const usual = frameGaps(frames).median;
  return blink.map(([s, ms, at]) => {
    const gaps = [frameGapAt(frames, at), frameGapAt(frames, at + ms)];
    const verdict = Math.abs(ms - interval) <= BlinkSlack ? "" : Math.max(...gaps) > 1.5 * usual ? ", dropped frames" : ", late tick";
    return `${s} at ${at} for ${ms} (frame gaps ${gaps.map(Math.round).join("/")}${verdict})`;
  }).join("; ");
}

// Every frame a child could see: one car lamp, at most one walk lamp
// ("B/R", "R/-").
const whole = ([state]) => /^[BYR]\/[RB-]$/.test(state);

// The states seen with more lamps lit, each a problem whatever its length.
export const mixedStates = (seen) =>
  seen.filter((p) => !whole(p)).map(([state, ms, at]) => `${state} lit at ${at} ms for ${ms} ms`);

// The states seen as they are timed, from the first car yellow: a state
// with more lamps lit counts to the state before it (mixedStates fails it
// apart), and the same state again runs on.
export function cycleFrom(seen) {
  const timed = [];
  for (const p of seen) {
    if (whole(p) && timed[timed.length - 1]?.[0] !== p[0])
      timed.push([...p]);
    else if (timed.length)
      timed[timed.length - 1][1] += p[1];
  }
  return timed.slice(timed.findIndex(([s]) => s === "Y/R"));
}

// Whether a timed state (of cycleFrom) is `state` for `ms`, give or take
// `slack` and what the browser dropped at its start and end (dropped, of
// droppedFrames): a problem, or null.
export function phaseOff(timed, state, ms, what, { slack, dropped }) {
  const [seenState, seenMs, at] = timed ?? [];
  const allowed = seenState === undefined ? 0 : slack + dropped(at) + dropped(at + seenMs);
  if (seenState === state && Math.abs(seenMs - ms) <= allowed)
    return null;
  return `${what}: expected ${state} for ${ms} ms, saw ${seenState} for ${seenMs} ms` +
         (allowed > slack ? ` (${Math.round(allowed)} ms allowed for dropped frames)` : "");
}

// The walk lamp's blink steps, from the timed state at `from` on: dark and
// lit by turns, an interval each, to the end of its phase. On a busy
// machine a tick may come late and the next on time, or the browser skip
// frames, so a lit or dark spell of a few milliseconds may go unseen: then
// the ones around it run together. A frame with both walk lamps lit still
// fails (mixedStates). The steps, and the index of the state after them.
export function blinkSteps(cycle, from) {
  let next = from;
  while (cycle[next] && (cycle[next][0] === "R/B" || cycle[next][0] === "R/-"))
    ++next;
  return { blink: cycle.slice(from, next), next };
}

// What is wrong with the blinking phase (blinkSteps' steps, at `interval`,
// for a phase of `phaseMs` that counts two intervals of walking before
// them), each a problem: no blinking, steps off their time, or the phase
// off its length beyond `slack` and the frames dropped at its ends.
export function blinkOff(blink, { interval, phaseMs, slack, dropped }) {
  const problems = [];
  const blinking = 2 * interval + blink.reduce((sum, [, ms]) => sum + ms, 0);
  if (blink.length < 5 || blink[0][0] !== "R/-")
    problems.push("the walk lamp did not blink");
  // Each step lasts one interval, or three where a spell too short for
  // any frame to show went unseen between the two around it; give or
  // take BlinkSlack and what frames dropped at its ends hide. The last
  // step has no floor: it ends with the phase, on the phase timer's own
  // schedule, while the blink counts from when the tick that began the
  // blinking came, so that tick's lateness (walking shows as much
  // longer) comes off the last step.
  const offTime = blink.filter(([, ms, at], k) => (ms < 20 && k < blink.length - 1) ||
                               ms > 3 * interval + BlinkSlack + dropped(at) + dropped(at + ms));
  if (offTime.length)
    problems.push("blink steps off their time: " + offTime.map(([state, ms, at]) => `${state} at ${at} for ${ms} ms`).join(", "));
  const [, lastMs = 0, lastAt = 0] = blink.at(-1) ?? [];
  if (Math.abs(blinking - phaseMs) > slack + dropped(blink[0]?.[2] ?? 0) + dropped(lastAt + lastMs))
    problems.push(`the blinking phase lasted ${blinking} ms`);
  return problems;
}
