// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The exchange of the picture's PNGs in the browser (PictureFiles_web.cpp)
// with the page's side of it (PictureFiles_web.js). The library reads of
// Module.rukattoPage:
//   pictures            the crossing's PNGs the page fetched while the
//                       program downloaded, by file name ("crossing-125.png"),
//                       each a promise of its bytes; the program starts once
//                       they have come.
//   fetchPicture(name)  a promise of another of the crossing's PNGs, checked
//                       against the build's hash, asked for on a zoom; it
//                       fails with its reason when the PNG cannot be had.

#include "WebPage.h"

#include <string>

// What the program calls of the page.
extern "C" {
// The crossing's PNG name that the page handed over as the program started,
// its length, or -1 when there is none. Each is handed once.
int rukatto_picture_take(const char *name, char **bytes);
// Asks the page for name; its bytes come back through
// Module.rukattoPictureArrived, or Module.rukattoPictureMissing says they
// cannot be had.
void rukatto_picture_fetch(const char *name);
}

// What the page calls of the program, on the module (registered in
// PictureFiles_web.cpp).
namespace PictureFiles::FromPage {
// Module.rukattoPictureArrived(name, bytes): the PNG asked for has come.
void arrived(const std::string &name, const std::string &bytes);
// Module.rukattoPictureMissing(name): it cannot be had (offline before the
// worker kept it, or not the build's).
void missing(const std::string &name);
} // namespace PictureFiles::FromPage
