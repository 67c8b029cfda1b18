# Qt for 64-bit Windows, for packaging/build_qt.sh: shared libraries built
# with Debian's MinGW-w64 (cmake/mingw-w64-x86_64.cmake), optimised for size
# (the program does little work; the zip and the build are smaller).
#
# Only what the program and its tests use: Core, Gui, Widgets, Test and the
# Windows platform and style plugins. Third-party libraries are bundled, so the
# DLLs need nothing beside them but the MinGW runtime; FreeType too, though
# Windows draws the program's fonts: Qt builds the offscreen platform, on
# which the tests run, only with it. Tablet support is off because Debian's source
# leaves out wintab.h (for its licence). Left out besides: what the program
# never shows (most dialogs, the text browser, graphics view, style sheets, the
# convenience item widgets) and what it never reads (GIF, PDF, ODF,
# Markdown). The item views, the combo box, the tab bar, the text editor and
# the input dialog stay: the Windows styles use them without asking whether
# they are there.
label=mingw
options=(
    -release -shared -strip -optimize-size
    -xplatform win32-g++
    -qt-host-path /usr
    -nomake examples -nomake tests
    -no-opengl -no-dbus -no-icu -no-zstd -no-libjpeg -no-direct2d -no-vulkan
    -qt-zlib -qt-pcre -qt-libpng -qt-harfbuzz -qt-freetype -qt-doubleconversion
    -no-feature-network -no-feature-sql -no-feature-printsupport
    -no-feature-concurrent -no-feature-xml -no-feature-androiddeployqt
    -no-feature-tabletevent
    # Qt 6.4 compiles its DirectWrite font database only with Direct2D, yet
    # the Windows platform plugin links it whenever DirectWrite 3 is on; the
    # default font engine is GDI's anyway.
    -no-feature-directwrite3
    -no-feature-pdf -no-feature-textodfwriter -no-feature-textmarkdownreader
    -no-feature-textmarkdownwriter -no-feature-movie -no-feature-gif
    -no-feature-jalalicalendar -no-feature-islamiccivilcalendar
    -no-feature-style-stylesheet -no-feature-graphicsview -no-feature-graphicseffect
    -no-feature-treewidget -no-feature-listwidget -no-feature-tablewidget -no-feature-columnview
    -no-feature-datawidgetmapper -no-feature-fontcombobox -no-feature-completer -no-feature-fscompleter
    -no-feature-undoview -no-feature-undocommand -no-feature-commandlinkbutton
    -no-feature-datetimeedit -no-feature-calendarwidget -no-feature-textbrowser
    -no-feature-syntaxhighlighter -no-feature-splashscreen -no-feature-lcdnumber -no-feature-dial
    -no-feature-toolbox -no-feature-mdiarea -no-feature-dockwidget -no-feature-keysequenceedit
    -no-feature-colordialog -no-feature-filedialog -no-feature-fontdialog
    -no-feature-progressdialog -no-feature-errormessage -no-feature-wizard
)
cmake_options=(
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
)
toolchain_file=$root/cmake/mingw-w64-x86_64.cmake

qt_key_inputs() {
    cat "$toolchain_file"
    "$mingw_triplet-g++-posix" --version | sed -n 1p
}

# Qt keeps the toolchain file's path in its installed qt.toolchain.cmake, so
# the prefix gets a copy of its own that outlives the clone it came from.
qt_prepare() {
    cp "$toolchain_file" toolchain.cmake
    extra_cmake_options=(-DCMAKE_TOOLCHAIN_FILE="$PWD/toolchain.cmake")
}
