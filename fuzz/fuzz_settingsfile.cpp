// Feeds arbitrary bytes to the settings file as its content: loads it, saves
// the four settings into it, loads the result, saves again. Aborts when a
// save loses or reorders a line that is not one of the four keys, when the
// values read back differ from the ones saved, or when a second save changes
// the file. The file's rules are read here apart from SettingsFile.cpp, from
// what the file format promises, so a slip in the program's own reading
// shows up as a difference.

#include "Error.h"
#include "SettingsFile.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QTemporaryDir>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

QTemporaryDir *tempDir = nullptr;
QString settingsPath;

const QByteArray Bom = QByteArrayLiteral("\xEF\xBB\xBF");
const std::array<QByteArray, 4> KeyNames = {
    QByteArrayLiteral("SequenceN"),
    QByteArrayLiteral("SequenceS"),
    QByteArrayLiteral("Tenmetsu"),
    QByteArrayLiteral("HideMC"),
};
const std::array<int, 4> DefaultValues = {Defaults::SequenceN, Defaults::SequenceS, Defaults::Tenmetsu,
                                          Defaults::HideMC};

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

void writeFile(const QByteArray &bytes)
{
    QFile file(settingsPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fail("cannot write the input file");
}

QByteArray readFile()
{
    QFile file(settingsPath);
    if (!file.open(QIODevice::ReadOnly))
        fail("cannot read the saved file");
    return file.readAll();
}

// One line: its text and its ending (LF, CR LF, or nothing at the very end).
struct Line
{
    QByteArray content;
    QByteArray ending;
    QByteArray bytes() const { return content + ending; }
};

// The file as the settings code should see it.
struct Reading
{
    bool bom = false;
    QList<Line> lines;
    // Index of the first [Form] header, -1 when there is none.
    qsizetype header = -1;
    // Index of the first line of each key inside that section, or -1.
    std::array<qsizetype, 4> key{-1, -1, -1, -1};
};

bool blank(char c) { return c == ' ' || c == '\t'; }

QByteArray trimmed(const QByteArray &text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && blank(text[b]))
        ++b;
    while (e > b && blank(text[e - 1]))
        --e;
    return text.mid(b, e - b);
}

bool sameAscii(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char x = (a[i] >= 'A' && a[i] <= 'Z') ? char(a[i] + 32) : a[i];
        const char y = (b[i] >= 'A' && b[i] <= 'Z') ? char(b[i] + 32) : b[i];
        if (x != y)
            return false;
    }
    return true;
}

// "[name]" with blanks around, anything after the last "]" ignored.
std::optional<QByteArray> headerName(const QByteArray &content)
{
    const QByteArray text = trimmed(content);
    const qsizetype close = text.lastIndexOf(']');
    if (!text.startsWith('[') || close < 1)
        return std::nullopt;
    return trimmed(text.mid(1, close - 1));
}

