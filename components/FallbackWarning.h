// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLoggingCategory>
#include <QString>

// Where the program goes on without something it should have had (a font
// that does not load, a picture that is missing or does not decode), it says
// so in this category, "rukatto.fallback", rather than falling back in
// silence: QT_LOGGING_RULES="rukatto.fallback.warning=false" quiets it.
Q_DECLARE_LOGGING_CATEGORY(rukattoFallback)

// Warns of cause in rukattoFallback once, however often it happens: a
// picture drawn at every repaint says once that it cannot be.
void warnFallback(const QString &cause);
