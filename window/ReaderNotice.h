// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QObject>

// What changed for a screen reader, as the main window tells it once per
// change: the objects whose name is new and those shown or hidden, which the
// window tells (a phase step, the marks covered or uncovered), and those
// whose change Qt's own accessibility tells on the desktop (the placard's
// caption, a slider's value, the hide box, the window widened or narrowed).
// The accessibility layer turns the first into the platform's events; the
// browser's page host, which has no accessibility of Qt's, follows it all.
struct ReaderNotice
{
    QList<QObject *> renamed;
    QList<QObject *> shown;
    QList<QObject *> hidden;
    QList<QObject *> toldByQt;
};
