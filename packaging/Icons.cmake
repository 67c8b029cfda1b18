# SPDX-FileCopyrightText: 2026 The Rukatto authors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The application icon for the hicolor theme: the SVG as it is, and PNGs of
# the usual sizes rendered from it by a small Qt tool at build time, so the
# two never drift apart. Included from Install.cmake.
#
# Also the maintainer target rukatto_update_ico, which renders
# packaging/rukatto.ico from the same SVG. The .ico is kept in the repository
# because a Windows build cannot count on running a Qt program of its own
# while it builds (the Qt DLLs are seldom on PATH there).

set(RUKATTO_ICON_SVG ${PROJECT_SOURCE_DIR}/assets/icon.svg)
set(RUKATTO_ICON_PNG_SIZES 16 32 48 64 128 256)
set(RUKATTO_ICO_SIZES 16 24 32 48 64 256)

# The tool, rukatto_render_picture, and rukatto_render() are defined in
# Pictures.cmake: the program's own pictures are rendered by them too.

if(CMAKE_CROSSCOMPILING)
    message(STATUS "Cross-compiling: the icon theme gets the SVG only, no rendered PNGs")
    set(RUKATTO_ICON_PNG_SIZES)
    return()
endif()

add_custom_target(rukatto_update_ico
    COMMAND rukatto_render_picture --ico ${RUKATTO_ICON_SVG} ${CMAKE_CURRENT_LIST_DIR}/rukatto.ico
            ${RUKATTO_ICO_SIZES}
    COMMENT "Rendering packaging/rukatto.ico from assets/icon.svg"
    VERBATIM)

set(_rukatto_icon_folder ${CMAKE_BINARY_DIR}/icons/hicolor)
rukatto_render(OUTPUTS _rukatto_png_outputs SVG ${RUKATTO_ICON_SVG} COMMENT "Rendering the application icon's PNGs"
               FILES ${_rukatto_icon_folder}/<n>x<n>/apps/${RUKATTO_APP_ID}.png SIZES ${RUKATTO_ICON_PNG_SIZES})
foreach(size IN LISTS RUKATTO_ICON_PNG_SIZES)
    install(FILES ${_rukatto_icon_folder}/${size}x${size}/apps/${RUKATTO_APP_ID}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(rukatto_icons ALL DEPENDS ${_rukatto_png_outputs})
