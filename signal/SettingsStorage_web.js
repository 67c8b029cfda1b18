// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The page's side of signal/SettingsStorage_web.cpp: an Emscripten library
// linked into the browser build (signal/CMakeLists.txt), its exchange with
// the program declared in signal/SettingsStorage_web.h.
mergeInto(LibraryManager.library, {
  // The class's settings file as the page fetched it, or null.
  $rukattoClassFile: "=null",
  $rukattoClassFile__deps: ["$rukattoHoldStart"],
  $rukattoClassFile__postset: `addOnPreRun(() =>
    rukattoHoldStart("rukatto.ini", Module.rukattoPage.classFile, (bytes) => { rukattoClassFile = bytes; }));`,

  rukatto_page_folder__deps: ["$rukattoHandOver"],
  rukatto_page_folder: function (out) {
    let folder = location.pathname.replace(/[^/]*$/, "");
    try {
      folder = decodeURIComponent(folder);
    } catch (e) {
      // Not valid percent-encoding: the folder as the address has it.
    }
    return rukattoHandOver(folder, out);
  },

  rukatto_stored__deps: ["$rukattoHandOver"],
  rukatto_stored: function (key, out) {
    let value;
    try {
      value = window.localStorage.getItem(UTF8ToString(key));
    } catch (e) {
      console.warn(`localStorage: not read (${e.message})`);
      return -2;
    }
    return value === null ? -1 : rukattoHandOver(value, out);
  },

  rukatto_store: function (key, value) {
    try {
      window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
    } catch (e) {
      console.warn(`localStorage: not written (${e.message})`);
      return 0;
    }
    // Asks the browser to keep the site's storage when it runs short of
    // space, once there is something of the user's in it. Where it asks the
    // user (Firefox), it asks right after they pressed "ほぞん".
    if (navigator.storage && navigator.storage.persist)
      navigator.storage.persist().catch((e) => console.warn(`storage: not made persistent (${e.message})`));
    return 1;
  },

  rukatto_class_file__deps: ["$rukattoClassFile", "$rukattoHandOver"],
  rukatto_class_file: function (out) {
    return rukattoClassFile ? rukattoHandOver(rukattoClassFile, out) : 0;
  },
});
