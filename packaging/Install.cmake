# SPDX-FileCopyrightText: 2026 The Rukatto authors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Install rules and desktop integration; those of Windows and of the browser
# in their own files. Included from the top CMakeLists.txt once the rukatto
# target exists and include(CTest) has decided on BUILD_TESTING.

# The application id, RUKATTO_APP_ID, is set beside project().

include(GNUInstallDirs)

if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/Windows.cmake)
    return()
endif()
if(EMSCRIPTEN)
    include(${CMAKE_CURRENT_LIST_DIR}/Web.cmake)
    return()
endif()

install(TARGETS rukatto RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(LINUX)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/${RUKATTO_APP_ID}.desktop.in
                   ${CMAKE_BINARY_DIR}/${RUKATTO_APP_ID}.desktop @ONLY)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/${RUKATTO_APP_ID}.metainfo.xml.in
                   ${CMAKE_BINARY_DIR}/${RUKATTO_APP_ID}.metainfo.xml @ONLY)
    install(FILES ${CMAKE_BINARY_DIR}/${RUKATTO_APP_ID}.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${CMAKE_BINARY_DIR}/${RUKATTO_APP_ID}.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    install(FILES ${PROJECT_SOURCE_DIR}/assets/icon.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
            RENAME ${RUKATTO_APP_ID}.svg)
    include(${CMAKE_CURRENT_LIST_DIR}/Icons.cmake)
    # The texts of the licences of what is installed (the program, its
    # pictures and desktop entry; the AppStream file's CC0), where freedesktop
    # and Arch put them: share/doc/<package>/copyright is the distribution
    # package's own file, which its packager writes.
    install(FILES ${PROJECT_SOURCE_DIR}/LICENSES/GPL-3.0-or-later.txt
                  ${PROJECT_SOURCE_DIR}/LICENSES/CC0-1.0.txt
            DESTINATION ${CMAKE_INSTALL_DATADIR}/licenses/rukatto)

    if(BUILD_TESTING)
        list(JOIN RUKATTO_ICON_PNG_SIZES " " png_sizes)
        add_test(NAME install
            COMMAND bash ${PROJECT_SOURCE_DIR}/packaging/test_install.sh
                    ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR} $<CONFIG>
                    ${RUKATTO_APP_ID} ${PROJECT_VERSION}
                    ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_DATADIR} "${png_sizes}"
                    ${PROJECT_SOURCE_DIR})
        set_tests_properties(install PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QPA_OFFSCREEN_NO_GLX=1;LC_ALL=C.UTF-8"
            TIMEOUT 180)
    endif()
endif()
