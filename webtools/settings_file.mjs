// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The settings files the checks store before the program starts and the
// server lays beside a copy of the site, written as the program writes its
// own: the [Form] section, one line per setting, CRLF.

// A settings file of these values, by key, in the order given.
export const settingsFile = (values) =>
  "[Form]\r\n" + Object.entries(values).map(([key, value]) => `${key}=${value}\r\n`).join("");

// Short times, in the program's order of the settings, so that a whole cycle
// shows in a few seconds: the phase check's expected lengths follow from
// them.
export const Short = Object.freeze({ SequenceN: 1000, SequenceS: 400, Tenmetsu: 100, HideMC: 0 });
