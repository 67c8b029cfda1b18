# SPDX-FileCopyrightText: 2026 The Rukatto authors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The browser build: the page around the program, its icons, the cut-down
# Japanese font, and the zip a static web server serves. Included from the
# top CMakeLists.txt once the rukatto target exists, for Emscripten only.
# scripts/web builds it with Qt for WebAssembly.

set(web ${CMAKE_CURRENT_LIST_DIR}/web)
set(site ${CMAKE_BINARY_DIR}/site)

# Size over speed: the program does little work, and every byte crosses the
# network before the window shows. No Node.js code in the loader, nor its
# own UTF-8 decoder beside the browser's TextDecoder, which every browser
# the page starts in has. Errors reach the handlers' catch, so exceptions
# are caught (compiled so too, at the top).
target_link_options(rukatto PRIVATE -Oz "SHELL:-s ENVIRONMENT=web" -sTEXTDECODER=2)
# The module's memory. Qt asks for 50 MB at the start and lets it grow to
# Emscripten's 2 GB; an iPad's Safari may refuse to reserve that much
# ("RangeError: Out of memory"). The most the program took in the browser
# test, in every engine and at a pixel ratio of 2, is 16.7 MiB (started at
# 8 MB and grown): it starts with a little more than that and may grow to
# four times it, room for a larger screen scale or window.
set(RUKATTO_WASM_INITIAL_MEMORY 24MB CACHE STRING "The browser build's memory at the start")
set(RUKATTO_WASM_MAXIMUM_MEMORY 64MB CACHE STRING "The most the browser build's memory may grow to")
# After Qt's own link options, which turn catching off for a Qt built
# without exceptions and set the memory: the last setting counts. No code
# made from text at run time (embind's calls are otherwise compiled with
# new Function), so the page runs under a policy that forbids eval.
target_link_libraries(rukatto PRIVATE -sDISABLE_EXCEPTION_CATCHING=0
    -sINITIAL_MEMORY=${RUKATTO_WASM_INITIAL_MEMORY} -sMAXIMUM_MEMORY=${RUKATTO_WASM_MAXIMUM_MEMORY}
    -sDYNAMIC_EXECUTION=0)
# The module in two (Binaryen's wasm-split), so that the window waits for
# the code its start calls alone, about half: rukatto.wasm holds the
# functions named in start_functions.txt, rukatto.deferred.wasm the rest
# and the largest tables only the rest reads (deferred_tables.txt),
# which the page fetches once the module has come and hands to the
# runtime's loadSplitModule at the first call into it. The link leaves the
# whole module, with its functions' names, as rukatto.wasm.orig (and
# rukatto.wasm instrumented to write which functions ran, the module of
# RUKATTO_WASM_START_PROFILE's build). A function missing from the list
# still runs, later: scripts/start-functions writes the list anew from
# what the start calls in the three browsers.
target_link_libraries(rukatto PRIVATE -sSPLIT_MODULE=1 --profiling-funcs -Wno-experimental)
option(RUKATTO_WASM_START_PROFILE
       "Serve the module whole, instrumented to write which functions ran (scripts/start-functions)" OFF)
set(RUKATTO_WASM_START_FUNCTIONS ${web}/start_functions.txt)
find_program(RUKATTO_WASM_SPLIT wasm-split REQUIRED)
# Six of Qt's resources are left out of the link, 900 KB gzipped of the
# download: the three fonts Qt's browser platform brings for programs that
# bring none (this one draws only with its own, below), Widgets' bitmaps
# of the standard icons, of which this program shows only the message
# boxes', drawn in components/BoxIcons_web.cpp instead, the macOS style's
# bitmaps, the Qt logo of the box about Qt, the colour profile of Gui's PDF
# writer, which the program never uses, and the shaders of Gui's RHI
# compositor, which Qt for the browser is built without
# (packaging/web/patches/).
foreach(_rukatto_unused Qt6::QWasmIntegrationPlugin_resources_1 Qt6::Widgets_resources_1
                        Qt6::Widgets_resources_2 Qt6::Widgets_resources_3 Qt6::Gui_resources_1
                        Qt6::Gui_resources_2)
    get_target_property(_rukatto_objects ${_rukatto_unused} IMPORTED_OBJECTS_RELEASE)
    if(NOT _rukatto_objects MATCHES "qrc_(wasmfonts|qstyle|qstyle1|qmessagebox|qpdf|gui_shaders)[.]cpp")
        message(FATAL_ERROR "${_rukatto_unused} is not the resource it was: ${_rukatto_objects}")
    endif()
    set_property(TARGET ${_rukatto_unused} PROPERTY IMPORTED_OBJECTS_RELEASE "")
