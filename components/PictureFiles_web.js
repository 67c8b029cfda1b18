// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The page's side of components/PictureFiles_web.cpp: an Emscripten library
// linked into the browser build (components/CMakeLists.txt), its exchange
// with the program, both ways, declared in components/PictureFiles_web.h.
mergeInto(LibraryManager.library, {
  // The PNGs the page fetched as the program downloaded, by name.
  $rukattoPictures: "={}",
  $rukattoPictures__deps: ["$rukattoHoldStart"],
  $rukattoPictures__postset: `addOnPreRun(() => {
    const pictures = Module.rukattoPage.pictures;
    for (const name of Object.keys(pictures))
      rukattoHoldStart(name, pictures[name], (png) => { rukattoPictures[name] = png; });
  });`,

  rukatto_picture_take__deps: ["$rukattoPictures", "$rukattoHandOver"],
  rukatto_picture_take: function (name, out) {
    const key = UTF8ToString(name);
    const bytes = rukattoPictures[key];
    if (!bytes)
      return -1;
    // The program keeps its own copy.
    delete rukattoPictures[key];
    return rukattoHandOver(bytes, out);
  },

  rukatto_picture_fetch: function (name) {
    const key = UTF8ToString(name);
    Module.rukattoPage.fetchPicture(key).then((bytes) => Module.rukattoPictureArrived(key, bytes), (error) => {
      console.warn(`${key}: ${error.message || error}`);
      Module.rukattoPictureMissing(key);
    });
  },
});
