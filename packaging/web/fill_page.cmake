# SPDX-FileCopyrightText: 2026 The Rukatto authors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Build step: fills one of the page's templates (index.html.in,
# manifest.webmanifest.in) with what the window's layout says, so the page
# follows the window rather than a copy of its numbers: its title is the
# window's caption (window/Titles.h), and it is never smaller than the
# widened window. The page also gets the window's first look as a picture
# (PICTURE, a PNG's base64), and the names of the files its script fetches
# itself: the program's FETCHED (rukatto.wasm and, where the module is split,
# rukatto.deferred.wasm) and each of the PICTURES beside the page
# (comma-separated names: the crossing's PNGs, of which it fetches one for
# its screen's scale). Their sizes and hashes, and rukatto.js's, come later,
# once every file is built: site_files.py fills them in.
# The page takes the program's rules for the picture it fetches from the
# window's facts: the largest pixel ratio the program draws from each scale
# of the crossing, and the most pixel ratio it draws at.
# The page links its icons, the tab's (TAB_ICONS) and the home screen's
# (TOUCH_ICON), and the manifest lists the installed app's (APP_ICONS): each
# a size in pixels, the lists comma-separated, the file's name ICON with <n>
# for the size.
#
#   cmake -DFACTS=window-facts.json -DDESCRIPTION=<text> -DIN=<template> -DOUT=<file>
#         -DICON=icon-<n>.png -DTAB_ICONS=<sizes> -DTOUCH_ICON=<size> -DAPP_ICONS=<sizes>
#         [-DPICTURE=first-look.b64 -DFETCHED=<names> -DPICTURES=<names>]
#         -P fill_page.cmake
#
# FACTS is rukatto_layout_dump's output (layout_dump.cpp), the window's
# layout and the settings' defaults.

file(READ ${FACTS} facts)
string(JSON RUKATTO_TITLE GET "${facts}" window Caption)
string(JSON RUKATTO_WIDENED_WIDTH GET "${facts}" window ExpandedClientWidth)
string(JSON RUKATTO_WINDOW_WIDTH GET "${facts}" window CollapsedClientWidth)
string(JSON RUKATTO_WINDOW_HEIGHT GET "${facts}" window ClientHeight)
string(JSON RUKATTO_MOST_PIXEL_RATIO GET "${facts}" window MostPixelRatio)
# The point of the window that the program puts on the page's centre
# (PageFrame::centredOn), as the program counts it.
string(JSON RUKATTO_WINDOW_CENTRE_X GET "${facts}" window Centre x)
string(JSON RUKATTO_WINDOW_CENTRE_Y GET "${facts}" window Centre y)
set(PROJECT_DESCRIPTION "${DESCRIPTION}")

# The texts go in as they are, into HTML and JSON alike.
foreach(text IN ITEMS "${RUKATTO_TITLE}" "${PROJECT_DESCRIPTION}")
    if(text MATCHES "[&<>\"\\\\]")
        message(FATAL_ERROR "\"${text}\" would need escaping in the page")
    endif()
endforeach()

# As HTML, each a line of the page's head, and as JSON, each an entry of the
# manifest's icons.
string(REPLACE "," ";" TAB_ICONS "${TAB_ICONS}")
string(REPLACE "," ";" APP_ICONS "${APP_ICONS}")
set(links)
foreach(n IN LISTS TAB_ICONS)
    string(REPLACE "<n>" ${n} name "${ICON}")
    list(APPEND links "<link rel=\"icon\" type=\"image/png\" sizes=\"${n}x${n}\" href=\"${name}\">")
endforeach()
string(REPLACE "<n>" ${TOUCH_ICON} name "${ICON}")
list(APPEND links "<link rel=\"apple-touch-icon\" href=\"${name}\">")
list(JOIN links "\n" RUKATTO_ICON_LINKS)
set(entries)
foreach(n IN LISTS APP_ICONS)
    string(REPLACE "<n>" ${n} name "${ICON}")
    list(APPEND entries "    { \"src\": \"${name}\", \"sizes\": \"${n}x${n}\", \"type\": \"image/png\" }")
endforeach()
list(JOIN entries ",\n" RUKATTO_APP_ICONS)

if(DEFINED PICTURE)
    file(READ ${PICTURE} RUKATTO_FIRST_LOOK)
    string(STRIP "${RUKATTO_FIRST_LOOK}" RUKATTO_FIRST_LOOK)
endif()

# As JSON, for the page's script (page/files.mjs): the files it fetches
# itself by name, the program's FETCHED and then the crossing's PNGs from the
# least scale up, as the window's facts list them, each PNG with upTo, the
# largest pixel ratio the program draws from it (null for the largest).
# site_files.py adds each file's size and hash once all are built:
# {"rukatto.wasm":{},...,"crossing-100.png":{"upTo":1.0001...},...}
if(DEFINED PICTURES)
    string(REPLACE "," ";" PICTURES "${PICTURES}")
    string(REPLACE "," ";" FETCHED "${FETCHED}")
    string(JSON count LENGTH "${facts}" pictureScales)
    list(LENGTH PICTURES pictures)
    if(NOT count EQUAL pictures OR count EQUAL 0)
        message(FATAL_ERROR "The window's facts name ${count} of the crossing's scales, the page ${pictures}")
    endif()
    set(entries)
    foreach(name IN LISTS FETCHED)
        list(APPEND entries "\"${name}\":{}")
    endforeach()
    math(EXPR last "${count} - 1")
    foreach(at RANGE ${last})
        string(JSON percent GET "${facts}" pictureScales ${at} percent)
        set(name ${PICTURES})
        list(FILTER name INCLUDE REGEX "-${percent}[.]png$")
        list(LENGTH name found)
        if(NOT found EQUAL 1)
            message(FATAL_ERROR "No one picture of the scale ${percent} among ${PICTURES}")
        endif()
        string(JSON up_to ERROR_VARIABLE largest_scale GET "${facts}" pictureScales ${at} upTo)
        if(largest_scale)
            set(up_to null)
        endif()
        list(APPEND entries "\"${name}\":{\"upTo\":${up_to}}")
    endforeach()
    list(JOIN entries "," RUKATTO_PAGE_FILES)
    set(RUKATTO_PAGE_FILES "{${RUKATTO_PAGE_FILES}}")
endif()

configure_file(${IN} ${OUT} @ONLY)
