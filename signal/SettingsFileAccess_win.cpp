// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsFileAccess.h"

#include <QDir>

#include <windows.h>

namespace SettingsFileAccess {

bool isReadOnly(const QString &filePath)
{
    const DWORD attributes = GetFileAttributesW(
        reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(filePath).utf16()));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

bool keepAccess(const QString &, QFileDevice &)
{
    // Windows has no mode bits, and its one that matters here, the read-only
    // attribute, keeps a save off the file (isReadOnly). The new file takes
    // the folder's rights: rights set on the old file alone are not kept.
    return true;
}

} // namespace SettingsFileAccess
