// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SettingsEncoding.h"

namespace SettingsText {

namespace {

// Views of literals: constants with nothing to construct at start-up.
constexpr QByteArrayView Utf8Bom("\xEF\xBB\xBF");
constexpr QByteArrayView Utf16LeBom("\xFF\xFE");
constexpr QByteArrayView Utf16BeBom("\xFE\xFF");

// Bytes 0xA0 to 0xDF are left out: in code page 932 the half-width katakana there stand alone, so
// pairing one would swallow the byte after it.
bool isLeadByte(char c)
{
    // Without the cast, bytes from 0x80 up are negative where char is signed, and no range would
    // match.
    const auto b = uchar(c);
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool isTrailByte(char c)
{
    const auto b = uchar(c);
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

} // namespace

QByteArray Text::encoded(QByteArrayView ascii) const
{
    // ASCII has the same bytes in UTF-8 and Shift-JIS.
    if (unitSize == 1)
        return ascii.toByteArray();
    QByteArray bytes;
    bytes.reserve(ascii.size() * 2);
    for (const char c : ascii) {
        if (encoding == Encoding::Utf16LE)
            bytes.append(c).append('\0');
        else
            bytes.append('\0').append(c);
    }
    return bytes;
}

Text decode(const QByteArray &data)
{
    Text text;
    if (data.startsWith(Utf16LeBom) || data.startsWith(Utf16BeBom)) {
        const bool little = data.startsWith(Utf16LeBom);
        text.encoding = little ? Encoding::Utf16LE : Encoding::Utf16BE;
        text.bomLength = Utf16LeBom.size();
        text.unitSize = 2;
        // 7 bytes give a mark of 2, two units and a tail of 1.
        const qsizetype count = (data.size() - text.bomLength) / 2;
        text.tailLength = (data.size() - text.bomLength) % 2;
        text.units.resize(count);
        for (qsizetype i = 0; i < count; ++i) {
            const auto first = uchar(data[text.bomLength + 2 * i]);
            const auto second = uchar(data[text.bomLength + 2 * i + 1]);
            const char16_t unit = little ? char16_t(first | second << 8) : char16_t(first << 8 | second);
            // Keeping just the low byte would turn U+013D into a false "=".
            text.units[i] = unit < 0x80 ? char(unit) : '\x80';
        }
        return text;
    }
    if (data.startsWith(Utf8Bom))
        text.bomLength = Utf8Bom.size();
    text.units = data.sliced(text.bomLength);
    return text;
}

// Ask only at a character's first byte, with i inside text: in 83 83 5D, index 1 would wrongly
// pair the trail byte with "]". A lead byte at the very end counts as single.
bool isDoubleByteAt(QByteArrayView text, qsizetype i)
{
    return isLeadByte(text[i]) && i + 1 < text.size() && isTrailByte(text[i + 1]);
}

} // namespace SettingsText
