// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PictureFiles.h"

#include "FallbackWarning.h"

#include <QDir>
#include <QFile>

// The PNGs compiled into the program as ":/<name>/<percent>.png": all at
// hand, always.
namespace PictureFiles {

std::set<int> scales(const QString &folder)
{
    std::set<int> found;
    for (const QString &name : QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files)) {
        bool ok = false;
        // "125.png" without its last four characters gives 125; a name that isn't a positive
        // number, such as "large.png", is skipped.
        const int percent = name.chopped(4).toInt(&ok);
        if (ok && percent > 0)
            found.insert(percent);
    }
    return found;
}

std::set<int> atHand(const QString &folder)
{
    return scales(folder);
}

QByteArray png(const QString &folder, int percent)
{
    QFile file(QStringLiteral("%1/%2.png").arg(folder).arg(percent));
    if (!file.open(QIODevice::ReadOnly)) {
        // The path is part of the text, so each missing file warns once, however often it is asked
        // for.
        warnFallback(QStringLiteral("%1: not in the program (%2); the picture is drawn empty")
                         .arg(file.fileName(), file.errorString()));
        return {};
    }
    return file.readAll();
}

// Never needs to call back: atHand() equals scales(), so the scale Picture wants is at hand
// already.
void request(const QString &, int, QObject *, std::function<void()>)
{
}

} // namespace PictureFiles
