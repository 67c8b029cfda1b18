// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PaintCounter.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QWidget>

PaintCounter::PaintCounter(QWidget *window, QObject *parent) : QObject(parent), m_window(window)
{
    window->installEventFilter(this);
    for (QWidget *child : window->findChildren<QWidget *>())
        child->installEventFilter(this);
}

void PaintCounter::reset()
{
    repainted = QRegion();
    summed = 0;
    events = 0;
    frames = 0;
    m_paintedIn = -1;
}

qint64 PaintCounter::area(const QRegion &region)
{
    qint64 sum = 0;
    for (const QRect &r : region)
        sum += qint64(r.width()) * r.height();
    return sum;
}

void PaintCounter::paintPending()
{
    // An event posted while posted events are delivered waits for the next
    // round: a step run from one, its repaint, and a repaint that one asks
    // for take three.
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

bool PaintCounter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::UpdateRequest)
        ++m_requests;
    if (event->type() == QEvent::Paint) {
        if (m_paintedIn != m_requests) {
            m_paintedIn = m_requests;
            ++frames;
        }
        auto *widget = static_cast<QWidget *>(watched);
        const QRegion region = static_cast<QPaintEvent *>(event)->region();
        repainted += region.translated(widget->mapTo(m_window, QPoint(0, 0)));
        summed += area(region);
        ++events;
    }
    return false;
}
