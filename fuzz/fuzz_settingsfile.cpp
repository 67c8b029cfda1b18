// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// Feeds arbitrary bytes to the settings file's content rules as a file's
// content: reads the settings out of it, writes the four settings into it,
// reads the result, writes again. No file is involved: reading and writing
// the file's bytes is SettingsFile's, the same whatever the bytes are.
// Aborts when a save loses or reorders a line that is not one of the four
// keys, when the values read back differ from the ones saved, or when a
// second save changes the content. The file's rules are read here apart from
// SettingsText, from what the file format promises (UTF-8, Shift-JIS lines
// where a line is not valid UTF-8, UTF-16 after its byte order mark), so a
// slip in the program's own reading shows up as a difference.

#include "SettingsText.h"

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

const QByteArray Bom = QByteArrayLiteral("\xEF\xBB\xBF");
const std::array<QByteArray, 4> KeyNames = {
    QByteArrayLiteral("SequenceN"),
    QByteArrayLiteral("SequenceS"),
    QByteArrayLiteral("Tenmetsu"),
    QByteArrayLiteral("HideMC"),
};
// What a missing key gives, as the file format promises.
const std::array<int, 4> DefaultValues = {10000, 3000, 500, 0};

QByteArray printable(const QByteArray &bytes)
{
    return bytes.toPercentEncoding(" =[];");
}

[[noreturn]] void fail(const char *what, const QByteArray &detail = {})
{
    std::fprintf(stderr, "\n*** settings file fault: %s\n", what);
    if (!detail.isEmpty())
        std::fprintf(stderr, "    %s\n", detail.constData());
    std::fflush(stderr);
    std::abort();
}

// How the file stores its text, told by its first bytes: UTF-16 after its
// byte order mark; otherwise bytes, each line UTF-8 where it is valid UTF-8
// and Shift-JIS (code page 932, as Windows programs write it) where not.
enum class Form { Bytes, Utf16LE, Utf16BE };

// One line: its characters, its bytes, and its ending (LF, CR LF, a lone CR,
// or nothing at the very end) as bytes.
struct Line
{
    // ASCII characters as themselves, every other character as a code above
    // 0x7F: a Unicode code point, or 0x10000 and up for a Shift-JIS pair.
    QList<char32_t> chars;
    // The byte offset in content where each character starts, and one more
    // for the end.
    QList<qsizetype> offsets;
    QByteArray content;
    QByteArray ending;
    QByteArray bytes() const { return content + ending; }
};

// The file as the settings code should see it.
struct Reading
{
    Form form = Form::Bytes;
    QByteArray bom;
    // A last byte of a UTF-16 file that makes no whole unit.
    QByteArray tail;
    QList<Line> lines;
    // Index of the first [Form] header, -1 when there is none.
    qsizetype header = -1;
    // Index of the first line of each key inside that section, or -1.
    std::array<qsizetype, 4> key{-1, -1, -1, -1};
};

// UTF-8 by the table of well-formed byte sequences (Unicode, table 3-7): the
// length of the sequence at text[i], 0 when none starts there.
int utf8SequenceLength(const QByteArray &text, qsizetype i)
{
    const auto at = [&](qsizetype k) { return k < text.size() ? uchar(text[k]) : 0x100; };
    const auto in = [](int b, int lo, int hi) { return b >= lo && b <= hi; };
    const int b0 = at(i);
    if (b0 < 0x80)
        return 1;
    struct Row
    {
        int lo, hi, lo1, hi1, length;
    };
    static const Row rows[] = {
        {0xC2, 0xDF, 0x80, 0xBF, 2}, {0xE0, 0xE0, 0xA0, 0xBF, 3}, {0xE1, 0xEC, 0x80, 0xBF, 3},
        {0xED, 0xED, 0x80, 0x9F, 3}, {0xEE, 0xEF, 0x80, 0xBF, 3}, {0xF0, 0xF0, 0x90, 0xBF, 4},
        {0xF1, 0xF3, 0x80, 0xBF, 4}, {0xF4, 0xF4, 0x80, 0x8F, 4},
    };
    for (const Row &row : rows) {
        if (!in(b0, row.lo, row.hi))
            continue;
        if (!in(at(i + 1), row.lo1, row.hi1))
            return 0;
        for (int k = 2; k < row.length; ++k) {
            if (!in(at(i + k), 0x80, 0xBF))
                return 0;
        }
        return row.length;
    }
    return 0;
}

