// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsFileAccess.h"

#include <QFile>
#include <QFileDevice>

#include <sys/stat.h>
#include <unistd.h>

namespace SettingsFileAccess {

bool isReadOnly(const QString &filePath)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(filePath).constData(), &info) == 0 && (info.st_mode & 0222) == 0;
}

bool keepAccess(const QString &filePath, QFileDevice &replacement)
{
    // The file the path leads to, through any symlink, as it is what is
    // replaced.
    struct stat old = {};
    struct stat made = {};
    const int fd = replacement.handle();
    if (fd < 0 || ::stat(QFile::encodeName(filePath).constData(), &old) != 0 || ::fstat(fd, &made) != 0)
        return false;
    // Owner and group first: a change of owner clears the set-user-ID and
    // set-group-ID bits. Only root may give a file away; anyone may give it
    // a group they are in.
    if (old.st_uid != made.st_uid || old.st_gid != made.st_gid) {
        if (::fchown(fd, old.st_uid == made.st_uid ? uid_t(-1) : old.st_uid,
                     old.st_gid == made.st_gid ? gid_t(-1) : old.st_gid)
            != 0)
            return false;
    }
    return ::fchmod(fd, old.st_mode & 07777) == 0;
}

} // namespace SettingsFileAccess
