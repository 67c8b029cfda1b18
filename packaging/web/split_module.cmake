# Build step: splits the linked module (the link's rukatto.wasm.orig, whose
# functions keep their names) in two with Binaryen's wasm-split: PRIMARY
# with the functions named in FUNCTIONS, one name a line, the functions the
# program's start calls; DEFERRED with the rest, which the primary calls
# through placeholders until the page hands it over.
#
#   cmake -DWASM_SPLIT=<wasm-split> -DMODULE=rukatto.wasm.orig -DFUNCTIONS=start_functions.txt
#         -DPRIMARY=rukatto.wasm -DDEFERRED=rukatto.deferred.wasm -P split_module.cmake
#
# Names of the list the module no longer has are counted, not listed: the
# code changed since the list was written, and those functions now come
# with the rest.

execute_process(
    COMMAND ${WASM_SPLIT} ${MODULE} --keep-funcs=@${FUNCTIONS} -o1 ${PRIMARY} -o2 ${DEFERRED}
            --export-prefix=% --enable-mutable-globals --enable-bulk-memory --enable-sign-ext
            --enable-nontrapping-float-to-int
    RESULT_VARIABLE failed
    OUTPUT_VARIABLE said
    ERROR_VARIABLE said)
if(failed)
    message(FATAL_ERROR "wasm-split failed (${failed}):\n${said}")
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
    message(WARNING "${gone} of the ${listed} functions in ${FUNCTIONS} are no longer in the module: "
                    "scripts/start-functions writes the list anew")
endif()
