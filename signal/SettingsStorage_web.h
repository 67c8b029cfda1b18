// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The exchange of the settings' storage in the browser
// (SettingsStorage_web.cpp) with the page's side of it
// (SettingsStorage_web.js). The library reads of Module.rukattoPage:
//   classFile  a promise of the class's settings file beside the page (a
//              Uint8Array, or null when there is none); the program starts
//              once it has settled.
// The page calls nothing of this layer.

#include "WebPage.h"

// What the program calls of the page.
extern "C" {
// The page's folder, decoded, as UTF-8.
int rukatto_page_folder(char **folder);
// What the page's local storage keeps under key, read once: its length,
// -1 when nothing is stored, -2 when the storage refused to answer.
int rukatto_stored(const char *key, char **value);
// Whether the storage kept value under key.
int rukatto_store(const char *key, const char *value);
// The class's settings file as the page fetched it; 0 bytes when none.
int rukatto_class_file(char **bytes);
}
