#include "SettingsFile.h"

#include "Error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <array>
#include <limits>
#include <optional>

namespace SettingsFile {

namespace {

// Views of literals: constants with nothing to construct at start-up.
constexpr QByteArrayView SectionName("Form");
constexpr QByteArrayView Utf8Bom("\xEF\xBB\xBF");
constexpr QByteArrayView Utf16LeBom("\xFF\xFE");
constexpr QByteArrayView Utf16BeBom("\xFE\xFF");

// The four keys in the order they are read, written and added to a file.
enum Key { KeySequenceN, KeySequenceS, KeyTenmetsu, KeyHideMC, KeyCount };
constexpr std::array<QByteArrayView, KeyCount> KeyNames = {
    QByteArrayView("SequenceN"),
    QByteArrayView("SequenceS"),
    QByteArrayView("Tenmetsu"),
    QByteArrayView("HideMC"),
};

// Longest value text the conversion looks at; the rest is cut off.
constexpr qsizetype MaxValueLength = 2047;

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

// How the file's text is stored. An 8-bit file is UTF-8, with or without a
// byte order mark, or the Japanese ANSI code page (Shift-JIS, code page 932)
// that Windows programs write; UTF-16 files, which Windows' own INI functions
// and Notepad write, start with their byte order mark.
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
    QByteArray encoded(QByteArrayView ascii) const
    {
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
};

Text decode(const QByteArray &data)
{
    Text text;
    if (data.startsWith(Utf16LeBom) || data.startsWith(Utf16BeBom)) {
        const bool little = data.startsWith(Utf16LeBom);
        text.encoding = little ? Encoding::Utf16LE : Encoding::Utf16BE;
        text.bomLength = Utf16LeBom.size();
        text.unitSize = 2;
        const qsizetype count = (data.size() - text.bomLength) / 2;
        text.tailLength = (data.size() - text.bomLength) % 2;
        text.units.resize(count);
        for (qsizetype i = 0; i < count; ++i) {
            const auto first = uchar(data[text.bomLength + 2 * i]);
            const auto second = uchar(data[text.bomLength + 2 * i + 1]);
            const char16_t unit = little ? char16_t(first | second << 8) : char16_t(first << 8 | second);
            text.units[i] = unit < 0x80 ? char(unit) : '\x80';
        }
        return text;
    }
    if (data.startsWith(Utf8Bom))
        text.bomLength = Utf8Bom.size();
    text.units = data.sliced(text.bomLength);
    return text;
}

// Shift-JIS: a lead byte takes the next byte with it when that is a trail
// byte. Line ends, blanks, "=" and ";" lie below 0x40 and are never taken;
// "[", "]" and "\" may be (ゾ is 83 5D).
bool isLeadByte(char c)
{
    const auto b = uchar(c);
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool isTrailByte(char c)
{
    const auto b = uchar(c);
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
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
        if (isLeadByte(text[i]) && i + 1 < text.size() && isTrailByte(text[i + 1]))
            ++i;
        else if (text[i] == ']')
            found = i;
    }
    return found;
}

// One line of the file, in units: [start, contentEnd) is its text,
// [contentEnd, end) its line ending (LF or CR LF, empty for a last line
// without one).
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
    std::array<qsizetype, KeyCount> keyLine{-1, -1, -1, -1};
    // Unit offset of the first unit after the key line's "=".
    std::array<qsizetype, KeyCount> valueStart{-1, -1, -1, -1};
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
        const qsizetype lf = data.indexOf('\n', pos);
        if (lf < 0) {
            line.contentEnd = line.end = data.size();
        } else {
            line.contentEnd = (lf > pos && data[lf - 1] == '\r') ? lf - 1 : lf;
            line.end = lf + 1;
        }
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
            if (layout.keyLine[k] < 0 && sameName(key, KeyNames[k])) {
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

// The file's new bytes: every value replaced where it stands, missing keys
// added after the section's last key, a missing section added at the end,
// all in the file's own encoding; every other byte as it was.
QByteArray updatedContent(const QByteArray &data, const std::array<QByteArray, KeyCount> &values)
{
    const Text text = decode(data);
    const Layout layout = scan(text);
    const QByteArray eol = (layout.sectionLine >= 0 ? addedKeysEnding(text, layout)
                                                    : firstLineEnding(text, layout)).toByteArray();

    QByteArray added;
    for (int k = 0; k < KeyCount; ++k) {
        if (layout.keyLine[k] < 0)
            added += KeyNames[k].toByteArray() + '=' + values[k] + eol;
    }

    QByteArray out;
    out.reserve(data.size() + (added.size() + 16) * text.unitSize);
    // The file's bytes from unit `from` up to unit `to`, as they are.
    const auto copy = [&](qsizetype from, qsizetype to) {
        const qsizetype start = text.byteOffset(from);
        out += QByteArrayView(data).sliced(start, text.byteOffset(to) - start);
    };
    out += data.first(text.bomLength);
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
    out += QByteArrayView(data).last(text.tailLength);
    return out;
}

// Writes content over the existing file in place, for a folder where no
// file can be made beside it or renamed over it. True only when the file
// then holds exactly content.
bool writeInPlace(const QString &filePath, const QByteArray &old, const QByteArray &content)
{
    QFile file(filePath);
    // ReadWrite, as WriteOnly would cut the file to nothing at once;
    // ExistingOnly, as only a file that is there may be written this way;
    // Unbuffered, so a failed write shows at once and nothing is left in a
    // buffer to be written later over what is put back.
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered))
        return false;
    const auto writeAt = [&file](qint64 offset, QByteArrayView bytes) {
        return file.seek(offset) && file.write(bytes.data(), bytes.size()) == bytes.size();
    };

