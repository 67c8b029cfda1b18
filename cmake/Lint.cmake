# SPDX-FileCopyrightText: 2026 The Rukatto authors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# RUKATTO_LINT makes a build folder the static analysis that scripts/lint
# runs: each source is read by clang-tidy with the nearest .clang-tidy as it
# compiles, and compiled by clazy with the checks of .clazy; a finding of
# either fails the compile. CMake's directory scope does the rest: the
# settings made here reach every target, and tests/ and fuzz/ leave out a
# few clazy checks in their own CMakeLists.txt (rukatto_lint_relax), for the
# folders below them only (tests/support is not below tests/ in the build).
# Ninja then checks again only what changed.
if(NOT RUKATTO_LINT)
    function(rukatto_lint_relax)
    endfunction()
    return()
endif()
# clazy's wrapper is clang++ with the clazy plugin loaded: the checks see
# each file as it is compiled, with its own flags.
cmake_path(GET CMAKE_CXX_COMPILER FILENAME _rukatto_compiler)
if(NOT _rukatto_compiler STREQUAL "clazy")
    message(FATAL_ERROR "RUKATTO_LINT needs -DCMAKE_CXX_COMPILER=clazy")
endif()
find_program(RUKATTO_CLANG_TIDY clang-tidy REQUIRED)

# The clazy checks: the words of .clazy ("#" starts a comment).
file(READ ${PROJECT_SOURCE_DIR}/.clazy _rukatto_text)
string(REGEX REPLACE "#[^\n]*" "" _rukatto_text "${_rukatto_text}")
string(REGEX MATCHALL "[^ \t\n]+" RUKATTO_CLAZY_CHECKS "${_rukatto_text}")

# Sets this folder's clazy checks (handed down to the folders below) to
# RUKATTO_CLAZY_CHECKS, in place of those it inherited.
function(_rukatto_lint_use_checks)
    get_directory_property(options COMPILE_OPTIONS)
    list(FILTER options EXCLUDE REGEX "^-fplugin-arg-clazy-")
    list(JOIN RUKATTO_CLAZY_CHECKS "," checks)
    list(APPEND options -fplugin-arg-clazy-${checks})
    set_directory_properties(PROPERTIES COMPILE_OPTIONS "${options}")
endfunction()

# rukatto_lint_relax(<check>...): this folder and those below it leave out
# these clazy checks.
function(rukatto_lint_relax)
    foreach(check IN LISTS ARGN)
        list(APPEND RUKATTO_CLAZY_CHECKS no-${check})
    endforeach()
    _rukatto_lint_use_checks()
    set(RUKATTO_CLAZY_CHECKS ${RUKATTO_CLAZY_CHECKS} PARENT_SCOPE)
endfunction()

_rukatto_lint_use_checks()
# Through cmake/lint-tidy, which leaves out what moc and rcc generate.
set(CMAKE_CXX_CLANG_TIDY ${PROJECT_SOURCE_DIR}/cmake/lint-tidy ${PROJECT_BINARY_DIR} ${RUKATTO_CLANG_TIDY} --quiet
    # Compiler warnings are the compile's to report: made errors here, they
    # would pass clang-tidy's header filter.
    --extra-arg=-Wno-error)
set(CMAKE_COMPILE_WARNING_AS_ERROR ON)
# clazy reports nothing in what moc writes into the build folder; it takes
# this only from its environment.
string(REGEX REPLACE "[][.+*?^$()|\\]" "\\\\\\0" _rukatto_lint_ignored "^${PROJECT_BINARY_DIR}/")
set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CLAZY_IGNORE_DIRS=${_rukatto_lint_ignored})
# moc needs no other target built first: nothing it reads is generated.
set(CMAKE_AUTOGEN_ORIGIN_DEPENDS OFF)

# Every file is checked again when a .clang-tidy or either tool changes: a
# fingerprint of them on each compile's command line. (A change of .clazy
# changes the command line itself.)
file(GLOB _rukatto_lint_configs CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/.clang-tidy ${PROJECT_SOURCE_DIR}/*/.clang-tidy ${PROJECT_SOURCE_DIR}/*/*/.clang-tidy)
set(_rukatto_fingerprint "")
foreach(config IN LISTS _rukatto_lint_configs)
    file(READ ${config} text)
    string(APPEND _rukatto_fingerprint "${config}\n${text}")
endforeach()
foreach(tool ${CMAKE_CXX_COMPILER} ${RUKATTO_CLANG_TIDY})
    execute_process(COMMAND ${tool} --version OUTPUT_VARIABLE version ERROR_QUIET)
    string(APPEND _rukatto_fingerprint "${version}")
endforeach()
string(SHA1 _rukatto_fingerprint "${_rukatto_fingerprint}")
add_compile_definitions(RUKATTO_LINT_FINGERPRINT=${_rukatto_fingerprint})
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/.clazy ${_rukatto_lint_configs})
