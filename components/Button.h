// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPushButton>
#include <functional>

// A push button pressed by a click, by Space, and by Enter or Return while it
// has the focus (Qt's own buttons ignore Enter outside dialogs).
// onClick runs under ErrorDisplay::guard.
class Button : public QPushButton
{
    Q_OBJECT

public:
    Button(const QString &objectName, const QString &caption, QWidget *parent);

    void setCaptionColor(const QColor &color);

    std::function<void()> onClick;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
