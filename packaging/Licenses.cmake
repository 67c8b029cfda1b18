# SPDX-FileCopyrightText: 2026 The Rukatto authors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The licences that go into a zip with Qt inside: Qt's own (LGPL-3.0 and the
# GPL-3.0 it adds to), a README.txt saying where Qt's source comes from, and
# third-party.txt with the notices of what Qt bundles, then those given.
#
#   rukatto_install_licenses(QT_PREFIX README_TEMPLATE [NOTICE_NAME NOTICE_FILE]...)
#
# Installed into licenses/. The Qt builds keep their licences in
# <prefix>/licenses (packaging/build_qt.sh), with the description of the
# Debian source package they were built from. The README template gets
# @QT_VERSION_DEBIAN@ (that package's version), @QT_VERSION_UPSTREAM@ and
# @QT_BUNDLED@ (the libraries Qt bundles, named by their licence files).
function(rukatto_install_licenses qt_prefix readme_template)
    set(out ${CMAKE_BINARY_DIR}/licenses)
    file(GLOB dsc ${qt_prefix}/licenses/qt6-base_*.dsc)
    list(LENGTH dsc found)
    if(NOT found EQUAL 1)
        message(FATAL_ERROR "${qt_prefix}/licenses holds no one Debian source description of Qt: ${dsc}")
    endif()
    string(REGEX REPLACE "^.*/qt6-base_(.*)[.]dsc$" "\\1" QT_VERSION_DEBIAN "${dsc}")
    set(QT_VERSION_UPSTREAM ${Qt6_VERSION})
    file(GLOB bundled RELATIVE ${qt_prefix}/licenses/3rdparty ${qt_prefix}/licenses/3rdparty/*.txt)
    list(SORT bundled)
    list(TRANSFORM bundled REPLACE "[.]txt$" "" OUTPUT_VARIABLE QT_BUNDLED)
    list(JOIN QT_BUNDLED ", " QT_BUNDLED)
    configure_file(${readme_template} ${out}/README.txt @ONLY)

    set(notices ${out}/third-party.txt)
    file(WRITE ${notices} "")
    foreach(lib IN LISTS bundled)
        file(READ ${qt_prefix}/licenses/3rdparty/${lib} text)
        string(REGEX REPLACE "\\.txt$" "" lib "${lib}")
        file(APPEND ${notices} "\n==== ${lib} (inside Qt) ====\n\n${text}")
    endforeach()
    while(ARGN)
        list(POP_FRONT ARGN name file)
        file(READ ${file} text)
        file(APPEND ${notices} "\n==== ${name} ====\n\n${text}")
    endwhile()

    install(FILES ${qt_prefix}/licenses/LGPL-3.0-only.txt ${qt_prefix}/licenses/GPL-3.0-only.txt
                  ${out}/README.txt ${notices}
            DESTINATION licenses)
endfunction()