endforeach()
target_sources(rukatto PRIVATE ${web}/left_out_resources.cpp)
# What Qt does for its browser programs: the runtime methods Qt's
# JavaScript calls. The qtloader.js it puts beside the program is not the
# site's: the page's own page.js loads the program, without eval.
qt_finalize_target(rukatto)

# The window's font: IPA P Gothic cut to the characters of the program's
# texts at each build, under a name of its own (the font's licence asks for
# one), compiled in as :/fonts/RukattoGothic.ttf. RUKATTO_FONT_CUT OFF puts
# the whole font there instead. Debian's Python, which has fontTools
# (python3-fonttools), cuts it.
set(RUKATTO_FONT /usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf CACHE FILEPATH "The font of the browser build")
set(_rukatto_font_out ${CMAKE_BINARY_DIR}/fonts/RukattoGothic.ttf)
file(GLOB _rukatto_texts CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/window/*.cpp ${PROJECT_SOURCE_DIR}/window/*.h
     ${PROJECT_SOURCE_DIR}/signal/*.cpp ${PROJECT_SOURCE_DIR}/signal/*.h
     ${PROJECT_SOURCE_DIR}/components/*.cpp ${PROJECT_SOURCE_DIR}/components/*.h)
if(RUKATTO_FONT_CUT)
    add_custom_command(OUTPUT ${_rukatto_font_out}
        COMMAND /usr/bin/python3 ${web}/font_subset.py ${RUKATTO_FONT} "Rukatto Gothic"
                ${_rukatto_font_out} ${_rukatto_texts}
        DEPENDS ${web}/font_subset.py ${RUKATTO_FONT} ${_rukatto_texts}
        COMMENT "Cutting the font down to the program's texts"
        VERBATIM)
else()
    configure_file(${RUKATTO_FONT} ${_rukatto_font_out} COPYONLY)
endif()
qt_add_resources(rukatto_window webfont PREFIX /fonts BASE ${CMAKE_BINARY_DIR}/fonts
                 OPTIONS ${RUKATTO_RCC_OPTIONS} FILES ${_rukatto_font_out})
# The same font with every character of JIS X 0208 besides, beside the page,
# "Rukatto Gothic JIS0208": fetched only when a box shows a text the
# program's font cannot draw, such as the name of the page's folder
# (window/PageFont_web.cpp).
add_custom_command(OUTPUT ${site}/RukattoGothicJIS0208.ttf
    COMMAND /usr/bin/python3 ${web}/font_subset.py --jis-x-0208 ${RUKATTO_FONT} "Rukatto Gothic JIS0208"
            ${site}/RukattoGothicJIS0208.ttf ${_rukatto_texts}
    DEPENDS ${web}/font_subset.py ${RUKATTO_FONT} ${_rukatto_texts}
    COMMENT "Cutting the font with all of JIS X 0208"
    VERBATIM)

# The window's layout and the settings' defaults as JSON, the window's
# facts, from a tool built for the host that makes the window as the
# program does (rukatto_layout_dump, the top CMakeLists.txt): the page takes
# the window's caption and least size from it, and which of the crossing's
# scales the program draws from at a pixel ratio, and the browser test
# reads it. The same tool draws the window's first look, which the page
# shows until the program has drawn.
set(RUKATTO_WINDOW_FACTS_JSON ${CMAKE_BINARY_DIR}/window-facts.json)
list(JOIN RUKATTO_PICTURE_SCALES "," _rukatto_scale_list)
add_custom_command(OUTPUT ${RUKATTO_WINDOW_FACTS_JSON} ${CMAKE_BINARY_DIR}/first-look.png
    COMMAND rukatto_layout_dump --picture ${CMAKE_BINARY_DIR}/first-look.png --picture-scales ${_rukatto_scale_list}
            > ${RUKATTO_WINDOW_FACTS_JSON}
    DEPENDS rukatto_layout_dump
    COMMENT "The window's layout, the settings' defaults and the window's first look"
    VERBATIM)
# The first look goes into the page itself, as a data: address, since on a
# slow link a request of its own would come a round trip too late: cut to
# 256 colours without dithering (pngquant; the window's flat colours and
# text stay as they are), packed by zopflipng, about 6 KB.
find_program(RUKATTO_PNGQUANT pngquant REQUIRED)
find_program(RUKATTO_ZOPFLIPNG zopflipng REQUIRED)
find_program(RUKATTO_BASE64 base64 REQUIRED)
set(_rukatto_look ${CMAKE_BINARY_DIR}/first-look)
add_custom_command(OUTPUT ${_rukatto_look}.b64
    COMMAND ${RUKATTO_PNGQUANT} --speed 1 --strip --nofs --force --output ${_rukatto_look}-256.png 256
            ${_rukatto_look}.png
    COMMAND ${RUKATTO_ZOPFLIPNG} -y -m ${_rukatto_look}-256.png ${_rukatto_look}-small.png > /dev/null
    COMMAND ${RUKATTO_BASE64} -w0 ${_rukatto_look}-small.png > ${_rukatto_look}.b64
    DEPENDS ${_rukatto_look}.png
    COMMENT "The window's first look, small, for the page"
    VERBATIM)

# The crossing picture, one PNG per screen scale beside the page
# (crossing-<percent>.png), not in the program: the page fetches the one of
# its screen's scale while the program downloads, and the program asks for
# another on a zoom (components/PictureFiles_web.cpp). A first visit at 1x
# downloads 13 KB of the 190 KB of all six.
rukatto_render(OUTPUTS _rukatto_crossing_pngs SVG ${PROJECT_SOURCE_DIR}/assets/crossing.svg
               COMMENT "Rendering the crossing picture's PNGs" FILES ${site}/crossing-<n>.png
               SCALES ${RUKATTO_PICTURE_SCALES})
set(_rukatto_crossing_names)
foreach(n IN LISTS RUKATTO_PICTURE_SCALES)
    list(APPEND _rukatto_crossing_names crossing-${n}.png)
endforeach()
list(JOIN _rukatto_crossing_names "," _rukatto_crossing_list)

# The program as the site serves it, in program/: rukatto.js, and the
# module split in two by the list of the start's functions, or whole and
# instrumented in a build that gathers that list.
set(_rukatto_program ${CMAKE_BINARY_DIR}/program)
set(_rukatto_linked $<TARGET_FILE_DIR:rukatto>)
# The link writes its map, where each table sits, for the split's second step.
set(_rukatto_map ${CMAKE_BINARY_DIR}/rukatto.map)
set_property(TARGET rukatto PROPERTY RULE_LAUNCH_LINK "${web}/link_map.sh ${_rukatto_map}")
if(RUKATTO_WASM_START_PROFILE)
    set(_rukatto_program_files rukatto.wasm)
    add_custom_command(OUTPUT ${_rukatto_program}/rukatto.js ${_rukatto_program}/rukatto.wasm
        COMMAND ${CMAKE_COMMAND} -E copy ${_rukatto_linked}/rukatto.js ${_rukatto_linked}/rukatto.wasm
                ${_rukatto_program}/
        DEPENDS rukatto
        COMMENT "The module whole, instrumented to write which functions ran"
        VERBATIM)
else()
    set(_rukatto_program_files rukatto.wasm rukatto.deferred.wasm)
    add_custom_command(OUTPUT ${_rukatto_program}/rukatto.js ${_rukatto_program}/rukatto.wasm
                              ${_rukatto_program}/rukatto.deferred.wasm
        COMMAND ${CMAKE_COMMAND} -E copy ${_rukatto_linked}/rukatto.js ${_rukatto_program}/
        COMMAND ${CMAKE_COMMAND} -DWASM_SPLIT=${RUKATTO_WASM_SPLIT} -DMODULE=${_rukatto_linked}/rukatto.wasm.orig
                -DFUNCTIONS=${RUKATTO_WASM_START_FUNCTIONS} -DPRIMARY=${_rukatto_program}/rukatto.wasm
                -DDEFERRED=${_rukatto_program}/rukatto.deferred.wasm -P ${web}/split_module.cmake
        COMMAND /usr/bin/python3 ${web}/defer_tables.py ${_rukatto_map} ${web}/deferred_tables.txt
                ${_rukatto_program}/rukatto.wasm ${_rukatto_program}/rukatto.deferred.wasm
        DEPENDS rukatto ${RUKATTO_WASM_START_FUNCTIONS} ${web}/split_module.cmake ${web}/wasm_split.cmake
                ${web}/defer_tables.py ${web}/deferred_tables.txt
        COMMENT "Splitting the module: the start's functions and the data they read, and the rest"
        VERBATIM)
endif()
set(_rukatto_program_outputs)
foreach(file IN ITEMS rukatto.js ${_rukatto_program_files})
    list(APPEND _rukatto_program_outputs ${_rukatto_program}/${file})
endforeach()

# The page's icons, the window icon's SVG rendered at these sizes in pixels:
# the tab's (the page names them in this order), the home screen's on an
# iPad or iPhone, and the installed app's (the manifest's). Each is
# icon-<pixels>.png beside the page.
set(_rukatto_tab_icons 32 16)
set(_rukatto_touch_icon 180)
set(_rukatto_app_icons 192 512)
set(_rukatto_icon icon-<n>.png)
set(_rukatto_icon_sizes ${_rukatto_tab_icons} ${_rukatto_touch_icon} ${_rukatto_app_icons})
list(SORT _rukatto_icon_sizes COMPARE NATURAL)
set(_rukatto_icon_names)
foreach(n IN LISTS _rukatto_icon_sizes)
    string(REPLACE "<n>" ${n} _rukatto_name ${_rukatto_icon})
    list(APPEND _rukatto_icon_names ${_rukatto_name})
endforeach()
list(JOIN _rukatto_tab_icons "," _rukatto_tab_icon_list)
list(JOIN _rukatto_app_icons "," _rukatto_app_icon_list)

# The page and its manifest. The page names its icons, the program's files
# and the crossing's PNGs; the manifest names the app's icons.
set(_rukatto_fill_page ${CMAKE_COMMAND} -DFACTS=${RUKATTO_WINDOW_FACTS_JSON} -DDESCRIPTION=${PROJECT_DESCRIPTION}
    -DICON=${_rukatto_icon} -DTAB_ICONS=${_rukatto_tab_icon_list} -DTOUCH_ICON=${_rukatto_touch_icon}
    -DAPP_ICONS=${_rukatto_app_icon_list})
# The page's files' sizes and hashes come last, once all are built
# (site_files.py, with the service worker).
list(JOIN _rukatto_program_files "," _rukatto_fetched_list)
set(_rukatto_page ${CMAKE_BINARY_DIR}/index.html)
add_custom_command(OUTPUT ${_rukatto_page}
    COMMAND ${_rukatto_fill_page} -DPICTURE=${_rukatto_look}.b64 -DFETCHED=${_rukatto_fetched_list}
            -DPICTURES=${_rukatto_crossing_list}
            -DIN=${web}/index.html.in -DOUT=${_rukatto_page} -P ${web}/fill_page.cmake
    DEPENDS ${web}/fill_page.cmake ${RUKATTO_WINDOW_FACTS_JSON} ${_rukatto_look}.b64 ${web}/index.html.in
    COMMENT "The page, with the window's caption, size and first look"
    VERBATIM)
add_custom_command(OUTPUT ${site}/manifest.webmanifest
    COMMAND ${_rukatto_fill_page} -DIN=${web}/manifest.webmanifest.in -DOUT=${site}/manifest.webmanifest
            -P ${web}/fill_page.cmake
    DEPENDS ${web}/fill_page.cmake ${RUKATTO_WINDOW_FACTS_JSON} ${web}/manifest.webmanifest.in
    COMMENT "The page's manifest, with the window's caption"
    VERBATIM)
# The page's script, modules by job in page/, joined into the one classic
# script the page loads (join_page.py): a module the page loaded as a
# module would cost a first visit a round trip for each of its imports.
file(GLOB _rukatto_page_modules CONFIGURE_DEPENDS ${web}/page/*.mjs)
add_custom_command(OUTPUT ${site}/page.js
    COMMAND /usr/bin/python3 ${web}/join_page.py ${web}/page/main.mjs ${site}/page.js
    DEPENDS ${web}/join_page.py ${_rukatto_page_modules}
    COMMENT "Joining the page's script"
    VERBATIM)
# The mirror's script, a classic script of its own, so too without its
# comment lines.
add_custom_command(OUTPUT ${site}/mirror.js
    COMMAND /usr/bin/python3 ${web}/join_page.py ${web}/mirror.js ${site}/mirror.js
    DEPENDS ${web}/join_page.py ${web}/mirror.js
    COMMENT "Writing out the mirror's script"
    VERBATIM)
rukatto_render(OUTPUTS _rukatto_web_icons SVG ${PROJECT_SOURCE_DIR}/assets/icon.svg COMMENT "Rendering the page's icons"
               FILES ${site}/${_rukatto_icon} SIZES ${_rukatto_icon_sizes})

set(CPACK_PACKAGE_FILE_NAME rukatto-${PROJECT_VERSION}-web)
include(${CMAKE_CURRENT_LIST_DIR}/Zip.cmake)

# The licences, in licenses/ of the site as of the zip, with the page that
# lists them (licenses/index.html, which the page's own links to), and the
# bill of materials of the zip beside it (packaging/Licenses.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/Licenses.cmake)
get_filename_component(_rukatto_qt_prefix "${Qt6_DIR}/../../.." ABSOLUTE)
rukatto_install_licenses(web ${_rukatto_qt_prefix} SPDX rukatto-${PROJECT_VERSION}-web.zip)
set(_rukatto_licenses)
foreach(file IN LISTS RUKATTO_LICENSE_FILES)
    list(APPEND _rukatto_licenses licenses/${file})
endforeach()
install(FILES ${_rukatto_font_out} DESTINATION licenses)

# The program beside the page, then the manifest of the site's files, each
# its size and hash, which the page and the service worker take theirs from
# (site_files.py). Every scale of the crossing is kept, so that offline a
# zoom still finds its scale, and so are the licences, a few tens of KB once
# the window is there.
set(_rukatto_site_files index.html manifest.webmanifest mirror.js page.js rukatto.js ${_rukatto_program_files}
    ${_rukatto_icon_names} ${_rukatto_crossing_names} ${_rukatto_licenses})
# Kept by the worker only once the page asks for them.
set(_rukatto_site_on_demand RukattoGothicJIS0208.ttf licenses/RukattoGothic.ttf)
add_custom_command(OUTPUT ${site}/sw.js ${site}/index.html ${site}/site-files.json
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_rukatto_program_outputs} ${site}/
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${site}/licenses
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_BINARY_DIR}/licenses ${site}/licenses
    COMMAND ${CMAKE_COMMAND} -E copy ${_rukatto_font_out} ${site}/licenses/
    COMMAND /usr/bin/python3 ${web}/site_files.py ${site} ${web}/sw.js.in ${_rukatto_site_files}
            --on-demand ${_rukatto_site_on_demand} --page-from ${_rukatto_page}
    DEPENDS ${_rukatto_program_outputs} ${web}/sw.js.in ${web}/site_files.py ${_rukatto_web_icons} ${_rukatto_crossing_pngs}
            ${site}/RukattoGothicJIS0208.ttf
            ${_rukatto_page} ${site}/manifest.webmanifest ${site}/mirror.js ${site}/page.js
            ${_rukatto_font_out} ${CMAKE_BINARY_DIR}/licenses/README.txt
    COMMENT "Laying out the site with the manifest of its files and its service worker"
    VERBATIM)
# The program, the scripts, the JIS X 0208 font and the licences' texts
# brotli'd beside each at the best quality, for a server that sends a file's .br as it is (nginx's
# brotli_static, in nginx-location.conf for these files only): a fifth fewer
# bytes than gzip on the wire, and no compressing on the server. The same
# file gives the same .br. Servers without it compress with gzip. Not the
# page, its manifest and the worker: a few hundred bytes each, and the page
# is what a school may change, when a .br beside it would go stale.
find_program(RUKATTO_BROTLI brotli REQUIRED)
set(_rukatto_site_brotli mirror.js page.js rukatto.js ${_rukatto_program_files} RukattoGothicJIS0208.ttf)
# And the licences' texts, which the worker fetches with the rest: a quarter
# fewer bytes than gzip.
set(_rukatto_licence_texts ${_rukatto_licenses})
list(FILTER _rukatto_licence_texts INCLUDE REGEX "[.]txt$")
list(APPEND _rukatto_site_brotli ${_rukatto_licence_texts})
set(_rukatto_brotli_outputs)
foreach(file IN LISTS _rukatto_site_brotli)
    list(APPEND _rukatto_brotli_outputs ${site}/${file}.br)
endforeach()
foreach(file IN LISTS _rukatto_site_brotli)
    add_custom_command(OUTPUT ${site}/${file}.br
        COMMAND ${RUKATTO_BROTLI} --best --force --no-copy-stat ${file}
        WORKING_DIRECTORY ${site}
        DEPENDS ${site}/sw.js
        COMMENT "Compressing ${file} with brotli"
        VERBATIM)
endforeach()
add_custom_target(rukatto_site ALL DEPENDS ${site}/sw.js ${_rukatto_brotli_outputs})

# The zip: the site's files at its top, and the licences (installed by
# rukatto_install_licenses, above).
foreach(file IN LISTS _rukatto_site_files _rukatto_site_on_demand)
    if(NOT file MATCHES "^licenses/")
        install(FILES ${site}/${file} DESTINATION .)
    endif()
endforeach()
set(_rukatto_top_brotli ${_rukatto_brotli_outputs})
list(FILTER _rukatto_top_brotli EXCLUDE REGEX "/licenses/")
set(_rukatto_licence_brotli ${_rukatto_brotli_outputs})
list(FILTER _rukatto_licence_brotli INCLUDE REGEX "/licenses/")
install(FILES ${site}/sw.js ${site}/site-files.json ${_rukatto_top_brotli} DESTINATION .)
install(FILES ${_rukatto_licence_brotli} DESTINATION licenses)
