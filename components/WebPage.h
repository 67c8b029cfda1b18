// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What every layer's exchange with the browser build's web page shares. Each
// layer that talks to the page has a JavaScript library linked into the
// program with --js-library, and beside it a header that declares both
// directions of that library's exchange: the functions the program calls of
// the page, and those the page calls of the program, on the module, which the
// layer registers with embind in one place:
//   components/PictureFiles_web.js  components/PictureFiles_web.h
//   signal/SettingsStorage_web.js   signal/SettingsStorage_web.h
//   window/PageHost_web.js          window/PageHost_web.h
// with what the libraries share in components/WebPage.js.
//
// The page (packaging/web/page/program.mjs, in the page.js the build joins)
// hands the program Module.rukattoPage in the configuration it starts the
// program with; each layer's header names the members its library reads. The page calls nothing of the program's
// itself: only the libraries do.
//
// Bytes come over in memory of malloc's, which the caller takes and frees
// (handedOver): one call a value.

#include <QByteArray>

#include <cstdlib>

// length bytes handed over at bytes, taken and freed.
inline QByteArray handedOver(char *bytes, int length)
{
    QByteArray taken(bytes, qMax(0, length));
    std::free(bytes);
    return taken;
}
