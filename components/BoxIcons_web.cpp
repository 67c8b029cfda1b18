// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "BoxIcons.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>

namespace {

// The box's icon, drawn here: the browser build leaves out Qt's bitmaps of
// the standard icons (a third of a megabyte to download) and these are the
// only ones it shows. Drawn at the screen's pixel ratio, so sharp on any.
QPixmap drawnIcon(QMessageBox::Icon kind, qreal ratio)
{
    constexpr int Side = 32;
    QPixmap pixmap(QSize(Side, Side) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(1, 1, Side - 2, Side - 2);
    QPen white(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap);
    switch (kind) {
    case QMessageBox::Critical:
        painter.setPen(QPen(QColor(0x99, 0x0f, 0x0f), 1));
        painter.setBrush(QColor(0xe5, 0x1c, 0x1c));
        painter.drawEllipse(disc);
        painter.setPen(white);
        painter.drawLine(QPointF(11, 11), QPointF(21, 21));
        painter.drawLine(QPointF(21, 11), QPointF(11, 21));
        break;
    case QMessageBox::Question: {
        painter.setPen(QPen(QColor(0x1f, 0x4e, 0x99), 1));
        painter.setBrush(QColor(0x2f, 0x74, 0xd0));
        painter.drawEllipse(disc);
        painter.setPen(white);
        painter.setBrush(Qt::NoBrush);
        QPainterPath hook;
        hook.moveTo(11.5, 12.5);
        hook.cubicTo(11.5, 6.5, 21, 6.5, 20.5, 12.5);
        hook.cubicTo(20.2, 16, 16, 16, 16, 19.5);
        painter.drawPath(hook);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPointF(16, 24.5), 2.1, 2.1);
        break;
    }
    default:
        return {};
    }
    return pixmap;
}

} // namespace

namespace BoxIcons {

void apply(QMessageBox &box)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QPixmap icon = drawnIcon(box.icon(), screen ? screen->devicePixelRatio() : 1.0);
    if (!icon.isNull())
        box.setIconPixmap(icon);
}

} // namespace BoxIcons