bool validUtf8(const QByteArray &text)
{
    for (qsizetype i = 0; i < text.size();) {
        const int length = utf8SequenceLength(text, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

// The characters of one 8-bit line.
void splitCharacters(Line &line)
{
    const QByteArray &text = line.content;
    const bool utf8 = validUtf8(text);
    for (qsizetype i = 0; i < text.size();) {
        const auto b = uchar(text[i]);
        qsizetype length = 1;
        char32_t code = b;
        if (utf8) {
            length = utf8SequenceLength(text, i);
            code = length == 1 ? b : 0x80 + uchar(text[i + 1]);
        } else if (((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) && i + 1 < text.size()) {
            // A Shift-JIS lead byte and, when it is one, its trail byte.
            const auto t = uchar(text[i + 1]);
            if ((t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFC)) {
                length = 2;
                code = 0x10000 + (b << 8) + t;
            }
        }
        line.chars.append(code);
        line.offsets.append(i);
        i += length;
    }
    line.offsets.append(text.size());
}

// The lines of a file of one byte per unit, or of UTF-16 units.
QList<Line> splitLines(const QByteArray &body, Form form)
{
    QList<Line> lines;
    const qsizetype unit = form == Form::Bytes ? 1 : 2;
    const auto codeAt = [&](qsizetype i) -> char32_t {
        if (form == Form::Bytes)
            return uchar(body[i]);
        const auto a = uchar(body[i]);
        const auto b = uchar(body[i + 1]);
        return form == Form::Utf16LE ? char32_t(a | b << 8) : char32_t(a << 8 | b);
    };
    Line line;
    for (qsizetype i = 0; i < body.size(); i += unit) {
        const char32_t code = codeAt(i);
        if (code == '\n' || code == '\r') {
            // CR LF is one ending; a CR on its own ends a line too.
            const bool pair = code == '\r' && i + unit < body.size() && codeAt(i + unit) == '\n';
            line.ending = body.sliced(i, pair ? 2 * unit : unit);
            if (pair)
                i += unit;
            lines.append(line);
            line = Line();
            continue;
        }
        line.chars.append(code);
        line.offsets.append(line.content.size());
        line.content += body.sliced(i, unit);
    }
    if (!line.content.isEmpty())
        lines.append(line);
    // 8-bit lines are split into characters by their own encoding; UTF-16
    // units are characters as they are (halves of a pair are above 0x7F).
    for (Line &l : lines) {
        if (form == Form::Bytes) {
            l.chars.clear();
            l.offsets.clear();
            splitCharacters(l);
        } else {
            l.offsets.append(l.content.size());
        }
    }
    return lines;
}

bool blank(char32_t c)
{
    return c == ' ' || c == '\t';
}

QList<char32_t> trimmed(const QList<char32_t> &text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && blank(text[b]))
        ++b;
    while (e > b && blank(text[e - 1]))
        --e;
    return text.mid(b, e - b);
}

bool sameAscii(const QList<char32_t> &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char32_t x = (a[i] >= 'A' && a[i] <= 'Z') ? a[i] + 32 : a[i];
        const char32_t y = (b[i] >= 'A' && b[i] <= 'Z') ? char32_t(b[i] + 32) : char32_t(b[i]);
        if (x != y)
            return false;
    }
    return true;
}

// "[name]" with blanks around, anything after the last "]" ignored.
std::optional<QList<char32_t>> headerName(const QList<char32_t> &chars)
{
    const QList<char32_t> text = trimmed(chars);
    const qsizetype close = text.lastIndexOf(U']');
    if (text.isEmpty() || text.first() != '[' || close < 1)
        return std::nullopt;
    return trimmed(text.mid(1, close - 1));
}

Reading read(const QByteArray &data)
{
    Reading r;
    QByteArray body = data;
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) {
        r.form = data.startsWith("\xFF\xFE") ? Form::Utf16LE : Form::Utf16BE;
        r.bom = data.left(2);
        body = data.mid(2);
        if (body.size() % 2 != 0) {
            r.tail = body.right(1);
            body.chop(1);
        }
    } else if (data.startsWith(Bom)) {
        r.bom = Bom;
        body = data.mid(Bom.size());
    }
    r.lines = splitLines(body, r.form);

    for (qsizetype i = 0; i < r.lines.size(); ++i) {
        const QList<char32_t> &chars = r.lines[i].chars;
        if (const auto name = headerName(chars)) {
            if (r.header >= 0)
                break;
            if (sameAscii(*name, "Form"))
                r.header = i;
            continue;
        }
        const qsizetype equals = chars.indexOf(U'=');
        if (r.header < 0 || equals < 0)
            continue;
        const QList<char32_t> name = trimmed(chars.first(equals));
        for (int k = 0; k < 4; ++k) {
            if (r.key[k] < 0 && sameAscii(name, KeyNames[k]))
                r.key[k] = i;
        }
    }
    return r;
}

// ASCII text as the file's form writes it.
QByteArray encoded(const QByteArray &ascii, Form form)
{
    if (form == Form::Bytes)
        return ascii;
    QByteArray bytes;
    for (const char c : ascii) {
        const QByteArray pair = form == Form::Utf16LE ? QByteArray(1, c) + '\0' : '\0' + QByteArray(1, c);
        bytes += pair;
    }
    return bytes;
}

bool isKeyLine(const Reading &r, qsizetype i)
{
    for (qsizetype k : r.key) {
        if (k == i)
            return true;
    }
    return false;
}

void checkSaved(const QByteArray &input, const QByteArray &output, const std::array<QByteArray, 4> &values)
{
    const Reading in = read(input);
    const Reading out = read(output);

    if (in.bom != out.bom || in.form != out.form)
        fail("byte order mark or encoding added or lost");
    if (in.tail != out.tail)
        fail("the odd last byte of a UTF-16 file moved or changed");
    if (out.header < 0)
        fail("no [Form] section after the save", printable(output));

    // The key lines: a value replaced in place keeps what stands before the
    // "=" and the line's ending; a key added is written plainly, in the
    // file's encoding.
    for (int k = 0; k < 4; ++k) {
        if (out.key[k] < 0)
            fail("a key is missing after the save", KeyNames[k]);
        const Line &line = out.lines[out.key[k]];
        QByteArray expected = encoded(KeyNames[k] + '=' + values[k], in.form);
        if (in.key[k] >= 0) {
            const Line &before = in.lines[in.key[k]];
            const qsizetype equals = before.chars.indexOf(U'=');
            expected = before.content.left(before.offsets[equals + 1]) + encoded(values[k], in.form);
            if (!before.ending.isEmpty() && line.ending != before.ending)
                fail("a key line's ending changed", KeyNames[k]);
        }
        if (line.content != expected)
            fail("key line not as expected", printable(line.content) + " != " + printable(expected));
        if (line.ending.isEmpty() && out.key[k] != out.lines.size() - 1)
            fail("a key line without ending");
    }

    // Lines the save adds end alike: keys added to a [Form] section as the
    // nearest of the section's lines above them that has an ending, a
    // section added at the end (or keys below a section without endings) as
    // the file's first line.
    QList<qsizetype> added;
    for (int k = 0; k < 4; ++k) {
        if (in.key[k] < 0)
            added.append(out.key[k]);
    }
    if (in.header < 0)
        added.append(out.header);
    std::sort(added.begin(), added.end());
    QByteArray style;
    // Nothing is added above the first added key, so the lines above it
    // stand where they stood in the input.
    for (qsizetype i = added.isEmpty() || in.header < 0 ? -1 : added.first() - 1; i >= in.header && i >= 0; --i) {
        if (!in.lines[i].ending.isEmpty()) {
            style = in.lines[i].ending;
            break;
        }
    }
    for (const Line &line : in.lines) {
        if (!style.isEmpty())
            break;
        style = line.ending;
    }
    for (const qsizetype i : added) {
        if (style.isEmpty())
            style = out.lines[i].ending;
        if (!out.lines[i].ending.isEmpty() && out.lines[i].ending != style)
            fail("an added line ends in another style", printable(output));
    }

    // Every other line, byte for byte and in order. Only the input's last
    // line may gain a line ending, when something now follows it.
    QList<QByteArray> kept;
    for (qsizetype i = 0; i < in.lines.size(); ++i) {
        if (!isKeyLine(in, i))
            kept.append(in.lines[i].bytes());
    }
    QList<QByteArray> now;
    qsizetype lastKept = -1;
    for (qsizetype i = 0; i < out.lines.size(); ++i) {
        if (isKeyLine(out, i))
            continue;
        if (i == out.header && in.header < 0) {
            if (out.lines[i].content != encoded("[Form]", in.form))
                fail("added header not as expected", printable(out.lines[i].content));
            continue;
        }
        now.append(out.lines[i].bytes());
        lastKept = i;
    }
    if (kept.size() != now.size())
        fail("lines added or lost", QByteArray::number(kept.size()) + " before, " + QByteArray::number(now.size())
                                        + " after:\n" + printable(input) + "\n    " + printable(output));
    const bool lastOpen = !in.lines.isEmpty() && in.lines.last().ending.isEmpty()
                          && !isKeyLine(in, in.lines.size() - 1);
    const bool followed = lastKept < out.lines.size() - 1;
    for (qsizetype i = 0; i < kept.size(); ++i) {
        if (now[i] == kept[i])
            continue;
        if (lastOpen && followed && i == kept.size() - 1
            && (now[i] == kept[i] + encoded("\n", in.form) || now[i] == kept[i] + encoded("\r\n", in.form)
                || now[i] == kept[i] + encoded("\r", in.form)))
            continue;
        fail("a line changed", printable(kept[i]) + " -> " + printable(now[i]));
    }
}

void checkLoaded(const SignalState &state, const std::array<int, 4> &expected, const char *what)
{
    if (state.SequenceN != quint16(expected[0]) || state.SequenceS != quint16(expected[1])
        || state.Tenmetsu != quint16(expected[2]) || state.HideMC != quint8(expected[3]))
        fail(what);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));

    // The read must take whatever is there; keys that are absent give the
    // defaults.
    SignalState loaded;
    loaded.SequenceN = loaded.SequenceS = loaded.Tenmetsu = 1;
    loaded.HideMC = 1;
    SettingsText::read(loaded, input);
    const Reading before = read(input);
    const std::array<int, 4> seen = {loaded.SequenceN, loaded.SequenceS, loaded.Tenmetsu, loaded.HideMC};
    for (int k = 0; k < 4; ++k) {
        if (before.key[k] < 0 && seen[k] != DefaultValues[k])
            fail("an absent key did not load its default", KeyNames[k]);
    }

    // The values to save come from the input's last bytes, so the fuzzer
    // can steer them to their edges.
    SignalState state;
    if (size >= 7) {
        const uint8_t *v = data + size - 7;
        state.SequenceN = quint16(v[0] | v[1] << 8);
        state.SequenceS = quint16(v[2] | v[3] << 8);
        state.Tenmetsu = quint16(v[4] | v[5] << 8);
        state.HideMC = v[6];
    }
    const std::array<int, 4> saved = {state.SequenceN, state.SequenceS, state.Tenmetsu, state.HideMC};
    const std::array<QByteArray, 4> texts = {
        QByteArray::number(saved[0]),
        QByteArray::number(saved[1]),
        QByteArray::number(saved[2]),
        QByteArray::number(saved[3]),
    };

    const QByteArray once = SettingsText::updatedContent(input, state);
    checkSaved(input, once, texts);

    SignalState reloaded;
    SettingsText::read(reloaded, once);
    checkLoaded(reloaded, saved, "the values read after the save differ from the ones saved");

    const QByteArray twice = SettingsText::updatedContent(once, state);
    if (twice != once)
        fail("saving twice differs from saving once", printable(once) + "\n    " + printable(twice));
    return 0;
}
