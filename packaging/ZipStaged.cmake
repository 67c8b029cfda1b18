# SPDX-FileCopyrightText: 2026 The Rukatto authors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# CPack's external packaging script (packaging/Zip.cmake): packs the staged
# files into <CPACK_PACKAGE_FILE_NAME>.zip beside the build, reproducibly.
set(name ${CPACK_PACKAGE_FILE_NAME})
set(work ${CPACK_TOPLEVEL_DIRECTORY}/zip)
set(zip ${CPACK_PACKAGE_DIRECTORY}/${name}.zip)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})
file(RENAME ${CPACK_TEMPORARY_DIRECTORY} ${work}/${name})

file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${work} ${work}/${name}/*)
list(APPEND entries ${name})
list(SORT entries)
execute_process(COMMAND touch -h -d @${CPACK_RUKATTO_SOURCE_DATE_EPOCH} ${entries}
                WORKING_DIRECTORY ${work} COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE ${zip})
# -X: no extra fields (owner, access times); -D would drop the folders'
# own entries, which unpackers then make with the time of unpacking.
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC zip -q -X -9 ${zip} ${entries}
                WORKING_DIRECTORY ${work} COMMAND_ERROR_IS_FATAL ANY)
file(RENAME ${work}/${name} ${CPACK_TEMPORARY_DIRECTORY})

# The platform's installer from the same staged files (packaging/Msi.cmake).
if(CPACK_RUKATTO_MSI_SCRIPT)
    include(${CPACK_RUKATTO_MSI_SCRIPT})
endif()
