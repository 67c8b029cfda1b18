# Install rules, desktop integration and the Windows version resource.
# Included from the top CMakeLists.txt once the rukatto target exists and
# include(CTest) has decided on BUILD_TESTING.

# The application id, RUKATTO_APP_ID, is set beside project().

include(GNUInstallDirs)

install(TARGETS rukatto
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    BUNDLE DESTINATION .)

if(WIN32)
    # The icon of the .exe and its version record (file and product version,
    # description), taken from project().
    set(RUKATTO_ICO ${CMAKE_CURRENT_LIST_DIR}/rukatto.ico)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/rukatto.rc.in ${CMAKE_BINARY_DIR}/rukatto.rc @ONLY)
    target_sources(rukatto PRIVATE ${CMAKE_BINARY_DIR}/rukatto.rc)
    set_property(SOURCE ${CMAKE_BINARY_DIR}/rukatto.rc APPEND PROPERTY OBJECT_DEPENDS ${RUKATTO_ICO})
endif()

if(UNIX AND NOT APPLE)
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

    if(BUILD_TESTING)
        list(JOIN RUKATTO_ICON_PNG_SIZES " " png_sizes)
        add_test(NAME install
            COMMAND bash ${PROJECT_SOURCE_DIR}/packaging/test_install.sh
                    ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR} $<CONFIG>
                    ${RUKATTO_APP_ID} ${PROJECT_VERSION}
                    ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_DATADIR} "${png_sizes}")
        set_tests_properties(install PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QPA_OFFSCREEN_NO_GLX=1;LC_ALL=C.UTF-8"
            TIMEOUT 180)
    endif()
endif()
