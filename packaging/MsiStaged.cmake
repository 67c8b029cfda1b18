# SPDX-FileCopyrightText: 2027 The Rukatto authors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The Windows Installer package, from the files CPack staged for the zip:
# included by CPack's packaging script (ZipStaged.cmake) after the zip, with
# the settings packaging/Msi.cmake gave CPack, or run on its own with those
# settings from the build's CPack configuration (the installer check builds
# a second package of a later version so):
#
#   cmake -DMSI_CPACK_CONFIG=<build>/CPackConfig.cmake -DMSI_STAGED=<folder>
#         -DMSI_VERSION=1.0.1.0 -DMSI_OUTPUT=<file.msi> -P MsiStaged.cmake
#
# wixl (0.101) builds the package from a source written here; what it cannot
# write is put in afterwards with msibuild: the components' conditions, the
# IniFile table, the settings file's search and removal, the Japanese names
# (code page 932), the upgrade's place in the sequence and the summary
# information. The same staged files, version and time give the same bytes:
# every id and GUID is derived from the UpgradeCode and what it names, every
# time is the last commit's.
cmake_policy(VERSION 3.25)
if(MSI_CPACK_CONFIG)
    include(${MSI_CPACK_CONFIG})
    if(NOT MSI_WORK)
        set(MSI_WORK ${MSI_OUTPUT}.work)
    endif()
