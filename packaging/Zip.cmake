# SPDX-FileCopyrightText: 2026 The Rukatto authors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The platform's zip, from its install rules, by CPack: `cpack` in the build
# folder writes <CPACK_PACKAGE_FILE_NAME>.zip, whose files lie in one folder
# of that name. Included by the platform's packaging file once it has set
# CPACK_PACKAGE_FILE_NAME and before its install rules; includes CPack.
#
# The same source gives the same zip, byte for byte. CPack's own ZIP
# generator cannot: libarchive writes each file's status-change time, which
# no one can set. So CPack stages the files and ZipStaged.cmake packs them
# with Info-ZIP: in name order, without extra fields, every time that of the
# last commit (SOURCE_DATE_EPOCH where the build defines it).
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(RUKATTO_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
    execute_process(COMMAND git log -1 --format=%ct
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE RUKATTO_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE failed ERROR_QUIET)
    if(failed OR NOT RUKATTO_SOURCE_DATE_EPOCH)
        set(RUKATTO_SOURCE_DATE_EPOCH 0)
    endif()
endif()
# The tools the install rules run take their times from it too: strip
# writes the time into every .exe and DLL it strips.
install(CODE "set(ENV{SOURCE_DATE_EPOCH} ${RUKATTO_SOURCE_DATE_EPOCH})")
set(CPACK_GENERATOR External)
set(CPACK_EXTERNAL_ENABLE_STAGING ON)
set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/ZipStaged.cmake)
set(CPACK_RUKATTO_SOURCE_DATE_EPOCH ${RUKATTO_SOURCE_DATE_EPOCH})
include(CPack)
