// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CheckBox.h"

#include "ErrorDisplay.h"

CheckBox::CheckBox(const QString &objectName, const QString &caption, QWidget *parent) : QCheckBox(caption, parent)
{
    setObjectName(objectName);
    // toggled comes for both a user's click and setChecked(), and only on a change.
    connect(this, &QAbstractButton::toggled, this, [this] {
        if (const auto handler = onClick)
            ErrorDisplay::guard(handler);
    });
}
