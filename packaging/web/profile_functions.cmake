# SPDX-FileCopyrightText: 2027 The Rukatto authors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# For start_functions.mjs: the functions an instrumented build's runs called,
# by their merged profile. Binaryen's wasm-split splits the link's whole
# module (rukatto.wasm.orig, whose functions keep their names) by PROFILE as
# the build splits it by the list (split_module.cmake), into PRIMARY and
# DEFERRED, which nothing uses, and names the functions it keeps; KEPT gets
# those names, one a line.
#
#   cmake -DWASM_SPLIT=<wasm-split> -DMODULE=rukatto.wasm.orig -DPROFILE=<merged profile> -DKEPT=<file>
#         -DPRIMARY=<file> -DDEFERRED=<file> -P profile_functions.cmake

include(${CMAKE_CURRENT_LIST_DIR}/wasm_split.cmake)
wasm_split(said --profile=${PROFILE} --verbose)
# Names escape their spaces (\20), so ", " parts them.
string(REGEX MATCH "Keeping functions: [^\n]*" kept "${said}")
if(NOT kept)
    message(FATAL_ERROR "wasm-split named no functions to keep")
endif()
string(REPLACE "Keeping functions: " "" kept "${kept}")
string(REPLACE ", " "\n" kept "${kept}")
file(WRITE ${KEPT} "${kept}\n")
