// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <set>

class QObject;

// Where a picture's PNGs come from, one per screen scale, for the builds that
// draw PNGs rendered at build time (RUKATTO_PNG_PICTURES). A picture is named
// by its folder (":/crossing"). A desktop program carries all of them
// (PictureFiles_resources.cpp); the browser's page hands the program the one
// of the screen's scale as it starts and fetches the others when asked
// (PictureFiles_web.cpp), so a first visit downloads one.
namespace PictureFiles {

// Every scale, in percent, the build rendered the picture at.
std::set<int> scales(const QString &folder);

// The scales whose PNG the program has now.
std::set<int> atHand(const QString &folder);

// The PNG of a scale at hand; empty for one that is not.
QByteArray png(const QString &folder, int percent);

// Asks for the PNG of a scale not at hand; once it has come, arrived is
// called on the GUI thread, unless context has gone. Asked twice, it is
// fetched once. One that cannot be had never arrives.
void request(const QString &folder, int percent, QObject *context, std::function<void()> arrived);

} // namespace PictureFiles
