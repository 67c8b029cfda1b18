// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The progress bar: the bytes received of the files the program starts
// with (the module, its script, the crossing's PNG) against their sizes,
// which the build wrote into the page. Its value in whole percent for a
// screen reader; the reader chooses how often to say it.
//
// Needs the page's #progress (a progressbar) and its #progress-done.
import { sayAlmostThere } from "./message.mjs";
import { Start, startState } from "./start_state.mjs";

const bar = document.getElementById("progress");
const barDone = document.getElementById("progress-done");

let counted = [];
let got = {};

// The files the bar counts, each { name, size }.
export function countBytesOf(files) {
  counted = files;
  got = Object.fromEntries(files.map(({ name }) => [name, 0]));
}

// So many bytes of the file of this name have come.
export function received(name, bytes) {
  got[name] = bytes;
  const done = Math.min(1, counted.reduce((sum, { name }) => sum + got[name], 0) /
                           counted.reduce((sum, { size }) => sum + size, 0));
  barDone.style.transform = `scaleX(${done})`;
  const percent = String(Math.floor(done * 100));
  if (bar.getAttribute("aria-valuenow") !== percent)
    bar.setAttribute("aria-valuenow", percent);
  if (done === 1 && startState() !== Start.failed)
    sayAlmostThere();
}
