// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SettingsText.h"

#include "SettingsEncoding.h"

#include <QList>

#include <array>
#include <optional>

namespace SettingsText {

namespace {

constexpr QByteArrayView SectionName("Form");

// The keys, by their index in Settings::All.
constexpr int KeyCount = int(Settings::All.size());
using PerKey = std::array<qsizetype, Settings::All.size()>;
constexpr PerKey NoKeys = [] {
    PerKey none{};
    none.fill(-1);
    return none;
}();

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Names in the file match without regard to letter case, ASCII only: the
// file is handled as bytes, whatever its encoding.
bool sameName(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    }
    return true;
}

QByteArrayView trimmedBlanks(QByteArrayView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

// The last "]" of a header line. A line that is not valid UTF-8 is read as
// Shift-JIS, as Windows reads it, and a "]" that is the second byte of a
// double-byte character closes nothing. The choice is made line by line: a
// save rewrites only key lines, so a header is read the same way before and
// after it, whatever values the save replaced.
qsizetype closingBracket(QByteArrayView text, bool shiftJis)
{
    if (!shiftJis)
        return text.lastIndexOf(']');
    qsizetype found = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isDoubleByteAt(text, i))
            ++i;
        else if (text[i] == ']')
            found = i;
    }
    return found;
}

// One line of the file, in units: [start, contentEnd) is its text,
// [contentEnd, end) its line ending (LF, CR LF or a lone CR, empty for a
// last line without one).
struct Line
{
    qsizetype start = 0;
    qsizetype contentEnd = 0;
    qsizetype end = 0;
};

// Where the settings live in a file: the first [Form] section and, for each
// key, the first line of it inside that section.
struct Layout
{
    QList<Line> lines;
    qsizetype sectionLine = -1;
    // The line new keys go after: the section's last key line, or its header.
    qsizetype lastKeyLine = -1;
    PerKey keyLine = NoKeys;
    // Unit offset of the first unit after the key line's "=".
    PerKey valueStart = NoKeys;
};

// The section name of a header line ("[name]", blanks around allowed and
// anything after the last "]" ignored), or nothing for any other line.
std::optional<QByteArrayView> sectionHeaderName(QByteArrayView content, bool eightBit)
{
    const QByteArrayView text = trimmedBlanks(content);
    if (!text.startsWith('['))
        return std::nullopt;
    const qsizetype close = closingBracket(text, eightBit && !text.isValidUtf8());
    if (close < 1)
        return std::nullopt;
    return trimmedBlanks(text.sliced(1, close - 1));
}

Layout scan(const Text &text)
{
    Layout layout;
    const QByteArray &data = text.units;
    for (qsizetype pos = 0; pos < data.size();) {
        Line line;
        line.start = pos;
        // A lone CR ends a line too, as Windows reads the file: files from
        // old Mac tools and some editors end their lines so.
        qsizetype eol = pos;
        while (eol < data.size() && data[eol] != '\n' && data[eol] != '\r')
            ++eol;
        line.contentEnd = eol;
        if (eol == data.size())
            line.end = eol;
        else if (data[eol] == '\r' && eol + 1 < data.size() && data[eol + 1] == '\n')
            line.end = eol + 2;
        else
            line.end = eol + 1;
        layout.lines.append(line);
        pos = line.end;
    }

    bool inSection = false;
    for (qsizetype i = 0; i < layout.lines.size(); ++i) {
        const Line &line = layout.lines[i];
        const QByteArrayView content(data.constData() + line.start, line.contentEnd - line.start);
        if (const auto name = sectionHeaderName(content, text.encoding == Encoding::Bytes)) {
            // Only the first [Form] counts; a later one is left alone.
            if (inSection)
                break;
            if (sameName(*name, SectionName)) {
                inSection = true;
                layout.sectionLine = i;
                layout.lastKeyLine = i;
            }
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype equals = content.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArrayView key = trimmedBlanks(content.first(equals));
        // A comment that happens to hold "=" is no key line, so added keys
        // do not land below a comment that follows the section's keys.
        if (key.startsWith(';'))
            continue;
        layout.lastKeyLine = i;
        for (int k = 0; k < KeyCount; ++k) {
            if (layout.keyLine[k] < 0 && sameName(key, Settings::All[k].key)) {
                layout.keyLine[k] = i;
                layout.valueStart[k] = line.start + equals + 1;
            }
        }
    }
    return layout;
}

QByteArray valueText(const Text &text, const Layout &layout, int key)
{
    const Line &line = layout.lines[layout.keyLine[key]];
    const qsizetype start = layout.valueStart[key];
    return trimmedBlanks(QByteArrayView(text.units.constData() + start, line.contentEnd - start)).toByteArray();
}

QByteArrayView endingOf(const Text &text, const Line &line)
{
    return QByteArrayView(text.units).sliced(line.contentEnd, line.end - line.contentEnd);
}

// The style of the file's first line ending; the platform's for a file
// that has none yet.
QByteArrayView firstLineEnding(const Text &text, const Layout &layout)
{
    for (const Line &line : layout.lines) {
        if (line.end > line.contentEnd)
            return endingOf(text, line);
    }
#ifdef Q_OS_WIN
    return "\r\n";
#else
    return "\n";
#endif
}

// The ending for keys added to the [Form] section: that of the section's own
// line before them, or of the nearest line above it in the section that has
// one, so the section keeps one style whatever lines above it use.
QByteArrayView addedKeysEnding(const Text &text, const Layout &layout)
{
    for (qsizetype i = layout.lastKeyLine; i >= layout.sectionLine && i >= 0; --i) {
        const Line &line = layout.lines[i];
        if (line.end > line.contentEnd)
            return endingOf(text, line);
    }
    return firstLineEnding(text, layout);
}

} // namespace

