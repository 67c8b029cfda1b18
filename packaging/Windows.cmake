# SPDX-FileCopyrightText: 2026 The Rukatto authors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The Windows build: the .exe's icon and version record, the portable zip and
# the Windows Installer package, both from install rules by CPack, and, when
# cross-built, the tests under Wine.
# Included from the top CMakeLists.txt for Windows once the rukatto target
# exists. scripts/windows builds it with Qt for Windows.

# The icon of the .exe and its version record (file and product version,
# description), taken from project().
set(RUKATTO_ICO ${CMAKE_CURRENT_LIST_DIR}/rukatto.ico)
configure_file(${CMAKE_CURRENT_LIST_DIR}/rukatto.rc.in ${CMAKE_BINARY_DIR}/rukatto.rc @ONLY)
target_sources(rukatto PRIVATE ${CMAKE_BINARY_DIR}/rukatto.rc)
set_property(SOURCE ${CMAKE_BINARY_DIR}/rukatto.rc APPEND PROPERTY OBJECT_DEPENDS ${RUKATTO_ICO})
# No link time in the header: the same source gives the same .exe.
target_link_options(rukatto PRIVATE -Wl,--no-insert-timestamp)

# Where Qt's and the compiler's DLLs are: beside the .exe in the zip, on
# Wine's PATH in the tests.
get_filename_component(_rukatto_qt_prefix "${Qt6_DIR}/../../.." ABSOLUTE)
set(_rukatto_runtime)
foreach(dll libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    file(REAL_PATH "${path}" path)
    list(APPEND _rukatto_runtime ${path})
endforeach()

set(CPACK_PACKAGE_FILE_NAME rukatto-${PROJECT_VERSION}-windows-x64)
set(CPACK_STRIP_FILES ON)
include(${CMAKE_CURRENT_LIST_DIR}/Msi.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/Zip.cmake)

# The zip: unpacked anywhere it runs as it is. rukatto.exe, the Qt DLLs it
# needs with the platform and style plugins, the MinGW runtime, and in
# licenses/ Qt's licence, where its source comes from and the notices of
# what the DLLs hold besides Qt.
install(TARGETS rukatto RUNTIME DESTINATION .)
install(FILES ${_rukatto_qt_prefix}/bin/Qt6Core.dll ${_rukatto_qt_prefix}/bin/Qt6Gui.dll
              ${_rukatto_qt_prefix}/bin/Qt6Widgets.dll ${_rukatto_runtime}
        DESTINATION .)
install(FILES ${_rukatto_qt_prefix}/plugins/platforms/qwindows.dll DESTINATION platforms)
install(FILES ${_rukatto_qt_prefix}/plugins/styles/qwindowsvistastyle.dll DESTINATION styles)
# Debian's runtime DLLs carry symbols a user's machine never needs; CPack
# strips the .exe itself.
install(CODE "
    file(GLOB dlls \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/*.dll\")
    execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \${dlls} COMMAND_ERROR_IS_FATAL ANY)")

# licenses/: the program's licence, Qt's, and what each DLL holds, with the
# notices and the source of each; and the bill of materials of the zip and
# of the installer beside them.
include(${CMAKE_CURRENT_LIST_DIR}/Licenses.cmake)
# (By name: include(CPack) leaves CPACK_PACKAGE_FILE_NAME as its source
# package's.)
set(_rukatto_boms rukatto-${PROJECT_VERSION}-windows-x64.zip)
if(RUKATTO_MSI)
    list(APPEND _rukatto_boms rukatto-${PROJECT_VERSION}-windows-x64.msi)
endif()
rukatto_install_licenses(windows ${_rukatto_qt_prefix} DLL ${_rukatto_runtime} SPDX ${_rukatto_boms})

# The tests under Wine, when cross-built: each test program through
# wine-run, configured here with Wine's prefix, PATH and Qt's fonts, and one
# Wine server kept for the whole run by a fixture, so that ctest in this
# folder works on its own.
if(CMAKE_CROSSCOMPILING AND BUILD_TESTING)
    set(RUKATTO_WINE "" CACHE FILEPATH "Wine, which runs the tests")
    set(RUKATTO_WINEPREFIX "" CACHE PATH "The Wine prefix the tests run in")
    if(NOT RUKATTO_WINE OR NOT RUKATTO_WINEPREFIX)
        message(FATAL_ERROR "The tests of a cross build run under Wine: -DRUKATTO_WINE=<wine64> "
                            "-DRUKATTO_WINEPREFIX=<folder> (scripts/windows gives both), or -DBUILD_TESTING=OFF")
    endif()
    set(RUKATTO_WINEPATH "")
    foreach(dir ${_rukatto_qt_prefix}/bin ${_rukatto_runtime})
        if(NOT IS_DIRECTORY "${dir}")
            get_filename_component(dir "${dir}" DIRECTORY)
        endif()
        string(REPLACE "/" "\\" dir "${dir}")
        string(APPEND RUKATTO_WINEPATH "Z:${dir};")
    endforeach()
    configure_file(${CMAKE_CURRENT_LIST_DIR}/windows/wine-run.in ${CMAKE_BINARY_DIR}/wine-run
                   @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                          WORLD_READ WORLD_EXECUTE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
    add_test(NAME wine_start COMMAND ${CMAKE_BINARY_DIR}/wine-run --start)
    add_test(NAME wine_stop COMMAND ${CMAKE_BINARY_DIR}/wine-run --stop)
    set_tests_properties(wine_start PROPERTIES FIXTURES_SETUP wine)
    set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine)
    set(RUKATTO_TEST_FIXTURES wine)
    # The installer as a school's IT uses it, in a Wine prefix of its own
    # and on an X server of its own.
    if(RUKATTO_MSI)
        find_program(RUKATTO_MSIINFO msiinfo REQUIRED)
        add_test(NAME installer
            COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/windows/test_msi.sh ${RUKATTO_WINE} ${CMAKE_COMMAND}
                    ${CMAKE_CPACK_COMMAND} ${RUKATTO_MSIINFO} ${CMAKE_BINARY_DIR} ${CMAKE_CURRENT_LIST_DIR}/MsiStaged.cmake)
        set_tests_properties(installer PROPERTIES ENVIRONMENT "LC_ALL=C.UTF-8" TIMEOUT 300)
    endif()
endif()
