# SPDX-FileCopyrightText: 2026 The Rukatto authors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Qt for 64-bit Windows, for packaging/build_qt.sh: shared libraries built
# with Debian's MinGW-w64 (cmake/mingw-w64-x86_64.cmake), optimised for size
# (the program does little work; the zip and the build are smaller).
#
# Besides Core, Gui and Widgets: Test, and the Windows platform and style
# plugins. FreeType stays bundled though Windows draws the program's fonts:
# Qt builds the offscreen platform, on which the tests run, only with it.
# The item views, the combo box, the tab bar, the text editor and the input
# dialog stay: the Windows styles use them without asking whether they are
# there.
label=mingw
options+=(
    -shared -strip
    -xplatform win32-g++
    -no-opengl -no-direct2d
    # Qt 6.4 compiles its DirectWrite font database only with Direct2D, yet
    # the Windows platform plugin links it whenever DirectWrite 3 is on; the
    # default font engine is GDI's anyway.
    -no-feature-directwrite3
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
