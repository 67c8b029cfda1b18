#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Rukatto authors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Builds the desktop program from a release's source archive
# (rukatto-<version>-source.tar.xz, scripts/common.sh's source_archive),
# unpacked in a scratch folder outside any git checkout: fails when the
# archive lacks what the build needs. The program alone, without the tests,
# to keep it short.
#
#   packaging/test_source_archive.sh ARCHIVE
set -euo pipefail
archive=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tar -xJf "$archive" -C "$work"
src=("$work"/rukatto-*-source)
[ -f "${src[0]}/CMakeLists.txt" ] || { echo "$archive holds no rukatto-<version>-source/CMakeLists.txt" >&2; exit 1; }
# No repository above the scratch folder counts, whatever git finds.
export GIT_CEILING_DIRECTORIES=$work
cmake -S "${src[0]}" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
      -DRUKATTO_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$work/build" --target rukatto >/dev/null
[ -x "$work/build/rukatto" ] || { echo "no rukatto built from $archive" >&2; exit 1; }
echo "   $(basename "$archive"): the program builds from it ($(tar -tJf "$archive" | wc -l) entries)"
