# Qt for 64-bit Windows, for packaging/build_qt.sh: shared libraries built
# with Debian's MinGW-w64 (cmake/mingw-w64-x86_64.cmake).
#
# Only what the program and its tests use: Core, Gui, Widgets, Test and the
# Windows platform and style plugins. Third-party libraries are bundled, so the
# DLLs need nothing beside them but the MinGW runtime. Tablet support is off
# because Debian's source leaves out wintab.h (for its licence).
label=mingw
options=(
    -release -shared -strip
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
)
cmake_options=(
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
)
toolchain_file=$root/cmake/mingw-w64-x86_64.cmake

qt_key_inputs() {
    cat "$toolchain_file"
    "$mingw_triplet-g++-posix" --version | head -1
}

# Qt keeps the toolchain file's path in its installed qt.toolchain.cmake, so
# the prefix gets a copy of its own that outlives the clone it came from.
qt_prepare() {
    cp "$toolchain_file" toolchain.cmake
    extra_cmake_options=(-DCMAKE_TOOLCHAIN_FILE="$PWD/toolchain.cmake")
}