Reading read(const QByteArray &data)
{
    Reading r;
    QByteArray rest = data;
    if (rest.startsWith(Bom)) {
        r.bom = true;
        rest = rest.mid(Bom.size());
    }
    while (!rest.isEmpty()) {
        Line line;
        const qsizetype lf = rest.indexOf('\n');
        if (lf < 0) {
            line.content = rest;
            rest.clear();
        } else {
            line.content = rest.left(lf);
            line.ending = "\n";
            if (line.content.endsWith('\r')) {
                line.content.chop(1);
                line.ending = "\r\n";
            }
            rest = rest.mid(lf + 1);
        }
        r.lines.append(line);
    }

    for (qsizetype i = 0; i < r.lines.size(); ++i) {
        const QByteArray &content = r.lines[i].content;
        if (const auto name = headerName(content)) {
            if (r.header >= 0)
                break;
            if (sameAscii(*name, "Form"))
                r.header = i;
            continue;
        }
        const qsizetype equals = content.indexOf('=');
        if (r.header < 0 || equals < 0)
            continue;
        const QByteArray name = trimmed(content.left(equals));
        for (int k = 0; k < 4; ++k) {
            if (r.key[k] < 0 && sameAscii(name, KeyNames[k]))
                r.key[k] = i;
        }
    }
    return r;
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

    if (in.bom != out.bom)
        fail("BOM added or lost");
    if (out.header < 0)
        fail("no [Form] section after the save", printable(output));

    // The key lines: a value replaced in place keeps what stands before the
    // "=" and the line's ending; a key added is written plainly.
    for (int k = 0; k < 4; ++k) {
        if (out.key[k] < 0)
            fail("a key is missing after the save", KeyNames[k]);
        const Line &line = out.lines[out.key[k]];
        QByteArray expected = KeyNames[k] + '=' + values[k];
        if (in.key[k] >= 0) {
            const Line &before = in.lines[in.key[k]];
            expected = before.content.left(before.content.indexOf('=') + 1) + values[k];
            if (!before.ending.isEmpty() && line.ending != before.ending)
                fail("a key line's ending changed", KeyNames[k]);
        }
        if (line.content != expected)
            fail("key line not as expected", printable(line.content) + " != " + printable(expected));
        if (line.ending.isEmpty() && out.key[k] != out.lines.size() - 1)
            fail("a key line without ending");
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
            if (out.lines[i].content != "[Form]")
                fail("added header not as expected", printable(out.lines[i].content));
            continue;
        }
        now.append(out.lines[i].bytes());
        lastKept = i;
    }
    if (kept.size() != now.size())
        fail("lines added or lost", QByteArray::number(kept.size()) + " before, " + QByteArray::number(now.size())
                                        + " after:\n" + printable(input) + "\n    " + printable(output));
    const bool lastOpen = !in.lines.isEmpty() && in.lines.last().ending.isEmpty() && !isKeyLine(in, in.lines.size() - 1);
    const bool followed = lastKept < out.lines.size() - 1;
    for (qsizetype i = 0; i < kept.size(); ++i) {
        if (now[i] == kept[i])
            continue;
        if (lastOpen && followed && i == kept.size() - 1
            && (now[i] == kept[i] + "\n" || now[i] == kept[i] + "\r\n"))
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

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The save syncs the file to disk; on a RAM file system that costs
    // nothing, and the fuzzer runs many times faster.
    const QString shm = QStringLiteral("/dev/shm");
    tempDir = QFileInfo(shm).isDir() && QFileInfo(shm).isWritable()
                  ? new QTemporaryDir(shm + QStringLiteral("/rukatto-fuzz-XXXXXX"))
                  : new QTemporaryDir;
    if (!tempDir->isValid())
        fail("no temporary folder");
    settingsPath = tempDir->filePath(QStringLiteral("settings.ini"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    writeFile(input);

    // The load must take whatever is there; keys that are absent give the
    // defaults.
    SignalState loaded;
    loaded.SequenceN = loaded.SequenceS = loaded.Tenmetsu = 1;
    loaded.HideMC = 1;
    SettingsFile::load(loaded, settingsPath);
    if (readFile() != input)
        fail("the load changed the file");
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
        QByteArray::number(saved[0]), QByteArray::number(saved[1]),
        QByteArray::number(saved[2]), QByteArray::number(saved[3]),
    };

    try {
        SettingsFile::save(state, settingsPath);
    } catch (const Error &error) {
        fail("the save was refused", error.text().toUtf8());
    }
    const QByteArray once = readFile();
    checkSaved(input, once, texts);

    SignalState reloaded;
    SettingsFile::load(reloaded, settingsPath);
    checkLoaded(reloaded, saved, "the values loaded after the save differ from the ones saved");

    try {
        SettingsFile::save(state, settingsPath);
    } catch (const Error &error) {
        fail("the second save was refused", error.text().toUtf8());
    }
    const QByteArray twice = readFile();
    if (twice != once)
        fail("saving twice differs from saving once", printable(once) + "\n    " + printable(twice));
    return 0;
}
