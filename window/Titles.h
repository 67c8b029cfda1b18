// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The two names the program shows. The blanks before the bracket differ on
// purpose: an ideographic space (U+3000) in the application's title, which
// error boxes carry as their caption, and an ordinary space in the main
// window's caption.
inline const QString ApplicationTitle = QStringLiteral("Rukatto　（るかっと）");
inline const QString WindowCaption = QStringLiteral("Rukatto （るかっと）");
