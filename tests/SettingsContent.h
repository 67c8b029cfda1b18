// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Settings content as the settings file's tests write it: states, the
// encodings Windows programs save in, and bytes no text editor would make.
#include "SignalState.h"

#include <QByteArray>
#include <QString>
#include <QSysInfo>

inline const QByteArray Bom = QByteArrayLiteral("\xEF\xBB\xBF");

inline SignalState makeState(quint16 n, quint16 s, quint16 t, quint8 h)
{
    SignalState state;
    state.SequenceN = n;
    state.SequenceS = s;
    state.Tenmetsu = t;
    state.HideMC = h;
    return state;
}

// A file as Windows' INI functions and Notepad save it in UTF-16: the byte
// order mark, then text's code units in that order.
inline QByteArray utf16(const QString &text, QSysInfo::Endian order)
{
    QByteArray bytes = order == QSysInfo::LittleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        if (order == QSysInfo::LittleEndian)
            bytes.append(low).append(high);
        else
            bytes.append(high).append(low);
    }
    return bytes;
}

inline QByteArray utf16le(const QString &text)
{
    return utf16(text, QSysInfo::LittleEndian);
}

inline QByteArray utf16be(const QString &text)
{
    return utf16(text, QSysInfo::BigEndian);
}

// Every byte value four times over, line feeds and brackets included.
inline QByteArray binaryGarbage()
{
    QByteArray bytes;
    for (int round = 0; round < 4; ++round) {
        for (int b = 0; b < 256; ++b)
            bytes += char(b);
    }
    return bytes;
}
