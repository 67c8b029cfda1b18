// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// What the page says over the window while the program loads, when it
// cannot start, and once its window has closed: a line for the child, in
// hiragana, and for a failure a line for the teacher of what failed, and a
// button to start again. The first failure is the one said.
//
// Needs the page's elements: #screen (the program's place), #preview (the
// window's first look), #message with #message-box, #message-text,
// #message-detail and #progress.
import { teachersLine } from "./failures.mjs";
import { Start, enterState, startState } from "./start_state.mjs";

const screenArea = document.getElementById("screen");
const preview = document.getElementById("preview");
const message = document.getElementById("message");
const messageBox = document.getElementById("message-box");
const messageText = document.getElementById("message-text");
const messageDetail = document.getElementById("message-detail");
const progress = document.getElementById("progress");

// For the child, in hiragana; the teacher's line says what failed.
const cannotStart = "うごかせません。せんせいに みせてね。";

function say(text, again, detail = "") {
  messageText.textContent = text;
  messageDetail.textContent = detail;
  messageDetail.hidden = !detail;
  progress.hidden = true;
  message.querySelector("button")?.remove();
  if (again) {
    const button = document.createElement("button");
    button.textContent = "もういちど はじめる";
    button.onclick = () => location.reload();
    messageBox.append(button);
  }
  message.hidden = false;
}

// All the program starts with has come.
export function sayAlmostThere() {
  messageText.textContent = "もうすぐ はじまります…";
}

// The program's first frame is there: the first look and the loading line
// go.
export function windowShown() {
  preview?.remove();
  message.hidden = true;
}

// When the program's window has closed ("おしまい").
export function ended() {
  enterState(Start.ended);
  screenArea.hidden = true;
  say("「るかっと」を おしまいに しました。", true);
}

export function fail(error) {
  if (startState() === Start.failed)
    return;
  enterState(Start.failed);
  preview?.remove();
  console.error(error);
  say(cannotStart, true, teachersLine(error));
}
