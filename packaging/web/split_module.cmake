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
# rest. scripts/start-functions writes the list from what the start called
# (profile_functions.cmake).

include(${CMAKE_CURRENT_LIST_DIR}/wasm_split.cmake)
wasm_split(said --keep-funcs=@${FUNCTIONS})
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
