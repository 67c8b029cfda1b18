# SPDX-FileCopyrightText: 2027 The Rukatto authors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Tools the build runs on the build machine (the pictures' renderer, the
# window's layout dump). A cross build cannot run a program of its own, so it
# is given the tools of a native build of this project
# (-DRUKATTO_HOST_TOOLS=<that build's folder>; scripts/common.sh's
# host_tools and configure_cross do this). Included from the top
# CMakeLists.txt before the pictures.

# Emscripten's toolchain does not always say it cross-compiles.
if(CMAKE_CROSSCOMPILING OR EMSCRIPTEN)
    set(RUKATTO_CROSS_BUILD ON)
else()
    set(RUKATTO_CROSS_BUILD OFF)
endif()
set(RUKATTO_HOST_TOOLS "" CACHE PATH "The build folder of this project built for the build machine, whose tools a cross build runs")

# rukatto_host_tool(<name> [EXCLUDE_FROM_ALL] SOURCES <file>... LIBRARIES <target>...)
# The executable target <name>, for COMMAND and DEPENDS of the build's
# steps: built from SOURCES with LIBRARIES here, or in a cross build the
# one of that name in RUKATTO_HOST_TOOLS.
function(rukatto_host_tool name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "EXCLUDE_FROM_ALL" "" "SOURCES;LIBRARIES")
    if(NOT RUKATTO_CROSS_BUILD)
        set(exclude)
        if(arg_EXCLUDE_FROM_ALL)
            set(exclude EXCLUDE_FROM_ALL)
        endif()
        add_executable(${name} ${exclude} ${arg_SOURCES})
        target_link_libraries(${name} PRIVATE ${arg_LIBRARIES})
        return()
    endif()
    set(tool ${RUKATTO_HOST_TOOLS}/${name})
    if(NOT EXISTS "${tool}")
        message(FATAL_ERROR "A cross build runs ${name} built for the build machine, which RUKATTO_HOST_TOOLS "
                            "(\"${RUKATTO_HOST_TOOLS}\") does not hold: -DRUKATTO_HOST_TOOLS=<build folder of "
                            "this project for the host, with ${name} built>")
    endif()
    add_executable(${name} IMPORTED GLOBAL)
    set_target_properties(${name} PROPERTIES IMPORTED_LOCATION ${tool})
endfunction()
