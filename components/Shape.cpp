// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Shape.h"

#include <QCoreApplication>
#include <QPainter>

Shape::Shape(const QString &objectName, Kind kind, QWidget *parent) : QWidget(parent), m_kind(kind)
{
    setObjectName(objectName);
    // A rectangle hides all that lies under it, so nothing beneath needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent, kind == Kind::Rectangle);
}

void Shape::setColors(const QColor &fill, const QColor &outline)
{
    m_fill = fill;
    m_outline = outline;
    update();
}

void Shape::setVisible(bool visible)
{
    if (visible && isVisible()) {
        // On screen already: only remembered as shown on purpose, as Qt does
        // for a widget it knows was. Since Qt 6.8 one shown along with its
        // parent is not marked so, and Qt would run its whole show path again
        // and repaint it.
        setAttribute(Qt::WA_WState_ExplicitShowHide);
        return;
    }
    QWidget::setVisible(visible);
    if (!visible)
        return;
    // Qt marks a shown widget for repainting only when an event it posts comes
    // back, while what is hidden is marked at once. Depending on where the
    // step ran, that event comes before the repaint (harmless) or after it (a
    // second frame, and in the browser a frame with a lamp lit under a cover
    // not yet drawn). Taken back and marked now, the cover joins the rest of
    // the step's one repaint.
    QCoreApplication::removePostedEvents(this, QEvent::UpdateLater);
    update();
}

void Shape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(m_outline, 1));
    painter.setBrush(m_fill);
    switch (m_kind) {
    case Kind::Rectangle:
        painter.drawRect(QRectF(0.5, 0.5, width() - 1, height() - 1));
        break;
    case Kind::Circle: {
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal side = qMin(width(), height()) - 1;
        painter.drawEllipse(QRectF((width() - side) / 2, (height() - side) / 2, side, side));
        break;
    }
    case Kind::RoundRect: {
        painter.setRenderHint(QPainter::Antialiasing);
        // Corners rounded by an ellipse a quarter of the smaller side across.
        // The ellipse's width is a whole number of pixels.
        const int ellipse = qMin(width(), height()) / 4;
        const qreal corner = ellipse / 2.0;
        painter.drawRoundedRect(QRectF(0.5, 0.5, width() - 1, height() - 1), corner, corner);
        break;
    }
    }
}
