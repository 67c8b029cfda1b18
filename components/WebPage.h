// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the browser build's C++ calls of its web page: the functions of the
// JavaScript libraries linked into it (components/PictureFiles_web.js,
// signal/SettingsStorage_web.js, window/PageHost_web.js), each layer's in its
// own folder, with what they share in components/WebPage.js. Here once, with
// the whole of what the program and the page exchange.
//
// The page (packaging/web/page.js) provides, in the configuration it starts
// the program with, Module.rukattoPage:
//   classFile           a promise of the class's settings file beside the
//                       page (a Uint8Array, or null when there is none); the
//                       program starts once it has settled.
//   pictures            the crossing's PNGs the page fetched while the
//                       program downloaded, by file name ("crossing-125.png"),
//                       each a promise of its bytes; the program starts once
//                       they have come.
//   fetchPicture(name)  a promise of another of the crossing's PNGs, checked
//                       against the build's hash, asked for on a zoom; it
//                       fails with its reason when the PNG cannot be had.
//   ended()             called when the program's window has closed
//                       (「おしまい」).
// mirror.js provides window.rukattoMirror, whose update(tree, act) the
// program calls with its accessible tree whenever it changes; act(id,
// action, value) does to the program's object what a reader did to its
// element. The page's element #announcer is the live region the program
// says its changes in. The program fetches RukattoGothicJIS0208.ttf from
// beside the page when it needs it.
//
// The program provides, on the module, for its own libraries alone (the page
// calls none): rukattoAct (window/Mirror_web.cpp), rukattoRedraw
// (window/PageZoom_web.cpp), rukattoJis0208Font (window/PageFont_web.cpp),
// rukattoPictureArrived and rukattoPictureMissing
// (components/PictureFiles_web.cpp).
//
// Bytes come over in memory of malloc's, which the caller takes and frees
// (handedOver): one call a value.

#include <QByteArray>

#include <cstdlib>

extern "C" {

// components: the crossing's PNG name that the page handed over as the
// program started, its length, or -1 when there is none. Each is handed once.
int rukatto_picture_take(const char *name, char **bytes);
// Asks the page for name; its bytes come back through rukattoPictureArrived,
// or rukattoPictureMissing says they cannot be had.
void rukatto_picture_fetch(const char *name);

// signal: the page's folder, decoded, as UTF-8.
int rukatto_page_folder(char **folder);
// What the page's local storage keeps under key, read once: its length,
// -1 when nothing is stored, -2 when the storage refused to answer.
int rukatto_stored(const char *key, char **value);
// Whether the storage kept value under key.
int rukatto_store(const char *key, const char *value);
// The class's settings file as the page fetched it; 0 bytes when none.
int rukatto_class_file(char **bytes);

// window: the page's title.
void rukatto_page_title(const char *title);
// The program's window has closed.
void rukatto_page_ended(void);
// What the live region says.
void rukatto_page_announce(const char *text);
// The accessible tree, as JSON, for the mirror; a reader's act comes back
// through rukattoAct.
void rukatto_mirror_update(const char *tree);
// A pinch counted into the pixel ratio the program reads, up to mostRatio.
void rukatto_zoom_count_pinch(int mostRatio);
// rukattoRedraw at every change of the pixel ratio.
void rukatto_zoom_redraw_on_ratio_change(void);
// Fetches the font with all of JIS X 0208, handed to rukattoJis0208Font.
void rukatto_fetch_jis0208_font(void);
}

// length bytes handed over at bytes, taken and freed.
inline QByteArray handedOver(char *bytes, int length)
{
    QByteArray taken(bytes, qMax(0, length));
    std::free(bytes);
    return taken;
}
