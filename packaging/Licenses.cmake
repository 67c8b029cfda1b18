# SPDX-FileCopyrightText: 2026 The Rukatto authors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The licences that go into a package with Qt inside, and its bill of
# materials, both written by packaging/licence_notes.py from the build's
# facts: the Qt build's record in <prefix>/licenses (packaging/build_qt.sh:
# Debian's source package and version, the patches applied, what Qt
# bundles), the Debian packages of what else the binaries hold, and the
# program's own licence.
#
#   rukatto_install_licenses(PLATFORM QT_PREFIX [DLL FILE...] SPDX PACKAGE_NAME...)
#
# Writes <build>/licenses (README.txt, third-party.txt, the licences' texts,
# the patches applied to Qt; for the browser its index.html), installed as
# licenses/, and beside the packages <PACKAGE_NAME>.spdx.json for each
# package named (scripts/common.sh lists them in SHA256SUMS). Sets
# RUKATTO_LICENSE_FILES in the caller's scope: the files of licenses/, by
# their paths under it.

# The program's licence, GPL-3.0-or-later.
set(RUKATTO_PROGRAM_LICENCE ${PROJECT_SOURCE_DIR}/LICENSES/GPL-3.0-or-later.txt)

function(rukatto_install_licenses platform qt_prefix)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "DLL;SPDX")
    set(out ${CMAKE_BINARY_DIR}/licenses)
    execute_process(COMMAND git rev-parse HEAD WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
    if(failed OR NOT commit)
        set(commit "unknown (built outside a git checkout)")
    endif()
    set(command /usr/bin/python3 ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/licence_notes.py --platform ${platform}
        --qt-prefix ${qt_prefix} --out ${out} --program-licence ${RUKATTO_PROGRAM_LICENCE}
        --version ${PROJECT_VERSION} --epoch ${RUKATTO_SOURCE_DATE_EPOCH} --commit ${commit})
    foreach(dll IN LISTS arg_DLL)
        list(APPEND command --dll ${dll})
    endforeach()
    foreach(name IN LISTS arg_SPDX)
        list(APPEND command --spdx ${name}=${CMAKE_BINARY_DIR}/${name}.spdx.json)
    endforeach()
    execute_process(COMMAND ${command} COMMAND_ERROR_IS_FATAL ANY)
    # Written anew when what they are made from changes.
    file(GLOB_RECURSE inputs ${qt_prefix}/licenses/*)
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/licence_notes.py ${RUKATTO_PROGRAM_LICENCE} ${inputs})

    file(GLOB_RECURSE files RELATIVE ${out} ${out}/*)
    list(SORT files)
    foreach(file IN LISTS files)
        get_filename_component(dir "${file}" DIRECTORY)
        install(FILES ${out}/${file} DESTINATION licenses/${dir})
    endforeach()
    set(RUKATTO_LICENSE_FILES ${files} PARENT_SCOPE)
endfunction()
