# SPDX-FileCopyrightText: 2027 The Rukatto authors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The Windows Installer package beside the zip: `cpack` makes
# <CPACK_PACKAGE_FILE_NAME>.msi from the same staged files, after the zip
# (packaging/MsiStaged.cmake, from ZipStaged.cmake). Included by
# packaging/Windows.cmake before Zip.cmake, whose include(CPack) takes these
# settings into CPack's configuration.
option(RUKATTO_MSI "Make the Windows Installer package beside the zip (Debian's wixl and msitools)" ON)
if(NOT RUKATTO_MSI)
    return()
endif()

find_program(RUKATTO_WIXL wixl REQUIRED)
find_program(RUKATTO_MSIBUILD msibuild REQUIRED)

# Windows Installer compares only the first three fields of a version: a
# package that differs from the installed one only in the fourth is, to it,
# the same version, and goes beside it rather than replacing it. So the
# fourth field stays 0, and a release raises one of the first three (the
# docs/windows.md, "How versions are numbered"). The .exe's version record carries
# the same four fields.
if(NOT PROJECT_VERSION_TWEAK STREQUAL "0")
    message(FATAL_ERROR "The version ${PROJECT_VERSION} (project() in CMakeLists.txt) must end in .0 for "
                        "the Windows Installer package: Windows Installer ignores the fourth field, so "
                        "${PROJECT_VERSION} would not replace the version before it. Raise the third field "
                        "instead, or configure with -DRUKATTO_MSI=OFF for a build that ships no package.")
endif()

set(CPACK_RUKATTO_MSI_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/MsiStaged.cmake)
set(CPACK_RUKATTO_MSI_VERSION ${PROJECT_VERSION})
# The product's one fixed code: every version of the package carries it, so
# that each replaces the one before. Never change it.
set(CPACK_RUKATTO_MSI_UPGRADE_CODE 204D1139-9263-4EB5-97A9-C151683B426D)
set(CPACK_RUKATTO_MSI_WIXL ${RUKATTO_WIXL})
set(CPACK_RUKATTO_MSI_MSIBUILD ${RUKATTO_MSIBUILD})
set(CPACK_RUKATTO_MSI_ICON ${RUKATTO_ICO})
