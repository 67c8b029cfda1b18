// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The page's side of the window's files for the browser (PageFrame_web.cpp,
// LiveRegion_web.cpp, Mirror_web.cpp, PageZoom_web.cpp, PageFont_web.cpp):
// an Emscripten library linked into the browser build (window/CMakeLists.txt),
// its exchange with the program, both ways, declared in window/PageHost_web.h.
mergeInto(LibraryManager.library, {
  rukatto_page_title: function (title) {
    document.title = UTF8ToString(title);
  },

  rukatto_page_ended: function () {
    Module.rukattoPage.ended();
  },

  rukatto_page_announce__deps: ["$rukattoWarnOnce"],
  rukatto_page_announce: function (text) {
    const region = document.getElementById("announcer");
    if (region)
      region.textContent = UTF8ToString(text);
    else
      rukattoWarnOnce("#announcer: no live region on the page, so a reader hears nothing of the program");
  },

  // What is done to the page's elements comes back through rukattoAct.
  rukatto_mirror_update__deps: ["$rukattoWarnOnce"],
  rukatto_mirror_update: function (tree) {
    if (window.rukattoMirror)
      window.rukattoMirror.update(JSON.parse(UTF8ToString(tree)),
                                  (id, action, value) => Module.rukattoAct(id, action, value));
    else
      rukattoWarnOnce("rukattoMirror: no mirror.js on the page, so a reader finds nothing of the program");
  },

  rukatto_zoom_count_pinch: function (mostRatio) {
    // A pinch enlarges the page without a word to the program, which draws
    // at the pixel ratio it reads from window.devicePixelRatio: the ratio
    // counts the pinch in (up to mostRatio, as the program's memory allows),
    // and a pinch is told with a resize, as the browser's own zoom is.
    const own = Object.getOwnPropertyDescriptor(window, "devicePixelRatio");
    const viewport = window.visualViewport;
    if (own && own.get && own.configurable && viewport) {
      Object.defineProperty(window, "devicePixelRatio", {
        configurable: true,
        enumerable: own.enumerable,
        get: () => Math.min(mostRatio, own.get.call(window) * Math.max(1, viewport.scale)),
      });
      let scale = viewport.scale;
      viewport.addEventListener("resize", () => {
        if (viewport.scale !== scale) {
          scale = viewport.scale;
          window.dispatchEvent(new Event("resize"));
        }
      });
    } else {
      console.warn("devicePixelRatio: a pinch is not counted in, and the window stays as drawn when pinched");
    }
  },

  rukatto_zoom_redraw_on_ratio_change: function () {
    // Qt 6.4 uploads its windows' pictures into textures of the other
    // ratio's size, torn, until each window is made anew.
    let ratio = window.devicePixelRatio;
    window.addEventListener("resize", () => {
      if (window.devicePixelRatio !== ratio) {
        ratio = window.devicePixelRatio;
        Module.rukattoRedraw();
      }
    });
  },

  rukatto_fetch_jis0208_font: function () {
    const name = "RukattoGothicJIS0208.ttf";
    fetch(name)
      .then((response) => response.ok ? response.arrayBuffer() : Promise.reject(response.status))
      .then((bytes) => Module.rukattoJis0208Font(new Uint8Array(bytes)))
      // Not to be had (offline before it was ever kept): the box keeps
      // its empty squares where those characters are.
      .catch((error) => console.warn(`${name}: not fetched (${error.message || error})`));
  },
});
