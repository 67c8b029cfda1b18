// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCheckBox>
#include <functional>

// A check box whose click event fires when the program changes Checked (and
// only when the state really changes) and on every click or Space by the user,
// which flips it. onClick runs under ErrorDisplay::guard.
class CheckBox : public QCheckBox
{
    Q_OBJECT

public:
    CheckBox(const QString &objectName, const QString &caption, QWidget *parent);

    std::function<void()> onClick;
};
