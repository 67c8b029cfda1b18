# SPDX-FileCopyrightText: 2026 The Rukatto authors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The crossing picture and the window icon, compiled into the program. Drawn
# in SVG (assets/); the program gets them either as the SVGs, drawn by QtSvg
# as it starts, or as PNGs rendered here at build time, one for each screen
# scale Windows offers, so it needs no QtSvg. Included from the top
# CMakeLists.txt before the layers.
#
# rukatto_render_picture, a small host tool (cmake/HostTool.cmake), renders
# the PNGs and packaging/rukatto.ico.

# RUKATTO_PNG_PICTURES (declared with the other options, on where QtSvg is
# missing) chooses. Linux keeps the SVGs: measured there, the PNGs saved no
# start-up (78 M against 79 M instructions over the same run, the PNGs'
# decoding costing what QtSvg's parsing and drawing did; first frames within
# the noise) and they draw less sharply at scales between the rendered ones.

# Resources in rcc's first format, which has no file times: the same
# source then gives the same program wherever and whenever it is built.
set(RUKATTO_RCC_OPTIONS --format-version 1)

# Scales of the picture, in percent; the icon's sizes, in pixels: a 16 pixel
# and a 32 pixel icon at 100, 125, 150 and 200 %.
set(RUKATTO_PICTURE_SCALES 100 125 150 200 250 300)
set(RUKATTO_ICON_PIXMAP_SIZES 16 20 24 32 40 48 64)

# QtSvg: for the program when it draws the SVGs, else for the render tool
# alone, which a cross build does not build.
if(NOT RUKATTO_PNG_PICTURES OR NOT RUKATTO_CROSS_BUILD)
    find_package(Qt6 REQUIRED COMPONENTS Svg)
endif()
# Built natively whether or not the program takes PNGs: the cross builds
# run this build's.
if(RUKATTO_PNG_PICTURES OR NOT RUKATTO_CROSS_BUILD)
    rukatto_host_tool(rukatto_render_picture SOURCES ${CMAKE_CURRENT_LIST_DIR}/render_picture.cpp
                      LIBRARIES Qt6::Gui Qt6::Svg)
endif()

# The browser build downloads its pictures: there, zopflipng (Debian's
# zopfli) packs each PNG anew, losslessly, 8 % smaller than zlib's best.
if(EMSCRIPTEN)
    find_program(RUKATTO_ZOPFLIPNG zopflipng REQUIRED)
endif()

# rukatto_render(OUTPUTS <var> SVG <file> COMMENT <text> FILES <pattern>
#                SIZES <pixels>... | SCALES <percent>...)
# A build step that renders <file> into one PNG per size (a square of that
# many pixels) or scale (of the SVG's own size), named by <pattern> with <n>
# replaced by the number. The PNGs' paths go into <var>.
function(rukatto_render)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "OUTPUTS;SVG;COMMENT;FILES" "SIZES;SCALES")
    set(outputs)
    set(specs)
    foreach(n IN LISTS arg_SIZES arg_SCALES)
        string(REPLACE "<n>" "${n}" file "${arg_FILES}")
        get_filename_component(folder ${file} DIRECTORY)
        file(MAKE_DIRECTORY ${folder})
        list(APPEND outputs ${file})
        if(n IN_LIST arg_SCALES)
            list(APPEND specs ${n}%=${file})
        else()
            list(APPEND specs ${n}=${file})
        endif()
    endforeach()
    set(squeeze)
    if(RUKATTO_ZOPFLIPNG)
        foreach(file IN LISTS outputs)
            # Its report of each file to /dev/null; failures still fail.
            list(APPEND squeeze COMMAND sh -c "\"$0\" -y --keepchunks=pHYs \"$1\" \"$1\" >/dev/null"
                 ${RUKATTO_ZOPFLIPNG} ${file})
        endforeach()
    endif()
    add_custom_command(OUTPUT ${outputs}
        COMMAND rukatto_render_picture ${arg_SVG} ${specs}
        ${squeeze}
        DEPENDS rukatto_render_picture ${arg_SVG}
        COMMENT "${arg_COMMENT}"
        VERBATIM)
    set(${arg_OUTPUTS} ${outputs} PARENT_SCOPE)
endfunction()

# rukatto_add_pictures(<target>): compiles the pictures into <target> as the
# resources :/crossing.svg and :/icon.svg, or, with RUKATTO_PNG_PICTURES,
# :/crossing/<percent>.png (not in the browser) and :/icon/<pixels>.png.
function(rukatto_add_pictures target)
    set(assets ${PROJECT_SOURCE_DIR}/assets)
    if(NOT RUKATTO_PNG_PICTURES)
        qt_add_resources(${target} assets PREFIX / BASE ${assets} OPTIONS ${RUKATTO_RCC_OPTIONS}
                         FILES ${assets}/crossing.svg ${assets}/icon.svg)
        return()
    endif()

    set(out ${CMAKE_CURRENT_BINARY_DIR}/pictures)
    # The browser's page fetches the crossing's PNG of its scale beside it
    # instead (packaging/Web.cmake): a first visit downloads one of six.
    set(crossing_pngs)
    if(NOT EMSCRIPTEN)
        rukatto_render(OUTPUTS crossing_pngs SVG ${assets}/crossing.svg COMMENT "Rendering the crossing picture's PNGs"
                       FILES ${out}/crossing/<n>.png SCALES ${RUKATTO_PICTURE_SCALES})
    endif()
    rukatto_render(OUTPUTS icon_pngs SVG ${assets}/icon.svg COMMENT "Rendering the window icon's PNGs"
                   FILES ${out}/icon/<n>.png SIZES ${RUKATTO_ICON_PIXMAP_SIZES})
    qt_add_resources(${target} pictures PREFIX / BASE ${out} OPTIONS ${RUKATTO_RCC_OPTIONS}
                     FILES ${crossing_pngs} ${icon_pngs})
endfunction()