    // The part beyond the old length first: on a full disk that is what
    // fails, and cutting the file back leaves the old bytes as they were.
    const qsizetype oldSize = old.size();
    if (content.size() > oldSize && !writeAt(oldSize, QByteArrayView(content).sliced(oldSize))) {
        file.resize(oldSize);
        return false;
    }
    if (writeAt(0, QByteArrayView(content).first(qMin(oldSize, content.size())))
        && file.resize(content.size())) {
        // Closing can still report a write the system put off.
        file.close();
        return file.error() == QFileDevice::NoError;
    }
    // Failed over the old bytes: put them back as far as the system lets us.
    writeAt(0, old);
    file.resize(oldSize);
    return false;
}

// Replaces the extension of the name after the last of separators.
QString replaceExtension(const QString &path, QStringView separators)
{
    qsizetype nameStart = 0;
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (separators.contains(path[i])) {
            nameStart = i + 1;
            break;
        }
    }
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot >= nameStart ? path.left(dot) : path;
    return stem + QStringLiteral(".ini");
}

} // namespace

void refuseWrite(const QString &filePath)
{
    throw Error(QStringLiteral("%1 に書き込めません").arg(QDir::toNativeSeparators(filePath)));
}

QString pathForExecutable(const QString &executablePath)
{
#ifdef Q_OS_WIN
    return replaceExtension(QDir::toNativeSeparators(executablePath), u"\\:");
#else
    return replaceExtension(executablePath, u"/");
#endif
}

QString path()
{
    return pathForExecutable(QCoreApplication::applicationFilePath());
}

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
    if (first == '$' || first == 'x' || first == 'X'
        || rest.startsWith("0x") || rest.startsWith("0X")) {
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

void load(SignalState &state, const QString &filePath)
{
    QByteArray data;
    // Anything but a plain file (a folder, a pipe) would at best read as
    // nothing, at worst block start-up.
    if (QFileInfo(filePath).isFile()) {
        QFile file(filePath);
        if (file.open(QIODevice::ReadOnly))
            data = file.readAll();
    }

    const Text text = decode(data);
    const Layout layout = scan(text);
    const std::array<int, KeyCount> defaults = {Defaults::SequenceN, Defaults::SequenceS, Defaults::Tenmetsu, Defaults::HideMC};
    std::array<int, KeyCount> values = defaults;
    for (int k = 0; k < KeyCount; ++k) {
        if (layout.keyLine[k] >= 0)
            values[k] = convertValue(valueText(text, layout, k), defaults[k]);
    }

    // Low bits only; the sliders bring the durations into range later.
    state.SequenceN = quint16(values[KeySequenceN]);
    state.SequenceS = quint16(values[KeySequenceS]);
    state.Tenmetsu = quint16(values[KeyTenmetsu]);
    state.HideMC = quint8(values[KeyHideMC]);
}

void save(const SignalState &state, const QString &filePath)
{
    const QFileInfo info(filePath);
    QByteArray old;
    if (info.exists()) {
        if (!info.isFile() || !info.isWritable())
            refuseWrite(filePath);
        // Content that cannot be read must not be replaced by a file that
        // lacks it.
        QFile file(filePath);
        if (!file.open(QIODevice::ReadOnly))
            refuseWrite(filePath);
        old = file.readAll();
        if (file.error() != QFileDevice::NoError)
            refuseWrite(filePath);
    }

    const std::array<QByteArray, KeyCount> values = {
        QByteArray::number(state.SequenceN),
        QByteArray::number(state.SequenceS),
        QByteArray::number(state.Tenmetsu),
        QByteArray::number(state.HideMC),
    };
    const QByteArray content = updatedContent(old, values);

    // All four keys in one replacement: the file is wholly old or wholly
    // new, never half written. QSaveFile writes through a symlink, keeps
    // the permission bits and removes its temporary file when it fails.
    QSaveFile file(filePath);
    if (file.open(QIODevice::WriteOnly)) {
        // The explicit flush matters: commit() does not notice a write that
        // fails while its buffer is flushed (a full disk), and would rename
        // a truncated file over the old one.
        if (file.write(content) != content.size() || !file.flush()) {
            file.cancelWriting();
            refuseWrite(filePath);
        }
        if (file.commit())
            return;
    }

    // The folder lets no temporary file be made or renamed over the old
    // one (a writable file beside a system-wide install), yet the file
    // itself may be written. QSaveFile's direct-write fallback is no help:
    // it covers only a temporary file refused with EACCES, not EPERM (an
    // immutable folder) nor a failed rename, and then cuts the old file
    // before the new bytes are known to fit.
    if (!info.exists() || !writeInPlace(filePath, old, content))
        refuseWrite(filePath);
}

} // namespace SettingsFile


