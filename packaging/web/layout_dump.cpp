// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// Build tool: prints the main window's layout as JSON, for the browser
// build: its caption, the widths of its own pixels it switches between and
// their height, which the page's title and least size are made of
// (fill_page.cmake), the point of it that the program puts on the page's
// centre, by which the page places its first look, and the colour of a
// lamp's cover; where each named widget lies in the window's own pixels
// (children of group boxes mapped to the window); and each setting's
// default. The browser test reads all of it, so a moved button, a larger
// window or a new default moves the page and the test with it. With
// --picture, it also writes the window as it first shows, drawn by the
// window itself, as a PNG at a pixel ratio of 1: the page shows it until the
// program has drawn its own first frame. The page also picks the crossing's
// PNG by the program's own rules before the program starts: the most pixel
// ratio the program draws at, with the window's facts, and with
// --picture-scales (the crossing's scales in percent, comma-separated) the
// largest ratio it draws from each scale (pictureScales; the largest scale
// has none).
//
//   rukatto_layout_dump [--picture first-look.png] [--picture-scales 100,125,...] > window-facts.json
//
// Runs on the offscreen platform; the window is made, never shown.

#include "PageFrame.h"
#include "PageZoom.h"
#include "PictureScale.h"
#include "SettingsFile.h"
#include "SignalState.h"
#include "SignalView.h"
#include "TForm1.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QTextStream>

#include <optional>
#include <set>

namespace {

// Each scale with the largest pixel ratio the program draws from it, by its
// own rule (pictureScaleFor), but the largest, which it draws from above
// that: halving between a ratio drawn from the scale and one drawn from a
// larger until the two are neighbouring numbers.
QJsonArray pictureScales(const std::set<int> &scales)
{
    QJsonArray out;
    for (const int scale : scales) {
        QJsonObject entry{{QStringLiteral("percent"), scale}};
        if (scale != *scales.rbegin()) {
            qreal drawn = 0;
            qreal larger = *scales.rbegin();
            for (qreal half = (drawn + larger) / 2; half > drawn && half < larger; half = (drawn + larger) / 2) {
                if (pictureScaleFor(scales, half) <= scale)
                    drawn = half;
                else
                    larger = half;
            }
            entry.insert(QStringLiteral("upTo"), drawn);
        }
        out.append(entry);
    }
    return out;
}

// "100,125,150": the scales, or none when any is not a whole percent.
std::optional<std::set<int>> scalesIn(const QString &list)
{
    std::set<int> scales;
    for (const QString &item : list.split(u',')) {
        bool ok = false;
        const int percent = item.toInt(&ok);
        if (!ok || percent <= 0)
            return std::nullopt;
        scales.insert(percent);
    }
    return scales;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QApplication app(argc, argv);

    // The window's first look is its look with the default settings: its
    // creation reads the settings file, so a stray file beside this tool
    // would change the picture.
    if (QFile::exists(SettingsFile::path())) {
        QTextStream(stderr) << "A settings file lies beside the tool (" << SettingsFile::path()
                            << "); the layout is read without one.\n";
        return 1;
    }

    TForm1 form;
    form.FormCreate();
    // The browser's window has no frame: its picture is its own pixels.
    form.setWindowFlag(Qt::FramelessWindowHint);
    const QStringList args = QApplication::arguments();
    const qsizetype picture = args.indexOf(QStringLiteral("--picture"));
    if (picture > 0 && (picture + 1 >= args.size() || !form.grab().save(args.at(picture + 1), "PNG"))) {
        QTextStream(stderr) << "No picture of the window written (--picture FILE).\n";
        return 1;
    }
    std::set<int> scales;
    const qsizetype scaleList = args.indexOf(QStringLiteral("--picture-scales"));
    if (scaleList > 0) {
        const auto given = scaleList + 1 < args.size() ? scalesIn(args.at(scaleList + 1)) : std::nullopt;
        if (!given) {
            QTextStream(stderr) << "No scales (--picture-scales 100,125,...).\n";
            return 1;
        }
        scales = *given;
    }
    QJsonObject widgets;
    for (const QWidget *widget : form.findChildren<QWidget *>()) {
        if (widget->objectName().isEmpty())
            continue;
        const QPoint at = widget->mapTo(&form, QPoint(0, 0));
        widgets.insert(widget->objectName(), QJsonObject{{QStringLiteral("x"), at.x()},
                                                         {QStringLiteral("y"), at.y()},
                                                         {QStringLiteral("width"), widget->width()},
                                                         {QStringLiteral("height"), widget->height()}});
    }
    // The point of the window, narrowed as it first shows, that the program
    // puts on the page's centre: centred on the origin, the window's top
    // left lies that far up and to the left of it.
    const QPoint centre = -PageFrame::centredOn(QPoint(), form.rect());
    const QJsonObject window{{QStringLiteral("Caption"), form.windowTitle()},
                             {QStringLiteral("CollapsedClientWidth"), TForm1::CollapsedClientWidth},
                             {QStringLiteral("ExpandedClientWidth"), TForm1::ExpandedClientWidth},
                             {QStringLiteral("ClientHeight"), TForm1::ClientHeight},
                             {QStringLiteral("Centre"),
                              QJsonObject{{QStringLiteral("x"), centre.x()}, {QStringLiteral("y"), centre.y()}}},
                             {QStringLiteral("CoverColour"), CoverFill.name()},
                             {QStringLiteral("MostPixelRatio"), PageZoom::MostPixelRatio}};
    QJsonObject defaults;
    for (const Setting &setting : Settings::All)
        defaults.insert(QString::fromLatin1(setting.key), setting.defaultValue);
    QTextStream(stdout) << QJsonDocument(QJsonObject{{QStringLiteral("window"), window},
                                                     {QStringLiteral("widgets"), widgets},
                                                     {QStringLiteral("defaults"), defaults},
                                                     {QStringLiteral("pictureScales"), pictureScales(scales)}})
                               .toJson();
    return 0;
}
