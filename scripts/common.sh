# SPDX-FileCopyrightText: 2026 The Rukatto authors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Names the build scripts share, each spelled here once. Sourced, not run.

# Where the Qt builds for other platforms, their sources and Wine's prefix
# are kept between runs.
rukatto_cache=${XDG_CACHE_HOME:-$HOME/.cache}/rukatto
# Debian's MinGW-w64 for 64-bit Windows (named in its CMake toolchain file),
# and Wine to run what it builds.
mingw_triplet=$(sed -n 's/^set(RUKATTO_MINGW_TRIPLET \(.*\))$/\1/p' "$(dirname "${BASH_SOURCE[0]}")/../cmake/mingw-w64-x86_64.cmake")
wine=/usr/lib/wine/wine64

# stage NAME: prints the time of the stage before (if any) and starts NAME;
# stage "" ends the last one and prints the whole time.
stage() {
    if [ -n "${_stage_name:-}" ]; then
        printf '== %s: %d s\n' "$_stage_name" $((SECONDS - _stage_started))
    fi
    _stage_name=$1
    _stage_started=$SECONDS
    if [ -n "$_stage_name" ]; then
        echo "== $_stage_name"
    else
        printf '== all: %d s\n' "$SECONDS"
    fi
    return 0
}

# Emscripten as Qt's CMake files and Emscripten's own tools find it: Debian's
# Emscripten laid out as an SDK folder (packaging/web/qt.sh makes it, in the
# cache, as Qt's installed toolchain file names it), Debian's Node.js
# modules, and Debian's Python first on PATH, which Emscripten starts for
# every compiler check.
web_environment() {
    export EMSDK=$rukatto_cache/emsdk
    export NODE_PATH=/usr/share/nodejs
    export PATH=/usr/bin:$PATH
}

# desktop_build [TARGET...]: configures build/, the one desktop build folder
# of scripts/run and scripts/test, the same way for both (Release, with the
# benchmarks, which scripts/test builds and runs once: bench_smoke), so that
# the folder is the same whichever ran first and neither builds again what
# the other built; then builds TARGET (scripts/run: the program alone), or
# everything.
desktop_build() {
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DRUKATTO_BUILD_BENCHMARKS=ON >/dev/null
    local targets=()
    [ $# -eq 0 ] || targets=(--target "$@")
    cmake --build build "${targets[@]}"
}

# The rest is for the cross builds (scripts/windows, scripts/web).

# cross_qt_source NAME: stops NAME at once, before anything is installed or
# downloaded, unless this is Debian 12. The cross builds build Qt from the
# host's own qt6-base source package, and their Qt options and the page are
# written for Qt 6.4; Debian 13's 6.8 needs other options and Qt's newer
# loader.
cross_qt_source() {
    local version_id
    version_id=$(. /etc/os-release && echo "${VERSION_ID:-}")
    [ "$version_id" = 12 ] && return 0
    echo "$1: needs Debian 12: it builds Qt 6.4 from Debian 12's qt6-base source, and this is Debian ${version_id:-of no release number}, whose Qt needs other build options (scripts/run and scripts/test work here)" >&2
    exit 1
}

# host_tools TARGET...: the tools a cross build runs on this machine (it
# cannot run its own), built in build-helper, where configure_cross points
# the cross build (cmake/HostTool.cmake).
host_tools() {
    cmake -S . -B build-helper -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
          -DRUKATTO_BUILD_BENCHMARKS=OFF >/dev/null
    cmake --build build-helper --target "$@"
}

# configure_cross DIR QT_PREFIX [CMAKE_ARGS...]: a build folder for the
# platform of the Qt at QT_PREFIX, whose toolchain file loads the compiler
# Qt was built with and points CMake at that Qt, with the host's moc, rcc and
# uic; the tools the build runs are build-helper's (host_tools).
configure_cross() {
    # A folder configured with another Qt (one of its options changed since)
    # keeps that Qt's paths in its cache, and CMake cannot change toolchains
    # in place: it is made anew.
    local qt_dir
    qt_dir=$(sed -n 's/^Qt6_DIR:PATH=//p' "$1/CMakeCache.txt" 2>/dev/null || true)
    if [ -n "$qt_dir" ] && [ "${qt_dir#"$2"/}" = "$qt_dir" ]; then
        echo "   $1 was configured with another Qt ($qt_dir): made anew"
        rm -rf "$1"
    fi
    cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Release \
          -DCMAKE_TOOLCHAIN_FILE="$2/lib/cmake/Qt6/qt.toolchain.cmake" \
          -DRUKATTO_HOST_TOOLS="$PWD/build-helper" "${@:3}" >/dev/null
}

# source_archive DIR VERSION: DIR/rukatto-VERSION-source.tar.xz, the
# tree at the checked-out commit as git archive gives it (the files of
# the commit, in its order, every time the commit's), packed by xz in one
# thread with fixed options: the same commit gives the same bytes. Prints
# its name. A change not committed is not in it: that is said.
source_archive() {
    local name=rukatto-$2-source
    if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
        echo "   warning: $name.tar.xz is of the last commit, without the changes not committed" >&2
    fi
    git archive --format=tar --prefix="$name/" HEAD | xz -T1 -6 --check=crc64 -c >"$1/$name.tar.xz"
    echo "$name.tar.xz"
}

# pack_zip DIR QT_PREFIX: the platform's zip from DIR's install rules, by
# CPack, listed, and the Windows Installer package CPack makes beside it
# for Windows; the program's source beside them (source_archive), the
# check of the notes in the zip (packaging/check_notes.py) and of the bill
# of materials of each package (*.spdx.json, packaging/check_spdx.py); the
# checksums of all of them in DIR/SHA256SUMS. Prints the zip's name.
pack_zip() {
    local zip msi boms src version f
    (cd "$1" && cpack >/dev/null)
    zip=$(cd "$1" && ls rukatto-*.zip)
    msi=$(cd "$1" && ls rukatto-*.msi 2>/dev/null || true)
    boms=$(cd "$1" && ls rukatto-*.spdx.json)
    version=${zip#rukatto-}
    version=${version%%-*}
    src=$(source_archive "$1" "$version")
    unzip -l "$1/$zip" >&2
    /usr/bin/python3 packaging/check_notes.py "$1/$zip" "$2" >&2
    (cd "$1" && /usr/bin/python3 ../packaging/check_spdx.py $boms) >&2
    (cd "$1" && sha256sum "$zip" $msi "$src" $boms >SHA256SUMS)
    for f in "$zip" $msi "$src"; do
        echo "   $1/$f: $(du -k "$1/$f" | cut -f1) KiB ($(stat -c %s "$1/$f") bytes)" >&2
    done
    echo "$zip"
}

# same_zip_again DIR AGAIN QT_PREFIX [CMAKE_ARGS...]: builds and packs once
# more in AGAIN, without tests, and fails unless its packages, the source
# archive and the bills of materials (each one in DIR/SHA256SUMS) are DIR's,
# byte for byte: the same source gives the same zip, the same installer and
# the same source archive.
same_zip_again() {
    local zip version
    configure_cross "$2" "$3" -DBUILD_TESTING=OFF "${@:4}"
    cmake --build "$2"
    (cd "$2" && cpack >/dev/null)
    zip=$(cd "$2" && ls rukatto-*.zip)
    version=${zip#rukatto-}
    source_archive "$2" "${version%%-*}" >/dev/null
    (cd "$2" && sha256sum --check ../"$1"/SHA256SUMS) ||
        { echo "The second build's packages differ from the first's" >&2; return 1; }
}
