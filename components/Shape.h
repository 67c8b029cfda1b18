// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>

// A filled figure with a 1-pixel outline: the lamp covers and the hide panel.
class Shape : public QWidget
{
    Q_OBJECT

public:
    enum class Kind { Rectangle, Circle, RoundRect };

    Shape(const QString &objectName, Kind kind, QWidget *parent);

    Kind kind() const { return m_kind; }
    QColor fill() const { return m_fill; }
    void setColors(const QColor &fill, const QColor &outline);

    // Shown or hidden, painted with whatever else changed in the same event;
    // shown when already shown, nothing repainted.
    void setVisible(bool visible) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Kind m_kind;
    QColor m_fill = Qt::white;
    QColor m_outline = Qt::black;
};
