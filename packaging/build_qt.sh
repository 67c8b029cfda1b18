#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Rukatto authors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Builds Qt for another platform from Debian's own qt6-base source package,
# once per machine, and prints the folder it is installed in. Called by
# scripts/windows and scripts/web; its log is beside the result.
#
#   packaging/build_qt.sh windows    # MinGW-w64, shared (packaging/windows/qt.sh)
#   packaging/build_qt.sh web        # Emscripten, static (packaging/web/qt.sh)
#
# The platform's qt.sh sets the configure options and says what else shapes
# the build (toolchain, compiler version). The result lives under the cache
# folder (scripts/common.sh), in a folder named after the Qt version, the
# platform and a short hash of all that, so a changed option builds a new Qt
# beside the old one and an unchanged one is reused. The host's Qt must be the
# same version: its moc, rcc and uic serve the cross build.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
source "$root/scripts/common.sh"
cross_qt_source packaging/build_qt.sh

platform=$1
jobs=${RUKATTO_JOBS:-$(nproc)}
version=$(dpkg-query -W -f='${Version}' qt6-base-dev)   # e.g. 6.4.2+dfsg-10
upstream=${version%%+*}
upstream=${upstream%%-*}

# What both platforms leave out or bundle; each platform's qt.sh adds its
# own to these. Only what the program and its tests use stays: Core, Gui,
# Widgets (and Test on Windows), without what the program never shows (most
# dialogs, the text browser, graphics view, style sheets, the convenience
# item widgets) or never reads (GIF, PDF, ODF, Markdown). Third-party
# libraries are bundled, so the result needs nothing of the build machine's.
options=(
    -release -optimize-size
    -qt-host-path /usr
    -nomake examples -nomake tests
    -no-dbus -no-icu -no-zstd -no-libjpeg -no-vulkan
    -qt-zlib -qt-pcre -qt-libpng -qt-harfbuzz -qt-freetype -qt-doubleconversion
    -no-feature-network -no-feature-sql -no-feature-printsupport
    -no-feature-concurrent -no-feature-xml -no-feature-androiddeployqt
    -no-feature-tabletevent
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

# Sets label, adds to options and cmake_options; defines qt_key_inputs
# (prints what else shapes the build) and qt_prepare (run in $dir before
# configure; may set extra_cmake_options, which do not count for the key).
# Changes to Qt's source the platform needs are its patches/*.patch (in
# name order, -p1 from qtbase), applied to a copy of the source.
source "$here/$platform/qt.sh"
patches=()
[ -d "$here/$platform/patches" ] && patches=("$here/$platform/patches"/*.patch)

# The key: the options as a set (an option's value kept with it), so that
# moving one in the lists above changes nothing, and the patches' diffs
# (from each one's first "--- "; the licence lines above it change nothing
# that is built).
option_set() {
    printf '%s\n' "$@" | awk '/^-/ { if (o != "") print o; o = $0; next } { o = o " " $0 } END { if (o != "") print o }' | LC_ALL=C sort
}
key=$( { echo "$version"; option_set "${options[@]}"; option_set "${cmake_options[@]}"; qt_key_inputs
         [ ${#patches[@]} -eq 0 ] || sed -s -n '/^--- /,$p' "${patches[@]}"; } |
       sha256sum | cut -c1-10)
dir=$rukatto_cache/qt-$upstream-$label-$key
prefix=$dir/qt
src=$rukatto_cache/src/qt6-base-$version

# Qt's licences, what it bundles (packaging/qt_components.py reads Qt's
# own records of each part and copies its licence; packaging/Licenses.cmake
# writes the notes from them), the patches applied to its source (their
# names in patches.txt, in the order applied, and the files themselves in
# patches/), and the source package's description, whose name says the
# version a package names, in the prefix, where a package takes them from.
# The patches are those of the build's key: a cached build was made with
# the same ones.
install_licenses() {
    local to=$prefix/licenses dsc=qt6-base_${version#*:}.dsc patch
    [ -f "$to/$dsc" ] && [ -f "$to/components.json" ] && [ -f "$to/patches.txt" ] && return 0
    rm -rf "$to/patches"
    mkdir -p "$to/patches"
    cp "$src/qtbase/LICENSES/LGPL-3.0-only.txt" "$src/qtbase/LICENSES/GPL-3.0-only.txt" "$to/"
    /usr/bin/python3 "$here/qt_components.py" "$src/qtbase" "$to" "${options[@]}"
    : >"$to/patches.txt"
    for patch in ${patches[@]+"${patches[@]}"}; do
        basename "$patch" >>"$to/patches.txt"
        cp "$patch" "$to/patches/"
    done
    cp "$src/$dsc" "$to/"
}

mkdir -p "$rukatto_cache"
# One build of each Qt at a time: a second caller of the same kind waits and
# then reuses the result. Different kinds may build side by side (.ci/run
# builds both in the background, niced).
exec 9>"$dir.lock"
flock 9

if [ -f "$prefix/.complete" ]; then
    install_licenses
    echo "$prefix"
    exit 0
fi

mkdir -p "$dir"
log=$dir/build.log
echo "Building Qt $version for $platform into $prefix (log: $log)" >&2

# Both kinds build from the same unpacked source: one caller unpacks it.
exec 8>"$rukatto_cache/src.lock"
flock 8
if [ ! -f "$src/qtbase/configure" ]; then
    # Debian's source packages: scripts/setup makes apt know them.
    "$root/scripts/setup" --source qt6-base="$version" >>"$log" 2>&1
    rm -rf "$src"
    mkdir -p "$src"
    (cd "$src" && apt-get source --download-only "qt6-base=$version" \
        && dpkg-source -x qt6-base_*.dsc qtbase) >>"$log" 2>&1
fi
flock -u 8

rm -rf "$dir/build" "$dir/src" "$prefix"
mkdir -p "$dir/build"
failed() { echo "Qt build failed; the end of $log:" >&2; tail -40 "$log" >&2; exit 1; }
# The shared source stays as Debian made it: a patched build builds from a
# patched copy of its own.
configure=$src/qtbase/configure
if [ ${#patches[@]} -gt 0 ]; then
    cp -a "$src/qtbase" "$dir/src"
    for patch in "${patches[@]}"; do
        echo "Applying $(basename "$patch")" >>"$log"
        patch -p1 --batch --forward -d "$dir/src" <"$patch" >>"$log" 2>&1 || failed
    done
    configure=$dir/src/configure
fi
extra_cmake_options=()
cd "$dir"
qt_prepare >>"$log" 2>&1 || failed
cd "$dir/build"
# nice: others build and test on the same cores.
nice -n 19 "$configure" -prefix "$prefix" "${options[@]}" -- -G Ninja \
    "${cmake_options[@]}" "${extra_cmake_options[@]}" >>"$log" 2>&1 || failed
nice -n 19 cmake --build . --parallel "$jobs" >>"$log" 2>&1 || failed
cmake --install . >>"$log" 2>&1 || failed
cd - >/dev/null

rm -rf "$dir/build" "$dir/src"
install_licenses
printf '%s\n' "${options[@]}" "${cmake_options[@]}" >"$prefix/.configure-options"
touch "$prefix/.complete"
echo "$prefix"
