// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QFileDevice;

// Who may do what with the settings file, as a save must keep it. One file
// per platform (SettingsFileAccess_posix.cpp, SettingsFileAccess_win.cpp).
namespace SettingsFileAccess {

// Whether the file is marked read-only for everyone: no write permission at
// all in its mode, or Windows' read-only attribute. A save leaves such a file
// alone even where the user could write it all the same (root), as Windows
// refuses a read-only file to administrators too.
bool isReadOnly(const QString &filePath);

// Gives replacement, a new file open for writing that is to take the place
// of the file at filePath, that file's mode, owner and group. False when the
// system does not let this user give them all (a file owned by another
// user); the replacement must then not take the old file's place.
bool keepAccess(const QString &filePath, QFileDevice &replacement);

} // namespace SettingsFileAccess
