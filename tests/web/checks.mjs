// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The browser build's checks, one table, run in every engine
// (browser_test.mjs). Each looks at the canvas's pixels and the page as a
// person would; the program has no hooks for it. Widgets are found by name
// in the window's own layout (rukatto_layout_dump), wherever the window is
// on the page. A check that needs what an engine cannot do (`needs`) is
// reported as skipped there, with the reason. Any page error fails the check
// in which it happened (browser_test.mjs).
//
// The table is joined here from a module per topic (checks/), in this
// order: each check opens pages of its own, so no check needs another's.
import { checks as start } from "./checks/start.mjs";
import { checks as cannotStart } from "./checks/cannot_start.mjs";
import { checks as signal } from "./checks/signal.mjs";
import { checks as reader } from "./checks/reader.mjs";
import { checks as pageLayout } from "./checks/page_layout.mjs";
import { checks as settings } from "./checks/settings.mjs";
import { checks as site } from "./checks/site.mjs";

export const checks = [...start, ...cannotStart, ...signal, ...reader, ...pageLayout, ...settings, ...site];
