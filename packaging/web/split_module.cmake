# SPDX-FileCopyrightText: 2027 The Rukatto authors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Build step: splits the linked module (the link's rukatto.wasm.orig, whose
# functions keep their names) in two with Binaryen's wasm-split: PRIMARY
# with the functions named in FUNCTIONS, one name a line, the functions the
# program's start calls; DEFERRED with the rest, which the primary calls
# through placeholders until the page hands it over.
#
#   cmake -DWASM_SPLIT=<wasm-split> -DMODULE=rukatto.wasm.orig -DFUNCTIONS=start_functions.txt
#         -DPRIMARY=rukatto.wasm -DDEFERRED=rukatto.deferred.wasm -P split_module.cmake
#
# Names in the list that the module does not have (a list older than the
# code) are counted, not listed; the functions they stood for come with the
# rest.
#
# With -DPROFILE=<merged profile> -DKEPT=<file> in place of FUNCTIONS, the
# split follows what an instrumented build of the module wrote as it ran
# (start_functions.mjs), and KEPT gets the names of the functions it keeps,
# one a line.

if(DEFINED PROFILE)
    set(by --profile=${PROFILE} --verbose)
else()
    set(by --keep-funcs=@${FUNCTIONS})
endif()
execute_process(
    COMMAND ${WASM_SPLIT} ${MODULE} ${by} -o1 ${PRIMARY} -o2 ${DEFERRED}
            --export-prefix=% --enable-mutable-globals --enable-bulk-memory --enable-sign-ext
            --enable-nontrapping-float-to-int
    RESULT_VARIABLE failed
    OUTPUT_VARIABLE said
    ERROR_VARIABLE said)
if(failed)
    message(FATAL_ERROR "wasm-split failed (${failed}):\n${said}")
endif()
if(DEFINED PROFILE)
    # Names escape their spaces (\20), so ", " parts them.
    string(REGEX MATCH "Keeping functions: [^\n]*" kept "${said}")
    if(NOT kept)
        message(FATAL_ERROR "wasm-split named no functions to keep")
    endif()
    string(REPLACE "Keeping functions: " "" kept "${kept}")
    string(REPLACE ", " "\n" kept "${kept}")
    file(WRITE ${KEPT} "${kept}\n")
    return()
endif()
string(REGEX MATCHALL "warning: function [^\n]* does not exist" gone "${said}")
list(LENGTH gone gone)
string(REGEX REPLACE "warning: function [^\n]* does not exist\n?" "" said "${said}")
if(said)
    message(WARNING "wasm-split: ${said}")
endif()
if(gone)
    file(STRINGS ${FUNCTIONS} listed)
    list(LENGTH listed listed)
    message(WARNING "${gone} of the ${listed} functions in ${FUNCTIONS} are not in the module: "
                    "scripts/start-functions writes the list anew")
endif()
