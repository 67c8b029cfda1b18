// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLabel>

// A caption with a font colour, transparent unless given a background colour.
// Fixed-size labels keep their geometry; auto-sized ones fit their text.
class Label : public QLabel
{
    Q_OBJECT

public:
    Label(const QString &objectName, QWidget *parent);

    void setCaption(const QString &caption);

    QColor fontColor() const;
    void setFontColor(const QColor &color);

    // Paints its whole rectangle in this colour under the text.
    void setBackgroundColor(const QColor &background);

    void setAutoSize(bool autoSize);

private:
    bool m_autoSize = false;
};
