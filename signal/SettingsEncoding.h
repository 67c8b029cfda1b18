// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace SettingsText {

// How the settings file's text is stored. An 8-bit file is UTF-8, with or
// without a byte order mark, or the Japanese ANSI code page (Shift-JIS, code
// page 932) that Windows programs write; UTF-16 files, which Windows' own INI
// functions and Notepad write, start with their byte order mark.
enum class Encoding { Bytes, Utf16LE, Utf16BE };

// The file as the scan sees it: one byte per code unit, so lines, brackets,
// "=" and the values are found the same way in every encoding. Offsets into
// units map back to the file's bytes, which a save copies as they are.
struct Text
{
    Encoding encoding = Encoding::Bytes;
    qsizetype bomLength = 0; // in bytes
    qsizetype unitSize = 1;
    // One byte per code unit: the byte itself in an 8-bit file; in UTF-16
    // the unit where it is ASCII, 0x80 (no ASCII, no blank) where it is not.
    QByteArray units;
    // A last odd byte of a UTF-16 file, no whole unit; it stays at the end.
    qsizetype tailLength = 0;

    qsizetype byteOffset(qsizetype unit) const { return bomLength + unit * unitSize; }

    // ASCII text in the file's encoding, for what a save adds.
    QByteArray encoded(QByteArrayView ascii) const;
};

Text decode(const QByteArray &data);

// Whether text[i] and the byte after it are one Shift-JIS character: a lead
// byte and a trail byte. Line ends, blanks, "=" and ";" lie below 0x40 and
// are never part of one; "[", "]" and "\" may be (ゾ is 83 5D).
bool isDoubleByteAt(QByteArrayView text, qsizetype i);

} // namespace SettingsText
