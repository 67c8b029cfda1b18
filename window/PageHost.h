// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class TForm1;

// Fits the main window to what surrounds it; one file per platform. On the
// desktop the system's window manager and accessibility do everything, and
// this nothing. In the browser, where the window is drawn on a canvas and the
// browser sees only pixels, it brings the page's parts together: the page as
// the window's frame (PageFrame), the live region that says what a reader
// would hear of the signal (LiveRegion), the mirror of what a reader finds
// (Mirror), the redraw on a zoom (PageZoom) and the program's font
// (PageFont).
namespace PageHost {

// Before the window is made: in the browser, the program's own font, which
// stands in for the window's Japanese gothic.
void prepare();

void adopt(TForm1 &window);

} // namespace PageHost
