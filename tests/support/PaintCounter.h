// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QRegion>

class QWidget;

// Watches every paint event of a window and its descendants (those present
// when it starts): the pixels repainted, counted once in window coordinates
// and once per widget that painted them, and the frames they came in.
class PaintCounter : public QObject
{
    Q_OBJECT

public:
    explicit PaintCounter(QWidget *window, QObject *parent = nullptr);

    void reset();

    QRegion repainted;
    qint64 summed = 0;
    int events = 0;
    // Repaints of the window that painted anything: every paint event comes
    // from one, sent to the window as an UpdateRequest.
    int frames = 0;

    static qint64 area(const QRegion &region);
    // Lets every pending update be painted, and an update that its repaint
    // brings about be painted too.
    static void paintPending();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    int m_requests = 0;
    int m_paintedIn = -1;
};
