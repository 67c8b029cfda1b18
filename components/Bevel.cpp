// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Bevel.h"

#include <QPainter>

// Paints a two-pixel etched line along the top or left edge fixed at construction, reading its
// colours from the palette at each paint.
Bevel::Bevel(const QString &objectName, Edge edge, QWidget *parent) : QWidget(parent), m_edge(edge)
{
    setObjectName(objectName);
}

void Bevel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
    // Dark goes outermost, at offset 0, and light at 1; swapped, the groove would look raised.
    if (m_edge == Edge::Top) {
        painter.fillRect(0, 0, width(), 1, shadow);
        painter.fillRect(0, 1, width(), 1, light);
    } else {
        painter.fillRect(0, 0, 1, height(), shadow);
        painter.fillRect(1, 0, 1, height(), light);
    }
}
