// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FallbackWarning.h"

#include <QSet>

Q_LOGGING_CATEGORY(rukattoFallback, "rukatto.fallback")

void warnFallback(const QString &cause)
{
    // Lives as long as the program and compares whole texts, so each differently worded cause is
    // reported once.
    static QSet<QString> said;
    if (said.contains(cause))
        return;
    said.insert(cause);
    qCWarning(rukattoFallback).noquote() << cause;
}
