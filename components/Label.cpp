// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Label.h"

Label::Label(const QString &objectName, QWidget *parent) : QLabel(parent)
{
    setObjectName(objectName);
    // Without this QLabel guesses the format, and a caption that looks like HTML would be rendered
    // as markup.
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void Label::setCaption(const QString &caption)
{
    if (caption == text())
        return;
    setText(caption);
    if (m_autoSize)
        adjustSize();
}

QColor Label::fontColor() const
{
    return palette().color(QPalette::WindowText);
}

void Label::setFontColor(const QColor &color)
{
    // Compares with the colour in effect, which may be inherited rather than set here.
    if (color == fontColor())
        return;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

void Label::setBackgroundColor(const QColor &background)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, background);
    setPalette(p);
    // The palette entry alone paints nothing: a child widget fills its background only with this
    // on.
    setAutoFillBackground(true);
}

void Label::setAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    // Turning it off leaves the label at its present size.
    if (autoSize)
        adjustSize();
}
