# Build step: fills one of the page's templates (index.html.in,
# manifest.webmanifest.in) with what the window's layout says, so the page
# follows the window rather than a copy of its numbers: its title is the
# window's caption (window/Titles.h), and it is never smaller than the
# widened window.
#
#   cmake -DLAYOUT=layout.json -DDESCRIPTION=<text> -DIN=<template> -DOUT=<file> -P fill_page.cmake
#
# LAYOUT is rukatto_layout_dump's output (layout_dump.cpp).

file(READ ${LAYOUT} layout)
string(JSON RUKATTO_TITLE GET "${layout}" window Caption)
string(JSON expanded GET "${layout}" window ExpandedWidth)
string(JSON allowance GET "${layout}" window FrameAllowance)
string(JSON RUKATTO_WINDOW_HEIGHT GET "${layout}" window ClientHeight)
# The window's own pixels when widened: its outer width less the frame.
math(EXPR RUKATTO_WIDENED_WIDTH "${expanded} - ${allowance}")
set(PROJECT_DESCRIPTION "${DESCRIPTION}")

# The texts go in as they are, into HTML and JSON alike.
foreach(text IN ITEMS "${RUKATTO_TITLE}" "${PROJECT_DESCRIPTION}")
    if(text MATCHES "[&<>\"\\\\]")
        message(FATAL_ERROR "\"${text}\" would need escaping in the page")
    endif()
endforeach()

configure_file(${IN} ${OUT} @ONLY)
