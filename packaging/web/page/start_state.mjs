// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// How far the page's start of the program has come, one state at a time:
//   loading   the program's files are coming (the page's first state)
//   starting  all are at hand, and the program is starting
//   running   the program has drawn its first frame
//   failed    it cannot start, or has stopped, and the page says why; what
//             comes after says nothing more
//   ended     its window has closed (「おしまい」)
// Needs nothing.
export const Start = Object.freeze({
  loading: "loading", starting: "starting", running: "running", failed: "failed", ended: "ended",
});

let now = Start.loading;
export const startState = () => now;
export function enterState(state) {
  now = state;
}