void read(SignalState &state, const QByteArray &content)
{
    const Text text = decode(content);
    const Layout layout = scan(text);
    for (int k = 0; k < KeyCount; ++k) {
        const Setting &setting = Settings::All[k];
        const int value = layout.keyLine[k] >= 0 ? convertValue(valueText(text, layout, k), setting.defaultValue)
                                                 : setting.defaultValue;
        // Low bits only; the sliders bring the durations into range later.
        setting.field.store(state, value);
    }
}

void readBeginning(SignalState &state, const QByteArray &beginning)
{
    const Text text = decode(beginning);
    qsizetype complete = text.units.size();
    while (complete > 0 && text.units[complete - 1] != '\n' && text.units[complete - 1] != '\r')
        --complete;
    read(state, beginning.first(text.byteOffset(complete)));
}

QByteArray updatedContent(const QByteArray &content, const SignalState &state)
{
    const Text text = decode(content);
    const Layout layout = scan(text);
    const QByteArray eol =
        (layout.sectionLine >= 0 ? addedKeysEnding(text, layout) : firstLineEnding(text, layout)).toByteArray();

    std::array<QByteArray, Settings::All.size()> values;
    QByteArray added;
    for (int k = 0; k < KeyCount; ++k) {
        const Setting &setting = Settings::All[k];
        values[k] = QByteArray::number(setting.field.valueIn(state));
        if (layout.keyLine[k] < 0)
            added += setting.key.toByteArray() + '=' + values[k] + eol;
    }

    QByteArray out;
    out.reserve(content.size() + (added.size() + 16) * text.unitSize);
    // The content's bytes from unit `from` up to unit `to`, as they are.
    const auto copy = [&](qsizetype from, qsizetype to) {
        const qsizetype start = text.byteOffset(from);
        out += QByteArrayView(content).sliced(start, text.byteOffset(to) - start);
    };
    out += content.first(text.bomLength);
    for (qsizetype i = 0; i < layout.lines.size(); ++i) {
        const Line &line = layout.lines[i];
        int replaced = -1;
        for (int k = 0; k < KeyCount; ++k) {
            if (layout.keyLine[k] == i)
                replaced = k;
        }
        if (replaced >= 0) {
            copy(line.start, layout.valueStart[replaced]);
            out += text.encoded(values[replaced]);
            copy(line.contentEnd, line.end);
        } else {
            copy(line.start, line.end);
        }
        if (i == layout.lastKeyLine && !added.isEmpty()) {
            if (line.end == line.contentEnd)
                out += text.encoded(eol);
            out += text.encoded(added);
        }
    }

    if (layout.sectionLine < 0) {
        if (!layout.lines.isEmpty() && layout.lines.last().end == layout.lines.last().contentEnd)
            out += text.encoded(eol);
        out += text.encoded('[' + SectionName.toByteArray() + ']' + eol + added);
    }
    out += QByteArrayView(content).last(text.tailLength);
    return out;
}

} // namespace SettingsText
