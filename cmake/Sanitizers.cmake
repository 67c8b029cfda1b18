# SPDX-FileCopyrightText: 2026 The Rukatto authors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# RUKATTO_SANITIZE builds everything (program, libraries, tests) with
# AddressSanitizer and UndefinedBehaviorSanitizer. scripts/test runs the whole
# test suite in such a build as well as in the normal one.

if(RUKATTO_SANITIZE)
    # Undefined behaviour aborts like an address fault does, so no report
    # can scroll past in a passing run.
    set(RUKATTO_SANITIZE_FLAGS
        -fsanitize=address,undefined
        -fno-omit-frame-pointer
        -fno-sanitize-recover=undefined)
    add_compile_options(${RUKATTO_SANITIZE_FLAGS})
    add_link_options(${RUKATTO_SANITIZE_FLAGS})
endif()