else()
    set(MSI_STAGED ${CPACK_TEMPORARY_DIRECTORY})
    set(MSI_OUTPUT ${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.msi)
    set(MSI_WORK ${CPACK_TOPLEVEL_DIRECTORY}/msi)
    set(MSI_VERSION ${CPACK_RUKATTO_MSI_VERSION})
endif()
set(MSI_EPOCH ${CPACK_RUKATTO_SOURCE_DATE_EPOCH})
set(MSI_UPGRADE_CODE ${CPACK_RUKATTO_MSI_UPGRADE_CODE})
set(MSI_WIXL ${CPACK_RUKATTO_MSI_WIXL})
set(MSI_MSIBUILD ${CPACK_RUKATTO_MSI_MSIBUILD})
set(MSI_ICON ${CPACK_RUKATTO_MSI_ICON})
foreach(name MSI_STAGED MSI_OUTPUT MSI_VERSION MSI_EPOCH MSI_UPGRADE_CODE MSI_WIXL MSI_MSIBUILD MSI_ICON)
    if("${${name}}" STREQUAL "")
        message(FATAL_ERROR "MsiStaged.cmake: ${name} is not set")
    endif()
endforeach()
# Windows Installer tells versions apart by their first three fields only
# (packaging/Msi.cmake says why the fourth must be 0).
if(NOT MSI_VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)\\.0$")
    message(FATAL_ERROR "MsiStaged.cmake: the package's version ${MSI_VERSION} does not end in .0")
endif()
if(CMAKE_MATCH_1 GREATER 255 OR CMAKE_MATCH_2 GREATER 255 OR CMAKE_MATCH_3 GREATER 65535)
    message(FATAL_ERROR "MsiStaged.cmake: the package's version ${MSI_VERSION} is past 255.255.65535")
endif()

# A GUID named by the UpgradeCode and a text: the same text, the same GUID.
function(msi_guid out text)
    string(UUID guid NAMESPACE ${MSI_UPGRADE_CODE} NAME "${text}" TYPE SHA1 UPPER)
    set(${out} ${guid} PARENT_SCOPE)
endfunction()
# An MSI identifier for a staged path: letters, digits and "_", at most 72.
function(msi_id out prefix path)
    string(MAKE_C_IDENTIFIER "${path}" id)
    set(id ${prefix}${id})
    string(LENGTH "${id}" length)
    if(length GREATER 72)
        string(MD5 hash "${path}")
        set(id ${prefix}${hash})
    endif()
    set(${out} ${id} PARENT_SCOPE)
endfunction()
function(xml_escape out text)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    string(REPLACE "\"" "&quot;" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()
function(run)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${ARGN}
                    WORKING_DIRECTORY ${MSI_WORK} RESULT_VARIABLE failed
                    OUTPUT_VARIABLE out ERROR_VARIABLE out)
    # wixl warns of the attributes it ignores on stderr; only failures count.
    if(failed)
        message(FATAL_ERROR "${ARGN}:\n${out}")
    endif()
endfunction()

file(REMOVE_RECURSE ${MSI_WORK})
file(MAKE_DIRECTORY ${MSI_WORK})
# wixl takes sources by relative paths: the staged folder as "files".
file(CREATE_LINK ${MSI_STAGED} ${MSI_WORK}/files SYMBOLIC)
file(COPY_FILE ${MSI_ICON} ${MSI_WORK}/rukatto.ico)

# The staged files in name order, their times those of the zip's.
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${MSI_STAGED} ${MSI_STAGED}/*)
list(SORT files)
if(NOT "rukatto.exe" IN_LIST files)
    message(FATAL_ERROR "MsiStaged.cmake: no rukatto.exe in ${MSI_STAGED}")
endif()
set(stamped ${files})
list(TRANSFORM stamped PREPEND ${MSI_STAGED}/)
execute_process(COMMAND touch -d @${MSI_EPOCH} ${stamped} ${MSI_WORK}/rukatto.ico COMMAND_ERROR_IS_FATAL ANY)

# The files' digest names the product: paths and contents, in order.
set(listing "")
foreach(file IN LISTS files)
    file(SHA256 ${MSI_STAGED}/${file} hash)
    string(APPEND listing "${hash}  ${file}\n")
endforeach()

# The settings a school's IT gives on the command line (public properties,
# in capitals as msiexec needs them), and the keys they become in the
# settings file's [Form] section.
set(settings SEQUENCEN SequenceN SEQUENCES SequenceS TENMETSU Tenmetsu HIDEMC HideMC)

# The folders, each with its files; a component per file, its GUID named by
# its path, so that every version's component for a path is the same one.
set(folders "")
foreach(file IN LISTS files)
    get_filename_component(dir "${file}" DIRECTORY)
    list(APPEND folders "${dir}")
endforeach()
list(REMOVE_DUPLICATES folders)
list(SORT folders)
set(component_refs "")
# folder_xml(dir): the <Directory> of dir with its files and subfolders.
function(folder_xml out dir indent)
    set(xml "")
    foreach(file IN LISTS files)
        get_filename_component(parent "${file}" DIRECTORY)
        if(NOT parent STREQUAL dir)
            continue()
        endif()
        get_filename_component(name "${file}" NAME)
        if(file STREQUAL "rukatto.exe")
            set(file_id rukatto.exe)
        else()
            msi_id(file_id f_ "${file}")
        endif()
        msi_id(component_id c_ "${file}")
        msi_guid(guid "component:${file}")
        xml_escape(name_xml "${name}")
        string(APPEND xml "${indent}<Component Id=\"${component_id}\" Guid=\"${guid}\" Win64=\"yes\">\n")
        string(APPEND xml "${indent}  <File Id=\"${file_id}\" Name=\"${name_xml}\" Source=\"files/${file}\" KeyPath=\"yes\"/>\n")
        if(file STREQUAL "rukatto.exe")
            # The Start menu's entry, with the .exe's icon; its name is set
            # below, in Japanese.
            string(APPEND xml "${indent}  <Shortcut Id=\"StartMenu\" Directory=\"ProgramMenuFolder\" Name=\"Rukatto\""
                              " Target=\"[#rukatto.exe]\" WorkingDirectory=\"INSTALLDIR\" Icon=\"rukatto.ico\"/>\n")
        endif()
        string(APPEND xml "${indent}</Component>\n")
        set(component_refs "${component_refs}      <ComponentRef Id=\"${component_id}\"/>\n")
    endforeach()
    foreach(sub IN LISTS folders)
        get_filename_component(parent "${sub}" DIRECTORY)
        if(sub STREQUAL "" OR NOT parent STREQUAL dir)
            continue()
        endif()
        get_filename_component(name "${sub}" NAME)
        msi_id(dir_id d_ "${sub}")
        xml_escape(name_xml "${name}")
        string(APPEND xml "${indent}<Directory Id=\"${dir_id}\" Name=\"${name_xml}\">\n")
        folder_xml(sub_xml "${sub}" "${indent}  ")
        string(APPEND xml "${sub_xml}${indent}</Directory>\n")
    endforeach()
    set(${out} "${xml}" PARENT_SCOPE)
    set(component_refs "${component_refs}" PARENT_SCOPE)
endfunction()
folder_xml(install_xml "" "          ")

# One component per setting, installed only where its property is given:
# its key in rukatto.ini (IniFile table, below) and the value remembered in
# the registry, which AppSearch reads back at an upgrade or removal.
set(setting_xml "")
set(setting_props "")
set(setting_actions "")
set(keep_sequence 10)
set(ini_rows "")
set(conditions "")
set(properties "")
set(secure "WIX_DOWNGRADE_DETECTED;WIX_UPGRADE_DETECTED")
while(settings)
    list(POP_FRONT settings property key)
    msi_guid(guid "setting:${key}")
    string(APPEND setting_xml
        "          <Component Id=\"Setting_${key}\" Guid=\"${guid}\" Win64=\"yes\">\n"
        "            <RegistryValue Root=\"HKLM\" Key=\"Software\\Rukatto\" Name=\"${key}\" Type=\"string\""
        " Value=\"[${property}]\" KeyPath=\"yes\"/>\n"
        "          </Component>\n")
    string(APPEND component_refs "      <ComponentRef Id=\"Setting_${key}\"/>\n")
    string(APPEND setting_props
        "    <Property Id=\"${property}\">\n"
        "      <RegistrySearch Id=\"Remembered_${key}\" Root=\"HKLM\" Key=\"Software\\Rukatto\" Name=\"${key}\" Type=\"raw\"/>\n"
        "    </Property>\n"
        # AppSearch would put the remembered value over one given on the
        # command line: the given one is kept aside before it and put back
        # after it.
        "    <CustomAction Id=\"Given_${key}\" Property=\"GIVEN_${property}\" Value=\"[${property}]\"/>\n"
        "    <CustomAction Id=\"Restore_${key}\" Property=\"${property}\" Value=\"[GIVEN_${property}]\"/>\n")
    math(EXPR restore_sequence "${keep_sequence} + 50")
    string(APPEND setting_actions
        "      <Custom Action=\"Given_${key}\" Sequence=\"${keep_sequence}\">${property}</Custom>\n"
        "      <Custom Action=\"Restore_${key}\" Sequence=\"${restore_sequence}\">GIVEN_${property}</Custom>\n")
    math(EXPR keep_sequence "${keep_sequence} + 1")
    string(APPEND ini_rows "Setting_${key}\trukatto.ini\tINSTALLDIR\tForm\t${key}\t[${property}]\t0\tSetting_${key}\n")
    string(APPEND conditions "UPDATE Component SET Condition='${property}' WHERE Component='Setting_${key}'\n")
    string(APPEND secure ";${property}")
    list(APPEND properties ${property})
endwhile()

# The settings file itself, where the package made it: a component that
# goes only where a key is given and no rukatto.ini was there before (or the
# one there is the package's own, as remembered), and that removes the file
# with the package. A file put there by hand is never removed.
list(JOIN properties " OR " any_given)
msi_guid(guid "settings file")
string(APPEND setting_xml
    "          <Component Id=\"SettingsFile\" Guid=\"${guid}\" Win64=\"yes\">\n"
    "            <RegistryValue Root=\"HKLM\" Key=\"Software\\Rukatto\" Name=\"SettingsFileMade\" Type=\"string\""
    " Value=\"1\" KeyPath=\"yes\"/>\n"
    "          </Component>\n")
string(APPEND component_refs "      <ComponentRef Id=\"SettingsFile\"/>\n")
string(APPEND setting_props
    "    <Property Id=\"SETTINGSFILEMADE\">\n"
    "      <RegistrySearch Id=\"SettingsFileMade\" Root=\"HKLM\" Key=\"Software\\Rukatto\" Name=\"SettingsFileMade\" Type=\"raw\"/>\n"
    "    </Property>\n")
file(WRITE ${MSI_WORK}/DrLocator.idt
    "Signature_\tParent\tPath\tDepth\ns72\tS72\tS255\tI2\nDrLocator\tSignature_\tParent\tPath\n"
    "SettingsFileFound\t\t[ProgramFiles64Folder]Rukatto\t0\n")
string(APPEND conditions
    "UPDATE Component SET Condition='(${any_given}) AND (SETTINGSFILEMADE OR NOT SETTINGSFILEFOUND)' WHERE Component='SettingsFile'\n"
    "INSERT INTO Signature (Signature, FileName) VALUES ('SettingsFileFound', 'rukatto.ini')\n"
    "INSERT INTO AppSearch (Property, Signature_) VALUES ('SETTINGSFILEFOUND', 'SettingsFileFound')\n"
    "INSERT INTO RemoveFile (FileKey, Component_, FileName, DirProperty, InstallMode) "
    "VALUES ('SettingsFile', 'SettingsFile', 'rukatto.ini', 'INSTALLDIR', 2)\n")

set(product_name "Rukatto （るかっと）")
file(WRITE ${MSI_WORK}/rukatto.wxs "<?xml version=\"1.0\" encoding=\"utf-8\"?>
<!-- Made by packaging/MsiStaged.cmake: ASCII only, as wixl needs; the
     Japanese names are put in afterwards. -->
<Wix xmlns=\"http://schemas.microsoft.com/wix/2006/wi\">
  <Product Id=\"@PRODUCT_CODE@\" Name=\"Rukatto\" Language=\"1041\" Codepage=\"932\" Version=\"${MSI_VERSION}\"
           Manufacturer=\"The Rukatto developers\" UpgradeCode=\"${MSI_UPGRADE_CODE}\">
    <Package InstallerVersion=\"500\" Compressed=\"yes\" InstallScope=\"perMachine\"/>
    <Media Id=\"1\" Cabinet=\"rukatto.cab\" EmbedCab=\"yes\"/>
    <MajorUpgrade DowngradeErrorMessage=\"A later version of Rukatto is already installed. Remove it first to install this one.\"/>
    <Icon Id=\"rukatto.ico\" SourceFile=\"rukatto.ico\"/>
    <Property Id=\"ARPPRODUCTICON\" Value=\"rukatto.ico\"/>
    <Property Id=\"ARPNOMODIFY\" Value=\"1\"/>
    <Property Id=\"ARPNOREPAIR\" Value=\"1\"/>
${setting_props}    <InstallExecuteSequence>
${setting_actions}    </InstallExecuteSequence>
    <InstallUISequence>
${setting_actions}    </InstallUISequence>
    <Directory Id=\"TARGETDIR\" Name=\"SourceDir\">
      <Directory Id=\"ProgramFiles64Folder\">
        <Directory Id=\"INSTALLDIR\" Name=\"Rukatto\">
${install_xml}${setting_xml}        </Directory>
      </Directory>
      <Directory Id=\"ProgramMenuFolder\"/>
    </Directory>
    <Feature Id=\"Rukatto\" Level=\"1\">
${component_refs}    </Feature>
  </Product>
</Wix>
")

# The tables wixl cannot write, and the changes to those it writes, as
# msibuild takes them: IDT files and SQL.
file(WRITE ${MSI_WORK}/IniFile.idt
    "IniFile\tFileName\tDirProperty\tSection\tKey\tValue\tAction\tComponent_\n"
    "s72\tl255\tS72\tl96\tl128\tl255\ti2\ts72\n"
    "IniFile\tIniFile\n"
    "${ini_rows}")
# The upgrade: every earlier version is removed, and so is one of the same
# version with other files (a rebuild; VersionMax inclusive, as WiX's
# AllowSameVersionUpgrades, which wixl ignores), rather than going beside
# it; a later one is found and refused (LaunchCondition).
file(WRITE ${MSI_WORK}/Upgrade.idt
    "UpgradeCode\tVersionMin\tVersionMax\tLanguage\tAttributes\tRemove\tActionProperty\n"
    "s38\tS20\tS20\tS255\ti4\tS255\ts72\n"
    "Upgrade\tUpgradeCode\tVersionMin\tVersionMax\tLanguage\tAttributes\n"
    "{${MSI_UPGRADE_CODE}}\t\t${MSI_VERSION}\t\t513\t\tWIX_UPGRADE_DETECTED\n"
    "{${MSI_UPGRADE_CODE}}\t${MSI_VERSION}\t\t\t2\t\tWIX_DOWNGRADE_DETECTED\n")
# The strings from here on are stored in code page 932 (Shift-JIS), which
# holds the Japanese names; Windows Installer shows them rightly in any
# language of Windows.
file(WRITE ${MSI_WORK}/_ForceCodepage.idt "\n\n932\t_ForceCodepage\n")
# One statement a line (a list would split the properties' ";").
string(CONCAT queries
    # Only the keys given: a key's component goes only where its property is.
    "${conditions}"
    "UPDATE Property SET Value='${product_name}' WHERE Property='ProductName'\n"
    "UPDATE Shortcut SET Name='RUKATTO|${product_name}' WHERE Shortcut='StartMenu'\n"
    # The remembered values in the registry's 64-bit view, where the
    # package writes them.
    "UPDATE RegLocator SET Type=18\n"
    # The given values reach the installation's server side under any UI.
    "UPDATE Property SET Value='${secure}' WHERE Property='SecureCustomProperties'\n"
    # The old version goes first, whole, before anything of the new one is
    # installed: its removal then deletes nothing the new one wrote, and
    # the new one registers its UpgradeCode after it (wixl puts it after
    # InstallFinalize, whatever MajorUpgrade says).
    "UPDATE InstallExecuteSequence SET Sequence=1410 WHERE Action='RemoveExistingProducts'\n"
    # The actions of what wixl leaves out of the sequence, at their
    # standard places: the settings' keys, and the folders.
    "INSERT INTO InstallExecuteSequence (Action, Sequence) VALUES ('RemoveIniValues', 3100)\n"
    "INSERT INTO InstallExecuteSequence (Action, Sequence) VALUES ('RemoveFolders', 3600)\n"
    "INSERT INTO InstallExecuteSequence (Action, Sequence) VALUES ('CreateFolders', 3700)\n"
    "INSERT INTO InstallExecuteSequence (Action, Sequence) VALUES ('WriteIniValues', 5100)\n"
    "")

# The product's code names the UpgradeCode, the version, the files and the
# package's own source; the package's code the same, for another GUID.
file(READ ${MSI_WORK}/rukatto.wxs wxs)
set(tables "")
foreach(table IniFile DrLocator Upgrade)
    file(READ ${MSI_WORK}/${table}.idt text)
    string(APPEND tables "${text}")
endforeach()
string(SHA256 package_hash "${MSI_VERSION}\n${listing}\n${wxs}\n${tables}\n${queries}")
msi_guid(product_code "product:${package_hash}")
msi_guid(package_code "package:${package_hash}")
string(REPLACE "@PRODUCT_CODE@" ${product_code} wxs "${wxs}")
file(WRITE ${MSI_WORK}/rukatto.wxs "${wxs}")

set(msi ${MSI_WORK}/rukatto.msi)
run(${MSI_WIXL} -a x64 -o ${msi} rukatto.wxs)
foreach(table IniFile DrLocator Upgrade _ForceCodepage)
    run(${MSI_MSIBUILD} ${msi} -i ${table}.idt)
endforeach()
# A statement a line; ";" kept from CMake's lists on the way.
string(REPLACE ";" "<semicolon>" statements "${queries}")
string(REGEX MATCHALL "[^\n]+" statements "${statements}")
foreach(query IN LISTS statements)
    string(REPLACE "<semicolon>" ";" query "${query}")
    execute_process(COMMAND ${MSI_MSIBUILD} ${msi} -q "${query}" RESULT_VARIABLE failed ERROR_VARIABLE out)
    if(failed)
        message(FATAL_ERROR "msibuild -q \"${query}\": ${out}")
    endif()
endforeach()

# The summary information: wixl's with the package's own code, Japanese as
# its language, and the last commit's time for its times (msibuild reads
# them as UTC here).
set(ENV{SOURCE_DATE_EPOCH} ${MSI_EPOCH})
string(TIMESTAMP when "%Y/%m/%d %H:%M:%S" UTC)
file(WRITE ${MSI_WORK}/_SummaryInformation.idt
    "PropertyId\tValue\ni2\tl255\n_SummaryInformation\tPropertyId\n"
    "1\t932\n2\tInstallation Database\n3\tRukatto ${MSI_VERSION}\n4\tThe Rukatto developers\n"
    "5\tInstaller\n7\tx64;1041\n9\t{${package_code}}\n12\t${when}\n13\t${when}\n"
    "14\t500\n15\t2\n18\tmsitools\n19\t2\n")
run(${MSI_MSIBUILD} ${msi} -i _SummaryInformation.idt)

file(RENAME ${msi} ${MSI_OUTPUT})
