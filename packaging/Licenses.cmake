# The licences that go into a zip with Qt inside: Qt's own (LGPL-3.0 and the
# GPL-3.0 it adds to), a README.txt saying where Qt's source comes from, and
# third-party.txt with the notices of what Qt bundles, then those given.
#
#   rukatto_install_licenses(QT_PREFIX README_TEMPLATE [NOTICE_NAME NOTICE_FILE]...)
#
# Installed into licenses/. The Qt builds keep their licences in
# <prefix>/licenses (packaging/build_qt.sh).
function(rukatto_install_licenses qt_prefix readme_template)
    set(out ${CMAKE_BINARY_DIR}/licenses)
    file(READ ${qt_prefix}/licenses/.complete QT_VERSION_DEBIAN)
    string(STRIP "${QT_VERSION_DEBIAN}" QT_VERSION_DEBIAN)
    string(REGEX REPLACE "[+-].*" "" QT_VERSION_UPSTREAM "${QT_VERSION_DEBIAN}")
    configure_file(${readme_template} ${out}/README.txt @ONLY)

    set(notices ${out}/third-party.txt)
    file(WRITE ${notices} "")
    file(GLOB bundled RELATIVE ${qt_prefix}/licenses/3rdparty ${qt_prefix}/licenses/3rdparty/*.txt)
    list(SORT bundled)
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
