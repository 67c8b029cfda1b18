// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SecondsText.h"

#include <QLocale>

QString secondsText(int milliseconds, int decimals)
{
    // Rounded on the integer milliseconds: in binary floating point 150 ms
    // would be 0.1499... seconds and round the wrong way.
    int unitsPerSecond = 1;
    for (int i = 0; i < decimals; ++i)
        unitsPerSecond *= 10;
    const int msPerUnit = 1000 / unitsPerSecond;
    const qint64 magnitude = (qAbs(qint64(milliseconds)) + msPerUnit / 2) / msPerUnit;
    // Only the separator is the locale's: its digits would read "١٠" in Arabic.
    QString text = QString::number(magnitude / unitsPerSecond);
    if (decimals > 0)
        text += QLocale().decimalPoint()
                + QString::number(magnitude % unitsPerSecond).rightJustified(decimals, QLatin1Char('0'));
    return milliseconds < 0 ? QLatin1Char('-') + text : text;
}
