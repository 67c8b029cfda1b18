// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Button.h"

#include "ErrorDisplay.h"

#include <QKeyEvent>

Button::Button(const QString &objectName, const QString &caption, QWidget *parent) : QPushButton(caption, parent)
{
    setObjectName(objectName);
    setAutoDefault(false);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The local copy keeps the running handler alive even if it replaces onClick; an unset one
        // is skipped.
        if (const auto handler = onClick)
            ErrorDisplay::guard(handler);
    });
}

void Button::setCaptionColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::ButtonText, color);
    setPalette(p);
}

void Button::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool enter = (key == Qt::Key_Return || key == Qt::Key_Enter)
                       // The keypad's Enter comes with KeypadModifier.
                       && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // Tested before the click below, or a held Enter would click on every repeat.
    if ((enter || key == Qt::Key_Space) && event->isAutoRepeat()) {
        // A held key presses once; its repeats are ours, not the window's.
        event->accept();
        return;
    }
    if (enter) {
        click();
        event->accept();
        return;
    }
    // The first Space press goes on to Qt, which clicks on its release.
    QPushButton::keyPressEvent(event);
}
