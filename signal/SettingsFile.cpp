// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SettingsFile.h"

#include "Error.h"
#include "SettingsFileAccess.h"
#include "SettingsText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace SettingsFile {

namespace {

// Writes content over the existing file in place, for a folder where no
// file can be made beside it or renamed over it. True only when the file
// then holds exactly content.
bool writeInPlace(const QString &filePath, const QByteArray &old, const QByteArray &content)
{
    QFile file(filePath);
    // ReadWrite, as WriteOnly would cut the file to nothing at once;
    // ExistingOnly, as only a file that is there may be written this way;
    // Unbuffered, so a failed write shows at once and nothing is left in a
    // buffer to be written later over what is put back.
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered))
        return false;
    const auto writeAt = [&file](qint64 offset, QByteArrayView bytes) {
        return file.seek(offset) && file.write(bytes.data(), bytes.size()) == bytes.size();
    };

    // The part beyond the old length first: on a full disk that is what
    // fails, and cutting the file back leaves the old bytes as they were.
    const qsizetype oldSize = old.size();
    if (content.size() > oldSize && !writeAt(oldSize, QByteArrayView(content).sliced(oldSize))) {
        file.resize(oldSize);
        return false;
    }
    if (writeAt(0, QByteArrayView(content).first(qMin(oldSize, content.size()))) && file.resize(content.size())) {
        // Closing can still report a write the system put off.
        file.close();
        return file.error() == QFileDevice::NoError;
    }
    // Failed over the old bytes: put them back as far as the system lets us.
    writeAt(0, old);
    file.resize(oldSize);
    return false;
}

// Replaces the extension of the name after the last of separators.
QString replaceExtension(const QString &path, QStringView separators)
{
    qsizetype nameStart = 0;
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (separators.contains(path[i])) {
            nameStart = i + 1;
            break;
        }
    }
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot >= nameStart ? path.left(dot) : path;
    return stem + QStringLiteral(".ini");
}

} // namespace

void refuseWrite(const QString &filePath)
{
    throw Error(QStringLiteral("%1 に書き込めません").arg(QDir::toNativeSeparators(filePath)));
}

QString pathForExecutable(const QString &executablePath)
{
#ifdef Q_OS_WIN
    return replaceExtension(QDir::toNativeSeparators(executablePath), u"\\:");
#else
    return replaceExtension(executablePath, u"/");
#endif
}

QString path()
{
    return pathForExecutable(QCoreApplication::applicationFilePath());
}

void load(SignalState &state, const QString &filePath)
{
    QByteArray data;
    bool whole = true;
    // Anything but a plain file (a folder, a pipe) would at best read as
    // nothing, at worst block start-up.
    if (QFileInfo(filePath).isFile()) {
        QFile file(filePath);
        if (file.open(QIODevice::ReadOnly)) {
            // Never more than MaximumSize: a file of gigabytes would not fit
            // in memory, and the settings are in its first lines if at all.
            data = file.read(MaximumSize + 1);
            if (data.size() > MaximumSize) {
                data.truncate(MaximumSize);
                whole = false;
            }
        }
    }
    if (whole)
        SettingsText::read(state, data);
    else
        SettingsText::readBeginning(state, data);
}

void save(const SignalState &state, const QString &filePath)
{
    const QFileInfo info(filePath);
    QByteArray old;
    if (info.exists()) {
        // A file marked read-only is refused to every user, root included.
        if (!info.isFile() || !info.isWritable() || SettingsFileAccess::isReadOnly(filePath))
            refuseWrite(filePath);
        // Content that cannot be read must not be replaced by a file that
        // lacks it, nor can content too large to hold be kept.
        if (info.size() > MaximumSize)
            refuseWrite(filePath);
        QFile file(filePath);
        if (!file.open(QIODevice::ReadOnly))
            refuseWrite(filePath);
        // Bounded even when the file grew since it was looked at.
        old = file.read(MaximumSize + 1);
        if (file.error() != QFileDevice::NoError || old.size() > MaximumSize)
            refuseWrite(filePath);
    }

    const QByteArray content = SettingsText::updatedContent(old, state);

    // Every key in one replacement: the file is wholly old or wholly
    // new, never half written. QSaveFile writes through a symlink and
    // removes its temporary file when it fails; the new file gets the old
    // one's mode, owner and group here, as QSaveFile's own copy of the
    // permissions gives root write permission on any file.
    QSaveFile file(filePath);
    if (file.open(QIODevice::WriteOnly)) {
        if (info.exists() && !SettingsFileAccess::keepAccess(filePath, file)) {
            // An owner this user cannot give: the file is written in place,
            // keeping owner and mode as they are.
            file.cancelWriting();
        } else {
            // The explicit flush matters: commit() does not notice a write
            // that fails while its buffer is flushed (a full disk), and would
            // rename a truncated file over the old one.
            if (file.write(content) != content.size() || !file.flush()) {
                file.cancelWriting();
                refuseWrite(filePath);
            }
            if (file.commit())
                return;
        }
    }

    // The folder lets no temporary file be made or renamed over the old
    // one (a writable file beside a system-wide install), or the new file
    // could not be given the old one's owner, yet the file itself may be
    // written. QSaveFile's direct-write fallback is no help: it covers only
    // a temporary file refused with EACCES, not EPERM (an immutable folder)
    // nor a failed rename, and then cuts the old file before the new bytes
    // are known to fit.
    if (!info.exists() || !writeInPlace(filePath, old, content))
        refuseWrite(filePath);
}

} // namespace SettingsFile
