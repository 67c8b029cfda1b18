# SPDX-FileCopyrightText: 2027 The Rukatto authors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Every split of the module, whether by the list (split_module.cmake) or by
# a profile (profile_functions.cmake), runs Binaryen's wasm-split alike: on
# MODULE into PRIMARY and DEFERRED, split as the arguments after `said` say,
# with the prefix of the exports the two parts share and the features the
# module uses. What wasm-split says goes into `said`; its failure ends the
# script.
function(wasm_split said)
    execute_process(
        COMMAND ${WASM_SPLIT} ${MODULE} ${ARGN} -o1 ${PRIMARY} -o2 ${DEFERRED}
                --export-prefix=% --enable-mutable-globals --enable-bulk-memory --enable-sign-ext
                --enable-nontrapping-float-to-int
        RESULT_VARIABLE failed
        OUTPUT_VARIABLE output
        ERROR_VARIABLE output)
    if(failed)
        message(FATAL_ERROR "wasm-split failed (${failed}):\n${output}")
    endif()
    set(${said} "${output}" PARENT_SCOPE)
endfunction()
