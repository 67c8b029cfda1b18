// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// SettingsText::convertValue: the rules by which a value text becomes a
// number.
#include "SettingsText.h"

#include <limits>

namespace SettingsText {

namespace {

// Longest value text the conversion looks at; the rest is cut off.
constexpr qsizetype MaxValueLength = 2047;

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads one or more digits of the given base up to the end of text. False
// when a digit is missing, something else follows, or the value passes
// limit. Leading zeros may be any number, so overflow is checked per digit.
bool parseDigits(QByteArrayView text, int base, quint64 limit, quint64 &value)
{
    if (text.isEmpty())
        return false;
    value = 0;
    for (char c : text) {
        const int digit = hexDigitValue(c);
        if (digit < 0 || digit >= base)
            return false;
        value = value * quint64(base) + quint64(digit);
        if (value > limit)
            return false;
    }
    return true;
}

} // namespace

int convertValue(const QByteArray &text, int defaultValue)
{
    QByteArray value = text.left(MaxValueLength);
    if (value.size() > 2 && (value.startsWith("0x") || value.startsWith("0X")))
        value.replace(0, 2, "$");

    QByteArrayView rest(value);
    while (!rest.isEmpty() && rest.front() == ' ')
        rest = rest.sliced(1);
    if (rest.isEmpty())
        return defaultValue;

    quint64 magnitude = 0;
    const char first = rest.front();
    // "0x" again: the rewrite above sees it only as the text's first two
    // characters, so after leading spaces (" 0x10") only this finds it.
    if (first == '$' || first == 'x' || first == 'X' || rest.startsWith("0x") || rest.startsWith("0X")) {
        const qsizetype prefix = first == '0' ? 2 : 1;
        if (!parseDigits(rest.sliced(prefix), 16, 0xFFFFFFFFu, magnitude))
            return defaultValue;
        // From 80000000 up the bits stand for a negative number.
        return int(quint32(magnitude));
    }

    const bool negative = first == '-';
    if (first == '+' || first == '-')
        rest = rest.sliced(1);
    const quint64 limit = negative ? quint64(std::numeric_limits<int>::max()) + 1
                                   : quint64(std::numeric_limits<int>::max());
    if (!parseDigits(rest, 10, limit, magnitude))
        return defaultValue;
    return negative ? int(-qint64(magnitude)) : int(magnitude);
}

} // namespace SettingsText
