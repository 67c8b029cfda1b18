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
