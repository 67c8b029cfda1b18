# SPDX-FileCopyrightText: 2026 The Rukatto authors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Cross-compiling for 64-bit Windows with Debian's MinGW-w64, for Qt itself
# and for the program (scripts/windows). The -posix compilers: Qt needs
# std::thread and friends, which the win32 thread model lacks.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(RUKATTO_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER   ${RUKATTO_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${RUKATTO_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER  ${RUKATTO_MINGW_TRIPLET}-windres)

# Libraries and headers come from the MinGW sysroot and the prefixes given
# in CMAKE_PREFIX_PATH (the Windows Qt); programs run during the build from
# the host.
set(CMAKE_FIND_ROOT_PATH /usr/${RUKATTO_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
