# SPDX-FileCopyrightText: 2026 The Rukatto authors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Qt for the browser, for packaging/build_qt.sh: a static build for
# WebAssembly with Debian's Emscripten, optimised for size, since every byte
# of it crosses the network before the window shows.
#
# Only what the program uses: Core, Gui, Widgets and the wasm platform
# plugin. Left out besides the other modules: what the program never shows
# (dialogs but the message box, item views, text editors, graphics
# view, style sheets, rich text) and what it never reads (image formats but
# PNG, QSettings, XML). OpenGL and EGL stay: Qt 6.4's wasm platform plugin draws
# through WebGL and does not build without them. So do the tool bar, the
# menu bar and the main window the tool bar needs: Widgets' file of removed
# API compiles them whatever the features say. And the item views' base and
# the file system model, without which Widgets' styles do not compile.
label=wasm
# No HarfBuzz: the program's one font has no positioning or substitution
# that horizontal text uses (its GSUB holds vertical forms only), so Qt's own
# simple shaping places every glyph where HarfBuzz would, for a tenth of the
# download less.
options=("${options[@]/#-qt-harfbuzz/-no-harfbuzz}")
# No PCRE2 either: without regular expressions (below) nothing calls it.
options=("${options[@]/#-qt-pcre/-no-pcre}")
options+=(
    -static -platform wasm-emscripten -no-sse2
    -no-feature-testlib -no-feature-sessionmanager
    -no-feature-ico -no-feature-imageformat_bmp -no-feature-imageformat_ppm -no-feature-imageformat_xbm
    -no-feature-settings -no-feature-xmlstream
    -no-feature-commandlineparser -no-feature-sharedmemory -no-feature-systemsemaphore
    -no-feature-sortfilterproxymodel -no-feature-identityproxymodel -no-feature-stringlistmodel
    -no-feature-transposeproxymodel -no-feature-concatenatetablesproxymodel
    -no-feature-standarditemmodel
    -no-feature-style-windows -no-feature-effects
    -no-feature-listview -no-feature-tableview -no-feature-treeview
    -no-feature-combobox -no-feature-stackedwidget -no-feature-textedit -no-feature-splitter
    -no-feature-tabwidget -no-feature-statusbar -no-feature-statustip -no-feature-whatsthis
    -no-feature-scroller -no-feature-inputdialog
    # Rich text in labels and boxes: the program shows plain text only.
    -no-feature-texthtmlparser -no-feature-cssparser
    # SHA-3 (which Qt's OpenGL shader cache links, unused here) in its small
    # form, without an unrolled copy of the permutation per block size.
    -no-feature-sha3-fast
    # Qt's copy of the MIME database (340 KB, compressed already), which
    # only a file dropped on the page would consult.
    -no-feature-mimetype-database
    # Regular expressions (PCRE2, its Unicode tables among them): nothing the
    # program shows matches one; the browser platform's file chooser, the
    # one user, takes any file without them, and configure no longer asks
    # for PCRE2 (patches/).
    -no-feature-regularexpression
    # Gestures (the program's pinch is the page's), line edits and spin
    # boxes, and the validators only those use: none in the program.
    -no-feature-gestures -no-feature-lineedit -no-feature-spinbox -no-feature-validator
)
# Qt's source as changed for the browser (patches/, applied by build_qt.sh):
# FreeType with the TrueType driver alone, the program's fonts being
# TrueType (01); Qt without regular expressions, which three places in 6.4
# still asked for (02 to 04); FreeType without the Adobe Glyph List, which
# only Type 1 and CFF fonts without a Unicode charmap need (05); the
# widgets' debug dump without a string stream, which alone brought the C++
# library's streams and locales into the link (06); no RHI, which the
# browser platform never flushes through, composing with an OpenGL
# compositor of its own (07); no cache of linked shader programs, WebGL
# having no program binaries to cache (08).

qt_key_inputs() {
    emcc --version | sed -n 1p
}

# Qt finds Emscripten through an SDK folder: $EMSDK/.emscripten names the
# root, where emcc and Emscripten's CMake files are. Debian's Emscripten is
# not laid out so; a folder of links is. It stays in the cache, where
# web_environment (scripts/common.sh) points: Qt's installed toolchain file
# names it.
qt_prepare() {
    local emsdk=$rukatto_cache/emsdk root=emscripten f
    rm -rf "$emsdk"
    mkdir -p "$emsdk/$root"
    for f in /usr/share/emscripten/*; do ln -s "$f" "$emsdk/$root/"; done
    rm -f "$emsdk/$root/emcc" "$emsdk/$root/em++"
    ln -s /usr/bin/emcc /usr/bin/em++ "$emsdk/$root/"
    echo "EMSCRIPTEN_ROOT = '/$root'" >"$emsdk/.emscripten"
    web_environment
}
