// The page's side of components/PictureFiles_web.cpp, and what the other
// layers' libraries share: an Emscripten library linked into the browser
// build (components/CMakeLists.txt), its functions declared in
// components/WebPage.h.
mergeInto(LibraryManager.library, {
  // bytes (a Uint8Array, or a string as UTF-8) in memory of malloc's, its
  // address at out; returns their length. The program frees them.
  $rukattoHandOver__deps: ["malloc"],
  $rukattoHandOver: function (bytes, out) {
    const data = typeof bytes === "string" ? new TextEncoder().encode(bytes) : bytes;
    const at = _malloc(Math.max(1, data.length));
    HEAPU8.set(data, at);
    HEAP32[out >> 2] = at;
    return data.length;
  },

  // A warning said once, however often what it warns of happens.
  $rukattoWarnOnce: function (text) {
    if (!rukattoWarnOnce.said)
      rukattoWarnOnce.said = new Set();
    if (!rukattoWarnOnce.said.has(text)) {
      rukattoWarnOnce.said.add(text);
      console.warn(text);
    }
  },

  // The program's start held until promise (of what the page hands over,
  // named what) has come, and then given to take. Called as the start would
  // begin (addOnPreRun). One that fails holds it for good: the page says why
  // it cannot start.
  $rukattoHoldStart: function (what, promise, take) {
    addRunDependency(what);
    promise.then((value) => {
      take(value);
      removeRunDependency(what);
    }, (error) => console.warn(`${what}: the program does not start (${error.message || error})`));
  },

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
