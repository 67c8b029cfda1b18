// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The browser offers no fonts to Qt: the program brings its own. Browser only.
namespace PageFont {

// Before the window is made: the program's font, cut to the characters of
// its own texts and compiled in, for the window's Japanese gothic and for
// everything else. A box that shows a character it lacks (a text from
// outside the program: the page's folder, named when a save is refused)
// makes the page fetch the same font with all of JIS X 0208, once, and the
// boxes take it when it comes.
void install();

} // namespace PageFont
