// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// How long the lamps showed each state in the browser, read against its
// animation frames, for the phase check (checks.mjs). A state starts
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
