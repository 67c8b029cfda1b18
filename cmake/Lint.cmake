# RUKATTO_LINT makes a build folder the static analysis that scripts/lint
# runs: each of our sources is read by clang-tidy with the nearest
# .clang-tidy, then compiled by clazy with the checks of .clazy, and any
# finding of either fails its compile. Ninja then checks again only what
# changed.
if(NOT RUKATTO_LINT)
    return()
endif()
# clazy's wrapper is clang++ with the clazy plugin loaded: the checks see
# each file as it is compiled, with its own flags.
cmake_path(GET CMAKE_CXX_COMPILER FILENAME _rukatto_compiler)
if(NOT _rukatto_compiler STREQUAL "clazy")
    message(FATAL_ERROR "RUKATTO_LINT needs -DCMAKE_CXX_COMPILER=clazy")
endif()
find_program(RUKATTO_CLANG_TIDY clang-tidy REQUIRED)
# clazy reports nothing in what moc writes into the build folder; it takes
# this only from its environment.
string(REGEX REPLACE "[][.+*?^$()|\\]" "\\\\\\0" _rukatto_lint_ignored "^${PROJECT_BINARY_DIR}/")

# What checks a file: the clazy checks, the words of .clazy at the top and
# then of each folder's own .clazy on the way down to the file ("no-<check>"
# takes one out), and the .clang-tidy files on that way, which clang-tidy
# finds by itself (bench/ relaxes an option in its own).
function(_rukatto_lint_settings folder checks_var files_var)
    set(checks)
    set(files)
    while(TRUE)
        if(EXISTS ${folder}/.clazy)
            file(READ ${folder}/.clazy text)
            string(REGEX REPLACE "#[^\n]*" "" text "${text}")
            string(REGEX MATCHALL "[^ \t\n]+" words "${text}")
            list(PREPEND checks ${words})
            list(APPEND files ${folder}/.clazy)
        endif()
        if(EXISTS ${folder}/.clang-tidy)
            list(APPEND files ${folder}/.clang-tidy)
        endif()
        if(folder STREQUAL PROJECT_SOURCE_DIR)
            break()
        endif()
        cmake_path(GET folder PARENT_PATH folder)
    endwhile()
    list(JOIN checks "," checks)
    set(${checks_var} ${checks} PARENT_SCOPE)
    set(${files_var} ${files} PARENT_SCOPE)
endfunction()

# Once every target exists: each of our sources gets, in each target that
# compiles it, the clazy checks of its own folder (not of the target's: the
# tests compile a file of components/ too), and is checked again when its
# .clazy or .clang-tidy files or either tool change. The first object of each
# source makes up the `lint` target, the folder's only one: a source compiled
# by several targets is checked once, and nothing is linked, nor are moc's
# and rcc's files compiled.
function(_rukatto_lint_sources dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        _rukatto_lint_sources(${subdir})
    endforeach()
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        set_property(TARGET ${target} PROPERTY EXCLUDE_FROM_ALL ON)
        get_property(sources TARGET ${target} PROPERTY SOURCES)
        get_property(source_dir TARGET ${target} PROPERTY SOURCE_DIR)
        foreach(source IN LISTS sources)
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE)
            cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${source} ours)
            cmake_path(IS_PREFIX PROJECT_BINARY_DIR ${source} generated)
            if(NOT source MATCHES "\\.cpp$" OR NOT ours OR generated)
                continue()
            endif()
            cmake_path(GET source PARENT_PATH folder)
            _rukatto_lint_settings(${folder} checks files)
            set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${files})
            set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES
                COMPILE_OPTIONS -fplugin-arg-clazy-${checks}
                OBJECT_DEPENDS "${files};${CMAKE_CXX_COMPILER};${RUKATTO_CLANG_TIDY}")
            set_target_properties(${target} PROPERTIES
                # Compiler warnings are the compile's to report: made errors
                # here, they would pass clang-tidy's header filter.
                CXX_CLANG_TIDY "${RUKATTO_CLANG_TIDY};--quiet;--extra-arg=-Wno-error"
                COMPILE_WARNING_AS_ERROR ON
                CXX_COMPILER_LAUNCHER "${CMAKE_COMMAND};-E;env;CLAZY_IGNORE_DIRS=${_rukatto_lint_ignored}"
                # moc needs no other target built first: nothing it reads is generated.
                AUTOGEN_ORIGIN_DEPENDS OFF)
            get_property(seen GLOBAL PROPERTY _RUKATTO_LINTED)
            if(NOT source IN_LIST seen)
                set_property(GLOBAL APPEND PROPERTY _RUKATTO_LINTED ${source})
                cmake_path(GET source FILENAME name)
                string(REGEX REPLACE "[][.+*?^$()|\\]" "\\\\\\0" name "${name}")
                set_property(GLOBAL APPEND PROPERTY _RUKATTO_LINT_OBJECTS
                    "$<FILTER:$<TARGET_OBJECTS:${target}>,INCLUDE,/${name}\\.o$>")
            endif()
        endforeach()
    endforeach()
endfunction()
function(_rukatto_lint)
    _rukatto_lint_sources(${PROJECT_SOURCE_DIR})
    get_property(objects GLOBAL PROPERTY _RUKATTO_LINT_OBJECTS)
    add_custom_command(OUTPUT lint.stamp COMMAND ${CMAKE_COMMAND} -E touch lint.stamp DEPENDS ${objects})
    add_custom_target(lint ALL DEPENDS lint.stamp)
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _rukatto_lint)
