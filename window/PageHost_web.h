// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The exchange of the window's files for the browser (PageFrame_web.cpp,
// LiveRegion_web.cpp, Mirror_web.cpp, PageZoom_web.cpp, PageFont_web.cpp)
// with the page's side of them (PageHost_web.js). The library reads of the
// page:
//   Module.rukattoPage.ended()  called when the program's window has closed
//                               (「おしまい」).
//   window.rukattoMirror        from mirror.js: its update(tree, act) takes
//                               the program's accessible tree whenever it
//                               changes; act(id, action, value) does to the
//                               program's object what a reader did to its
//                               element.
//   #announcer                  the live region the program says its changes
//                               in.
//   RukattoGothicJIS0208.ttf    fetched from beside the page when needed.

#include "WebPage.h"

#include <string>

// What the program calls of the page.
extern "C" {
// The page's title.
void rukatto_page_title(const char *title);
// The program's window has closed.
void rukatto_page_ended(void);
// What the live region says.
void rukatto_page_announce(const char *text);
// The accessible tree, as JSON, for the mirror; a reader's act comes back
// through Module.rukattoAct.
void rukatto_mirror_update(const char *tree);
// A pinch counted into the pixel ratio the program reads, up to mostRatio.
void rukatto_zoom_count_pinch(int mostRatio);
// Module.rukattoRedraw at every change of the pixel ratio.
void rukatto_zoom_redraw_on_ratio_change(void);
// Fetches the font with all of JIS X 0208, handed to
// Module.rukattoJis0208Font.
void rukatto_fetch_jis0208_font(void);
}

// What the page calls of the program, on the module (registered in
// PageHost_web.cpp).
namespace PageHost::FromPage {
// Module.rukattoAct(id, action, value): an assistive tool's action on a
// mirrored element (Mirror_web.cpp).
void act(const std::string &id, const std::string &action, double value);
// Module.rukattoRedraw(): the pixel ratio has changed (PageZoom_web.cpp).
void redraw();
// Module.rukattoJis0208Font(bytes): the font with all of JIS X 0208 has come
// (PageFont_web.cpp).
void jis0208Font(const std::string &bytes);
} // namespace PageHost::FromPage
