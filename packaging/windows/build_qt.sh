#!/usr/bin/env bash
# Builds Qt for 64-bit Windows from Debian's own qt6-base source package, with
# Debian's MinGW-w64, once per machine, and prints the folder it is installed
# in. Called by scripts/windows; its log is beside the result.
#
#   packaging/windows/build_qt.sh TOOLCHAIN_FILE
#
# The result lives under ${XDG_CACHE_HOME:-~/.cache}/rukatto/, in a folder
# named after the Qt version and a short hash of everything that shapes the
# build (the options below, the toolchain file, the compiler's version), so a
# changed option builds a new Qt beside the old one and an unchanged one is
# reused. The host's Qt must be the same version: its moc, rcc and uic serve
# the Windows build.
set -euo pipefail

toolchain_file=$(realpath "$1")
cache=${XDG_CACHE_HOME:-$HOME/.cache}/rukatto
jobs=${RUKATTO_JOBS:-$(nproc)}

version=$(dpkg-query -W -f='${Version}' qt6-base-dev)   # e.g. 6.4.2+dfsg-10
upstream=${version%%+*}
upstream=${upstream%%-*}

# Only what the program and its tests use: Core, Gui, Widgets, Test and the
# Windows platform and style plugins. Third-party libraries are bundled, so the
# DLLs need nothing beside them but the MinGW runtime. Tablet support is off
# because Debian's source leaves out wintab.h (for its licence).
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

key=$( { echo "$version"; printf '%s\n' "${options[@]}" "${cmake_options[@]}"
         cat "$toolchain_file"; x86_64-w64-mingw32-g++-posix --version | head -1; } |
       sha256sum | cut -c1-10)
dir=$cache/qt-$upstream-mingw-$key
prefix=$dir/qt

mkdir -p "$cache"
# One build at a time per machine; a second caller waits and then reuses it.
exec 9>"$cache/qt.lock"
flock 9

if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

mkdir -p "$dir"
log=$dir/build.log
echo "Building Qt $version for Windows into $prefix (log: $log)" >&2

# Makes Debian's source packages reachable: a deb-src entry for each Debian
# deb entry of this machine, in a file of our own (both the deb822 .sources
# and the one-line formats), then apt-get update. Does nothing when apt
# already knows qt6-base's source at this version.
add_deb_src() {
    apt-cache showsrc qt6-base 2>/dev/null | grep -qx "Version: $version" && return 0
    local out=/etc/apt/sources.list.d/rukatto-deb-src.sources
    {
        for f in /etc/apt/sources.list.d/*.sources; do
            [ -f "$f" ] && [ "$f" != "$out" ] || continue
            awk 'BEGIN { RS = ""; FS = "\n" }
                 /(^|\n)Types:[^\n]*deb([ \t\n]|$)/ && !/(^|\n)Types:[^\n]*deb-src/ && /(^|\n)URIs:[^\n]*debian/ &&
                 !/(^|\n)Enabled: *no/ {
                     for (i = 1; i <= NF; i++) {
                         if ($i ~ /^#/) continue
                         if ($i ~ /^Types:/) $i = "Types: deb-src"
                         print $i
                     }
                     print ""
                 }' "$f"
        done
        for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
            [ -f "$f" ] || continue
            # deb [options] URI suite components  ->  the same as deb822
            awk '$1 == "deb" && /debian/ {
                     i = 2; if ($2 ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
                     printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents:", $i, $(i+1)
                     for (j = i + 2; j <= NF; j++) printf " %s", $j
                     printf "\n\n"
                 }' "$f"
        done
    } | "${sudo[@]}" tee "$out.new" >/dev/null
    "${sudo[@]}" mv "$out.new" "$out"
    echo "Added Debian's source packages to apt: $out" >&2
    "${sudo[@]}" apt-get update -qq
}

src=$cache/src/qt6-base-$version
if [ ! -f "$src/qtbase/configure" ]; then
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    add_deb_src >>"$log" 2>&1
    rm -rf "$src"
    mkdir -p "$src"
    (cd "$src" && apt-get source --download-only "qt6-base=$version" \
        && dpkg-source -x qt6-base_*.dsc qtbase) >>"$log" 2>&1
fi

# Qt keeps the toolchain file's path in its installed qt.toolchain.cmake, so
# the prefix gets a copy of its own that outlives the clone it came from.
cp "$toolchain_file" "$dir/toolchain.cmake"

rm -rf "$dir/build" "$prefix"
mkdir -p "$dir/build"
failed() { echo "Qt build failed; the end of $log:" >&2; tail -40 "$log" >&2; exit 1; }
cd "$dir/build"
# nice: others build and test on the same cores.
nice -n 19 "$src/qtbase/configure" -prefix "$prefix" "${options[@]}" -- -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$dir/toolchain.cmake" "${cmake_options[@]}" >>"$log" 2>&1 || failed
nice -n 19 cmake --build . --parallel "$jobs" >>"$log" 2>&1 || failed
cmake --install . >>"$log" 2>&1 || failed
cd - >/dev/null

rm -rf "$dir/build"
printf '%s\n' "${options[@]}" "${cmake_options[@]}" >"$prefix/.configure-options"
touch "$prefix/.complete"
echo "$prefix"
