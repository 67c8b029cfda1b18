// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PictureFiles.h"

#include "PictureFiles_web.h"

#include <QObject>
#include <QPointer>

#include <emscripten/bind.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

// In the browser a picture's PNGs sit beside the page, as "<name>-<percent>.png"
// (packaging/Web.cmake): the page fetches the one of the screen's scale
// while the program downloads, checks it against the build's hash and hands
// it over before the program starts. Any other, on a zoom or a move to a
// screen of another scale, the page fetches when asked, checked the same
// way, and hands it back, or says it could not (PictureFiles_web.h). The service
// worker keeps every scale, so offline one comes from its cache.

namespace PictureFiles {
namespace {

// The scales the build rendered (packaging/Pictures.cmake).
const std::set<int> s_scales{RUKATTO_PICTURE_SCALES};

// File name beside the page -> its bytes.
std::map<QString, QByteArray> s_pngs;
// File name -> who waits for it; a name is here while it is being fetched.
std::map<QString, std::vector<std::pair<QPointer<QObject>, std::function<void()>>>> s_waiting;

// ":/crossing", 125 -> "crossing-125.png"
QString fileName(const QString &folder, int percent)
{
    const QString name = folder.startsWith(QLatin1String(":/")) ? folder.mid(2) : folder;
    return QStringLiteral("%1-%2.png").arg(name).arg(percent);
}

// What the page handed over as the program started, taken once.
void takeHanded(const QString &folder)
{
    for (const int percent : s_scales) {
        const QString name = fileName(folder, percent);
        if (s_pngs.contains(name))
            continue;
        char *bytes = nullptr;
        const int length = rukatto_picture_take(name.toUtf8().constData(), &bytes);
        if (length >= 0)
            s_pngs.emplace(name, handedOver(bytes, length));
    }
}

} // namespace

void FromPage::arrived(const std::string &name, const std::string &bytes)
{
    const QString file = QString::fromStdString(name);
    s_pngs.insert_or_assign(file, QByteArray(bytes.data(), qsizetype(bytes.size())));
    const auto waiting = s_waiting.find(file);
    if (waiting == s_waiting.end())
        return;
    const auto waiters = std::move(waiting->second);
    s_waiting.erase(waiting);
    for (const auto &[context, then] : waiters) {
        if (context)
            then();
    }
}

// Asked again at the next change of scale.
void FromPage::missing(const std::string &name)
{
    s_waiting.erase(QString::fromStdString(name));
}

std::set<int> scales(const QString &)
{
    return s_scales;
}

std::set<int> atHand(const QString &folder)
{
    takeHanded(folder);
    std::set<int> found;
    for (const int percent : s_scales) {
        if (s_pngs.contains(fileName(folder, percent)))
            found.insert(percent);
    }
    return found;
}

QByteArray png(const QString &folder, int percent)
{
    takeHanded(folder);
    const auto found = s_pngs.find(fileName(folder, percent));
    return found != s_pngs.end() ? found->second : QByteArray();
}

void request(const QString &folder, int percent, QObject *context, std::function<void()> then)
{
    if (!s_scales.contains(percent))
        return;
    const QString name = fileName(folder, percent);
    if (s_pngs.contains(name)) {
        then();
        return;
    }
    auto &waiters = s_waiting[name];
    const bool first = waiters.empty();
    waiters.emplace_back(context, std::move(then));
    if (first)
        rukatto_picture_fetch(name.toUtf8().constData());
}

} // namespace PictureFiles

EMSCRIPTEN_BINDINGS(rukatto_picture_files)
{
    emscripten::function("rukattoPictureArrived", &PictureFiles::FromPage::arrived);
    emscripten::function("rukattoPictureMissing", &PictureFiles::FromPage::missing);
}
