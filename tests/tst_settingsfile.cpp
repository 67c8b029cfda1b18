#include "Error.h"
#include "SettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

namespace {

const QByteArray Bom = QByteArrayLiteral("\xEF\xBB\xBF");

SignalState makeState(quint16 n, quint16 s, quint16 t, quint8 h)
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
QByteArray utf16(const QString &text, QSysInfo::Endian order)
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

QByteArray utf16le(const QString &text)
{
    return utf16(text, QSysInfo::LittleEndian);
}

QByteArray utf16be(const QString &text)
{
    return utf16(text, QSysInfo::BigEndian);
}

// Every byte value four times over, line feeds and brackets included.
QByteArray binaryGarbage()
{
    QByteArray bytes;
    for (int round = 0; round < 4; ++round) {
        for (int b = 0; b < 256; ++b)
            bytes += char(b);
    }
    return bytes;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                               QDir::Name);
}

QString refusal(const QString &path)
{
    return QStringLiteral("%1 に書き込めません").arg(QDir::toNativeSeparators(path));
}

// Saves some settings and gives the refusal's text; "saved" when none came.
QString refusalOfSave(const QString &path)
{
    try {
        SettingsFile::save(makeState(8000, 2000, 250, 2), path);
    } catch (const Error &error) {
        return error.text();
    }
    return QStringLiteral("saved");
}

#ifdef Q_OS_UNIX
// Saves with the file size limited to limit bytes, as on a disk that fills
// up; the error's text, empty when the save went through.
QString saveWithFileSizeLimit(const SignalState &state, const QString &path, rlim_t limit)
{
    rlimit saved {};
    if (::getrlimit(RLIMIT_FSIZE, &saved) != 0)
        return QStringLiteral("getrlimit failed");
    if (saved.rlim_max != RLIM_INFINITY && limit > saved.rlim_max)
        return QStringLiteral("hard file size limit too low");
    rlimit limited = saved;
    limited.rlim_cur = limit;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (::setrlimit(RLIMIT_FSIZE, &limited) != 0) {
        std::signal(SIGXFSZ, oldHandler);
        return QStringLiteral("setrlimit failed");
    }
    QString message;
    try {
        SettingsFile::save(state, path);
    } catch (const Error &error) {
        message = error.text();
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    return message;
}
#endif

#ifdef Q_OS_LINUX
// Sets or clears a file's or folder's immutable flag, as chattr does; 0 or
// the errno of the failure.
int setImmutable(const QString &path, bool immutable)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int result = 0;
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
        result = errno;
    } else {
        flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0)
            result = errno;
    }
    ::close(fd);
    return result;
}
#endif

// A temporary folder that can be locked: nothing can then be created,
// renamed or removed in it, while a file already in it stays writable. Root
// ignores file rights, so for root the folder is made immutable (chattr +i);
// anyone else gets a read-only folder. Everything is unlocked again when the
// fixture goes, however the test ends, so no folder is left that cannot be
// deleted.
class LockedFolder
{
public:
    LockedFolder()
    {
        // tmpfs, among others, has no immutable flag; the build folder's file
        // system may have it.
        const QStringList parents{QDir::tempPath(), QCoreApplication::applicationDirPath()};
        for (const QString &parent : parents) {
            // An unusable TMPDIR gives an empty temporary path.
            if (parent.isEmpty())
                continue;
            auto dir = std::make_unique<QTemporaryDir>(parent + QStringLiteral("/tst_settingsfile-XXXXXX"));
            if (!dir->isValid())
                continue;
#ifdef Q_OS_LINUX
            const int error = setImmutable(dir->path(), true);
            if (error == 0) {
                setImmutable(dir->path(), false);
                m_immutable = true;
                m_dir = std::move(dir);
                return;
            }
            m_why = QStringLiteral("chattr +i in %1: %2").arg(parent, QString::fromLocal8Bit(std::strerror(error)));
            // Not allowed to set it: file rights lock, on any file system.
            if (error == EPERM) {
                m_dir = std::move(dir);
                return;
            }
            if (!m_dir)
                m_dir = std::move(dir);
#else
            m_dir = std::move(dir);
            return;
#endif
        }
    }

    // A copy would unlock what the original still holds locked.
    LockedFolder(const LockedFolder &) = delete;
    LockedFolder &operator=(const LockedFolder &) = delete;

    ~LockedFolder()
    {
        for (auto it = m_locked.crbegin(); it != m_locked.crend(); ++it)
            unlock(*it);
    }

    bool isValid() const { return m_dir && m_dir->isValid(); }
    QString path() const { return m_dir->path(); }
    QString filePath(const QString &name) const { return m_dir->filePath(name); }

    // Locks the folder and proves that the lock holds; empty when done,
    // otherwise why this cannot be made real here.
    QString lockFolder()
    {
#ifndef Q_OS_UNIX
        return QStringLiteral("Folder locks are made with POSIX rights or the immutable flag.");
#else
        QString reason = lock(path(), true);
        if (!reason.isEmpty())
            return reason;
        QFile probe(filePath(QStringLiteral("probe")));
        if (probe.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            probe.remove();
            return QStringLiteral("This user can create files in a locked folder (%1).").arg(m_why);
        }
        return QString();
#endif
    }

    // Locks a file in the folder against writing and proves it; as
    // lockFolder().
    QString lockFile(const QString &name)
    {
#ifndef Q_OS_UNIX
        return QStringLiteral("File locks are made with POSIX rights or the immutable flag.");
#else
        QString reason = lock(filePath(name), false);
        if (!reason.isEmpty())
            return reason;
        QFile probe(filePath(name));
        if (probe.open(QIODevice::Append))
            return QStringLiteral("This user can write a locked file (%1).").arg(m_why);
        return QString();
#endif
    }

private:
    struct Locked
    {
        QString path;
        bool folder = false;
    };

    QString lock(const QString &target, bool folder)
    {
#ifdef Q_OS_LINUX
        if (m_immutable) {
            const int error = setImmutable(target, true);
            if (error != 0)
                return QStringLiteral("chattr +i %1: %2").arg(target, QString::fromLocal8Bit(std::strerror(error)));
            m_locked.append({target, folder});
            return QString();
        }
#endif
#ifdef Q_OS_UNIX
        if (::chmod(QFile::encodeName(target).constData(), folder ? 0555 : 0444) != 0)
            return QStringLiteral("chmod %1: %2").arg(target, QString::fromLocal8Bit(std::strerror(errno)));
        m_locked.append({target, folder});
#endif
        return QString();
    }

    void unlock(const Locked &locked)
    {
#ifdef Q_OS_LINUX
        if (m_immutable) {
            setImmutable(locked.path, false);
            return;
        }
#endif
#ifdef Q_OS_UNIX
        ::chmod(QFile::encodeName(locked.path).constData(), locked.folder ? 0755 : 0644);
#endif
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    bool m_immutable = false;
    QString m_why = QStringLiteral("no immutable flag here");
    QList<Locked> m_locked;
};

} // namespace

class TestSettingsFile : public QObject
{
    Q_OBJECT

private slots:
    void pathForExecutable_data();
    void pathForExecutable();
    void pathIsBesideTheExecutable();

    void convertValue_data();
    void convertValue();

    void loadFromAbsentFile();
    void load_data();
    void load();

    void saveIntoNewFile_data();
    void saveIntoNewFile();
    void saveIntoExistingFile_data();
    void saveIntoExistingFile();
    void saveKeepsPermissionBits();
    void saveWritesThroughSymlink();
    void refusedSave_data();
    void refusedSave();
    void refusedSaveWhenWriteFails_data();
    void refusedSaveWhenWriteFails();
    void saveIntoLockedFolder_data();
    void saveIntoLockedFolder();
    void refusedSaveIntoLockedFolder_data();
    void refusedSaveIntoLockedFolder();
};

void TestSettingsFile::pathForExecutable_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("expected");

#ifdef Q_OS_WIN
    QTest::newRow("extension replaced") << "C:/Apps/rukatto.exe" << "C:\\Apps\\rukatto.ini";
    QTest::newRow("dot in a folder name") << "C:/app.d/rukatto" << "C:\\app.d\\rukatto.ini";
    QTest::newRow("dot before a drive colon") << "a.b:rukatto" << "a.b:rukatto.ini";
#else
    QTest::newRow("no extension") << "/usr/bin/rukatto" << "/usr/bin/rukatto.ini";
    QTest::newRow("extension replaced") << "/x/rukatto.bin" << "/x/rukatto.ini";
    QTest::newRow("dot in a folder name") << "/opt/app.d/rukatto" << "/opt/app.d/rukatto.ini";
    QTest::newRow("last dot counts") << "/x/rukatto.tar.gz" << "/x/rukatto.tar.ini";
    QTest::newRow("hidden name") << "/x/.hidden" << "/x/.ini";
    QTest::newRow("trailing dot") << "/x/rukatto." << "/x/rukatto.ini";
    QTest::newRow("backslash is a name character") << "/x/a.d\\rukatto" << "/x/a.ini";
    QTest::newRow("colon is a name character") << "/x/a.d:rukatto" << "/x/a.ini";
    QTest::newRow("non-ASCII names") << "/ホーム/信号.d/るかっと.実行" << "/ホーム/信号.d/るかっと.ini";
    QTest::newRow("bare name") << "rukatto" << "rukatto.ini";
#endif
}

void TestSettingsFile::pathForExecutable()
{
    QFETCH(QString, executable);
    QFETCH(QString, expected);
    QCOMPARE(SettingsFile::pathForExecutable(executable), expected);
}

void TestSettingsFile::pathIsBesideTheExecutable()
{
#ifdef Q_OS_WIN
    const QString expected = QDir::toNativeSeparators(QCoreApplication::applicationDirPath()
                                                      + QStringLiteral("/tst_settingsfile.ini"));
#else
    const QString expected = QCoreApplication::applicationDirPath() + QStringLiteral("/tst_settingsfile.ini");
#endif
    QCOMPARE(SettingsFile::path(), expected);
}

void TestSettingsFile::convertValue_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("defaultValue");
    QTest::addColumn<int>("expected");

    const int def = 10000;
    const int intMax = std::numeric_limits<int>::max();
    const int intMin = std::numeric_limits<int>::min();

    QTest::newRow("decimal") << QByteArray("8000") << def << 8000;
    QTest::newRow("0x prefix") << QByteArray("0x1F40") << def << 8000;
    QTest::newRow("0X prefix, lower digits") << QByteArray("0X1f40") << def << 8000;
    QTest::newRow("$ prefix") << QByteArray("$1F40") << def << 8000;
    QTest::newRow("x prefix") << QByteArray("x1F40") << def << 8000;
    QTest::newRow("X prefix") << QByteArray("X1f40") << def << 8000;
    QTest::newRow("hex leading zeros") << QByteArray("$0000000001F40") << def << 8000;
    QTest::newRow("decimal leading zeros") << QByteArray("007") << def << 7;
    QTest::newRow("letters after digits") << QByteArray("12ab") << def << def;
    QTest::newRow("sign before $") << QByteArray("-$10") << def << def;
    QTest::newRow("sign before 0x") << QByteArray("+0x10") << def << def;
    QTest::newRow("hex above FFFFFFFF") << QByteArray("$100000000") << def << def;
    QTest::newRow("hex above FFFFFFFF after zeros") << QByteArray("$00000000100000000") << def << def;
    QTest::newRow("above 16 bits") << QByteArray("70000") << def << 70000;
    QTest::newRow("minus one") << QByteArray("-1") << def << -1;
    QTest::newRow("int32 max") << QByteArray("2147483647") << def << intMax;
    QTest::newRow("int32 max + 1") << QByteArray("2147483648") << def << def;
    QTest::newRow("int32 min") << QByteArray("-2147483648") << def << intMin;
    QTest::newRow("int32 min - 1") << QByteArray("-2147483649") << def << def;
    QTest::newRow("int32 min, leading zeros") << QByteArray("-0002147483648") << def << intMin;
    QTest::newRow("hex 7FFFFFFF") << QByteArray("$7FFFFFFF") << def << intMax;
    QTest::newRow("hex 80000000") << QByteArray("$80000000") << def << intMin;
    QTest::newRow("hex FFFFFFFF") << QByteArray("0xFFFFFFFF") << def << -1;
    QTest::newRow("minus zero") << QByteArray("-0") << def << 0;
    QTest::newRow("plus sign") << QByteArray("+5") << def << 5;
    QTest::newRow("sign alone") << QByteArray("-") << def << def;
    QTest::newRow("two signs") << QByteArray("+-5") << def << def;
    QTest::newRow("space after sign") << QByteArray("- 5") << def << def;
    QTest::newRow("empty") << QByteArray("") << def << def;
    QTest::newRow("empty, other default") << QByteArray("") << 3000 << 3000;
    QTest::newRow("only spaces") << QByteArray("   ") << def << def;
    QTest::newRow("leading spaces") << QByteArray("  12") << def << 12;
    QTest::newRow("tab before digits") << QByteArray("\t12") << def << def;
    QTest::newRow("trailing space") << QByteArray("12 ") << def << def;
    QTest::newRow("inner space") << QByteArray("1 2") << def << def;
    QTest::newRow("0x alone") << QByteArray("0x") << def << def;
    QTest::newRow("0x and one digit") << QByteArray("0x1") << def << 1;
    QTest::newRow("0x after spaces") << QByteArray(" 0x10") << def << 16;
    QTest::newRow("$ after spaces") << QByteArray("  $10") << def << 16;
    QTest::newRow("space after 0x") << QByteArray("0x 10") << def << def;
    QTest::newRow("sign after 0x") << QByteArray("0x-10") << def << def;
    QTest::newRow("0x twice") << QByteArray("0x0x10") << def << def;
    QTest::newRow("$ alone") << QByteArray("$") << def << def;
    QTest::newRow("x alone") << QByteArray("x") << def << def;
    QTest::newRow("not a hex digit") << QByteArray("$1G") << def << def;
    QTest::newRow("fraction") << QByteArray("1.5") << def << def;
    QTest::newRow("exponent") << QByteArray("1e3") << def << def;
    QTest::newRow("full-width digits") << QByteArray("１２") << def << def;
    QTest::newRow("NUL after digits") << QByteArray("12\0", 3) << def << def;

    // Only the first 2047 characters count, and they are cut before the
    // "0x" step.
    QTest::newRow("2047 characters, all used")
        << (QByteArray(2043, '0') + "1234") << def << 1234;
    QTest::newRow("cut keeps a valid start")
        << (QByteArray(2040, ' ') + "12345678") << def << 1234567;
    QTest::newRow("valid only beyond the cut")
        << (QByteArray(2047, ' ') + "5") << def << def;
    QTest::newRow("valid only through the cut")
        << ("+" + QByteArray(2045, '0') + "7x") << def << 7;
    QTest::newRow("cut before the 0x step")
        << ("0x" + QByteArray(2044, '0') + "1F") << def << 1;
}

void TestSettingsFile::convertValue()
{
    QFETCH(QByteArray, text);
    QFETCH(int, defaultValue);
    QFETCH(int, expected);
    QCOMPARE(SettingsFile::convertValue(text, defaultValue), expected);
}

void TestSettingsFile::loadFromAbsentFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("settings.ini"));

    SignalState state = makeState(1, 2, 3, 4);
    state.Phase = 5;
    SettingsFile::load(state, path);
    QCOMPARE(state.SequenceN, quint16(10000));
    QCOMPARE(state.SequenceS, quint16(3000));
    QCOMPARE(state.Tenmetsu, quint16(500));
    QCOMPARE(state.HideMC, quint8(0));
    QCOMPARE(state.Phase, quint8(5));
    QCOMPARE(entries(dir.path()), QStringList());

    // A folder in the file's place reads as no file at all.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("settings.ini")));
    state = makeState(1, 2, 3, 4);
    SettingsFile::load(state, path);
    QCOMPARE(state.SequenceN, quint16(10000));
    QCOMPARE(state.HideMC, quint8(0));
    QCOMPARE(entries(path), QStringList());
}

void TestSettingsFile::load_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("sequenceN");
    QTest::addColumn<int>("sequenceS");
    QTest::addColumn<int>("tenmetsu");
    QTest::addColumn<int>("hideMC");

    QTest::newRow("all four keys")
        << QByteArray("[Form]\nSequenceN=8000\nSequenceS=2000\nTenmetsu=250\nHideMC=1\n")
        << 8000 << 2000 << 250 << 1;
    QTest::newRow("empty file") << QByteArray() << 10000 << 3000 << 500 << 0;
    QTest::newRow("no Form section")
        << QByteArray("[Other]\nSequenceN=8000\nHideMC=1\n")
        << 10000 << 3000 << 500 << 0;
    QTest::newRow("keys before any section")
        << QByteArray("SequenceN=8000\n[Form]\nHideMC=1\n")
        << 10000 << 3000 << 500 << 1;
    QTest::newRow("unclosed header is no header")
        << QByteArray("[Form\nSequenceN=8000\n")
        << 10000 << 3000 << 500 << 0;
    QTest::newRow("mixed-case names")
        << QByteArray("[fORm]\nsEQUENCEn=8000\nSEQUENCES=2000\ntenmetsu=250\nHideMc=1\n")
        << 8000 << 2000 << 250 << 1;
    QTest::newRow("blanks around names and values")
        << QByteArray(" \t[ Form ]\t\n\t SequenceN \t= \t0x1F40 \t\nSequenceS=\t2000\nTenmetsu=12 \n")
        << 8000 << 2000 << 12 << 0;
    QTest::newRow("text after the header's bracket")
        << QByteArray("[Form] ; the settings\nSequenceN=8000\n")
        << 8000 << 3000 << 500 << 0;
    // Shift-JIS, as Windows programs write the file: the second byte of ゾ
    // (83 5D) is no "]", and Windows finds the section all the same.
    QTest::newRow("Shift-JIS text after the header, ending in 5D")
        << QByteArray("[Form]\x83\x5D\x83\x45\r\nSequenceN=8000\r\n")
        << 8000 << 3000 << 500 << 0;
    QTest::newRow("Shift-JIS comment on the header's line ending in 5D")
        << QByteArray("; \x90\xDD\x92\xE8\r\n[Form] ; \x83\x5D\r\nTenmetsu=250\r\n")
        << 10000 << 3000 << 250 << 0;
    // A lead byte never takes a line end with it: no trail byte lies below
    // 0x40.
    QTest::newRow("Shift-JIS lead byte before a line end")
        << QByteArray("; \x90\xDD\x83\n[Form]\nSequenceN=8000\n")
        << 8000 << 3000 << 500 << 0;
    // A valid UTF-8 line is no Shift-JIS: 定 (E5 AE 9A) ends in a Shift-JIS
    // lead byte, and "]" after it still closes the header.
    QTest::newRow("UTF-8 header ends the section")
        << QByteArray("[Form]\n[\xE8\xA8\xAD\xE5\xAE\x9A]\nSequenceN=1\n")
        << 10000 << 3000 << 500 << 0;
    // そ is 5D 30 in UTF-16 LE, 設定 2D 8A 9A 5B: bytes of "]" and "[",
    // yet no brackets.
    QTest::newRow("UTF-16 LE, CRLF")
        << utf16le(QStringLiteral("; 設定\r\n[Form] ; そ\r\nSequenceN=8000\r\nSequenceS=2000\r\nTenmetsu=250\r\nHideMC=1\r\n"))
        << 8000 << 2000 << 250 << 1;
    QTest::newRow("UTF-16 BE, CRLF")
        << utf16be(QStringLiteral("; 設定\r\n[Form]\r\nSequenceN=8000\r\nSequenceS=2000\r\nTenmetsu=250\r\nHideMC=1\r\n"))
        << 8000 << 2000 << 250 << 1;
    // Units that are no ASCII character are nothing the file's rules know,
    // not the ASCII characters that share a byte with them: U+0A5B is no
    // line end and no "[".
    QTest::newRow("UTF-16 units sharing a byte with ASCII")
        << utf16le(QStringLiteral("[Form]\r\nSequenceN=８０００\r\nHideMC=1\r\n") + QChar(0x0A5B) + QStringLiteral("Tenmetsu=250"))
        << 10000 << 3000 << 500 << 1;
    QTest::newRow("first of duplicate keys")
        << QByteArray("[Form]\nSequenceN=1\nsequencen=2\nSequenceN=3\n")
        << 1 << 3000 << 500 << 0;
    QTest::newRow("first of duplicate sections")
        << QByteArray("[Form]\nSequenceN=1\n[Other]\nSequenceS=5\n[form]\nSequenceN=3\nSequenceS=4\nHideMC=1\n")
        << 1 << 3000 << 500 << 0;
    QTest::newRow("CRLF lines")
        << QByteArray("[Form]\r\nSequenceN=8000\r\nSequenceS=2000\r\nTenmetsu=250\r\nHideMC=1\r\n")
        << 8000 << 2000 << 250 << 1;
    QTest::newRow("BOM before the header")
        << (Bom + "[Form]\r\nSequenceN=8000\r\n")
        << 8000 << 3000 << 500 << 0;
    QTest::newRow("no final line ending")
        << QByteArray("[Form]\nHideMC=1")
        << 10000 << 3000 << 500 << 1;
    QTest::newRow("binary garbage") << binaryGarbage() << 10000 << 3000 << 500 << 0;
    QTest::newRow("section after binary garbage")
        << (binaryGarbage() + "\n[Form]\nTenmetsu=250\n")
        << 10000 << 3000 << 250 << 0;
    QTest::newRow("bad values, key by key")
        << QByteArray("[Form]\nSequenceN=12ab\nSequenceS=2000\nTenmetsu=\nHideMC==1\n")
        << 10000 << 2000 << 500 << 0;
    QTest::newRow("line without =")
        << QByteArray("[Form]\nSequenceN 8000\n")
        << 10000 << 3000 << 500 << 0;
    QTest::newRow("hex forms")
        << QByteArray("[Form]\nSequenceN=0x1F40\nSequenceS=$7D0\nTenmetsu=xFA\nHideMC=X1\n")
        << 8000 << 2000 << 250 << 1;
    // Low 16 and 8 bits are stored, nothing is clamped.
    QTest::newRow("low bits")
        << QByteArray("[Form]\nSequenceN=70000\nSequenceS=-1\nTenmetsu=-2147483648\nHideMC=257\n")
        << 4464 << 65535 << 0 << 1;
    QTest::newRow("HideMC 2 kept")
        << QByteArray("[Form]\nHideMC=2\n[Other]\n") << 10000 << 3000 << 500 << 2;
    QTest::newRow("HideMC -1")
        << QByteArray("[Form]\nHideMC=-1\n") << 10000 << 3000 << 500 << 255;
    QTest::newRow("int32 overflow gives the default")
        << QByteArray("[Form]\nSequenceN=2147483648\nSequenceS=$FFFFFFFF\n")
        << 10000 << 65535 << 500 << 0;
}

void TestSettingsFile::load()
{
    QFETCH(QByteArray, content);
    QFETCH(int, sequenceN);
    QFETCH(int, sequenceS);
    QFETCH(int, tenmetsu);
    QFETCH(int, hideMC);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    writeFile(path, content);

    // Values unlike any default, so a key left untouched shows.
    SignalState state = makeState(1, 2, 3, 4);
    SettingsFile::load(state, path);
    QCOMPARE(int(state.SequenceN), sequenceN);
    QCOMPARE(int(state.SequenceS), sequenceS);
    QCOMPARE(int(state.Tenmetsu), tenmetsu);
    QCOMPARE(int(state.HideMC), hideMC);
    QCOMPARE(readFile(path), content);
}

void TestSettingsFile::saveIntoNewFile_data()
{
    QTest::addColumn<int>("sequenceN");
    QTest::addColumn<int>("sequenceS");
    QTest::addColumn<int>("tenmetsu");
    QTest::addColumn<int>("hideMC");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("defaults")
        << 10000 << 3000 << 500 << 0
        << QByteArray("[Form]\nSequenceN=10000\nSequenceS=3000\nTenmetsu=500\nHideMC=0\n");
    QTest::newRow("widest values, unsigned")
        << 65535 << 0 << 1 << 255
        << QByteArray("[Form]\nSequenceN=65535\nSequenceS=0\nTenmetsu=1\nHideMC=255\n");
}

void TestSettingsFile::saveIntoNewFile()
{
    QFETCH(int, sequenceN);
    QFETCH(int, sequenceS);
    QFETCH(int, tenmetsu);
    QFETCH(int, hideMC);
    QFETCH(QByteArray, expected);
#ifdef Q_OS_WIN
    expected.replace("\n", "\r\n");
#endif

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    const SignalState state = makeState(quint16(sequenceN), quint16(sequenceS), quint16(tenmetsu), quint8(hideMC));

    SettingsFile::save(state, path);
    QCOMPARE(readFile(path), expected);
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("settings.ini")});

    SignalState loaded = makeState(1, 2, 3, 4);
    SettingsFile::load(loaded, path);
    QCOMPARE(int(loaded.SequenceN), sequenceN);
    QCOMPARE(int(loaded.SequenceS), sequenceS);
    QCOMPARE(int(loaded.Tenmetsu), tenmetsu);
    QCOMPARE(int(loaded.HideMC), hideMC);
}

void TestSettingsFile::saveIntoExistingFile_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    // Every row saves SequenceN 8000, SequenceS 2000, Tenmetsu 250, HideMC 2.
    const QByteArray form = "[Form]\nSequenceN=8000\nSequenceS=2000\nTenmetsu=250\nHideMC=2\n";
    const QByteArray keys = "SequenceN=8000\nSequenceS=2000\nTenmetsu=250\nHideMC=2\n";

    // A file with no line ending yet gets the platform's.
#ifdef Q_OS_WIN
    const QByteArray firstForm = QByteArray(form).replace("\n", "\r\n");
#else
    const QByteArray &firstForm = form;
#endif

    QTest::newRow("empty file") << QByteArray("") << firstForm;
    QTest::newRow("BOM only") << Bom << (Bom + firstForm);
    QTest::newRow("section appended after foreign lines")
        << QByteArray("; comment\n[Other]\nKey=Value\n\nunknown line\n")
        << QByteArray("; comment\n[Other]\nKey=Value\n\nunknown line\n") + form;
    QTest::newRow("section appended, no final line ending")
        << QByteArray("[Other]\nKey=Value")
        << QByteArray("[Other]\nKey=Value\n") + form;
    QTest::newRow("section appended to CRLF file")
        << QByteArray("[Other]\r\nKey=Value")
        << QByteArray("[Other]\r\nKey=Value\r\n[Form]\r\nSequenceN=8000\r\nSequenceS=2000\r\nTenmetsu=250\r\nHideMC=2\r\n");
    QTest::newRow("first line ending sets the style")
        << QByteArray("[Other]\r\nA=1\nB=2\n")
        << QByteArray("[Other]\r\nA=1\nB=2\n[Form]\r\nSequenceN=8000\r\nSequenceS=2000\r\nTenmetsu=250\r\nHideMC=2\r\n");
    QTest::newRow("added keys end as the section's lines")
        << QByteArray("; comment\n[Form]\r\nSequenceN=1\r\n; note\n")
        << QByteArray("; comment\n[Form]\r\nSequenceN=8000\r\nSequenceS=2000\r\nTenmetsu=250\r\nHideMC=2\r\n; note\n");
    QTest::newRow("added keys after a last line without ending")
        << QByteArray("; comment\n[Form]\r\nSequenceN=1")
        << QByteArray("; comment\n[Form]\r\nSequenceN=8000\r\nSequenceS=2000\r\nTenmetsu=250\r\nHideMC=2\r\n");
    QTest::newRow("Shift-JIS header kept, keys added to it")
        << QByteArray("; \x90\xDD\x92\xE8\r\n[Form] ; \x83\x5D\r\nSequenceN=1\r\n")
        << QByteArray("; \x90\xDD\x92\xE8\r\n[Form] ; \x83\x5D\r\nSequenceN=8000\r\nSequenceS=2000\r\nTenmetsu=250\r\nHideMC=2\r\n");
    QTest::newRow("Shift-JIS value replaced")
        << QByteArray("[Form]\x83\x5D\nSequenceN=\x82\x50\nSequenceS=2\nTenmetsu=3\nHideMC=4\n")
        << QByteArray("[Form]\x83\x5D\n") + keys;
    QTest::newRow("UTF-16 LE, CRLF")
        << utf16le(QStringLiteral("; 設定\r\n[Form] ; そ\r\nSequenceN=1\r\n; メモ=1\r\n\r\n[Other]\r\nA=1\r\n"))
        << utf16le(QStringLiteral("; 設定\r\n[Form] ; そ\r\nSequenceN=8000\r\nSequenceS=2000\r\nTenmetsu=250\r\nHideMC=2\r\n"
                                  "; メモ=1\r\n\r\n[Other]\r\nA=1\r\n"));
    QTest::newRow("UTF-16 BE, CRLF, section appended")
        << utf16be(QStringLiteral("; 設定\r\n[Other]\r\nA=い"))
        << utf16be(QStringLiteral("; 設定\r\n[Other]\r\nA=い\r\n[Form]\r\nSequenceN=8000\r\nSequenceS=2000\r\nTenmetsu=250\r\nHideMC=2\r\n"));
    QTest::newRow("UTF-16 LE, LF, values replaced")
        << utf16le(QStringLiteral("[Form]\nSequenceN=1\nSequenceS=2\nTenmetsu=3\nHideMC=4\n"))
        << utf16le(QString::fromLatin1(form));
    QTest::newRow("UTF-16 byte order mark only")
        << QByteArray("\xFF\xFE") << utf16le(QString::fromLatin1(firstForm));
    // Half a unit is no character; it stays last, after the added keys, so
    // the units before it stay whole.
    QTest::newRow("UTF-16 with an odd last byte")
        << utf16le(QStringLiteral("[Form]\r\nSequenceN=1")) + '\x30'
        << utf16le(QStringLiteral("[Form]\r\nSequenceN=8000\r\nSequenceS=2000\r\nTenmetsu=250\r\nHideMC=2\r\n")) + '\x30';
    QTest::newRow("section appended after binary garbage")
        << binaryGarbage() << binaryGarbage() + "\n" + form;
    QTest::newRow("values replaced in place")
        << QByteArray("[Form]\nSequenceN=1\nSequenceS=2\nTenmetsu=3\nHideMC=4\n")
        << form;
    QTest::newRow("header is the last line")
        << QByteArray("[Other]\nA=1\n[Form]")
        << QByteArray("[Other]\nA=1\n") + form;
    QTest::newRow("keys go right after a header without keys")
        << QByteArray("[Form]\n; note=about the keys\n\n[Other]\n")
        << QByteArray("[Form]\n") + keys + "; note=about the keys\n\n[Other]\n";
    QTest::newRow("keys go after the last key line")
        << QByteArray("[Form]\nHideMC=\nOther=1\n\n; trailing comment\n")
        << QByteArray("[Form]\nHideMC=2\nOther=1\nSequenceN=8000\nSequenceS=2000\nTenmetsu=250\n\n; trailing comment\n");
    QTest::newRow("last key line without line ending")
        << QByteArray("[Form]\nSequenceN=1")
        << form;
    QTest::newRow("second [Form] left alone")
        << QByteArray("[Form]\nSequenceN=1\n[Form]\nSequenceS=2\n")
        << QByteArray("[Form]\nSequenceN=8000\nSequenceS=2000\nTenmetsu=250\nHideMC=2\n[Form]\nSequenceS=2\n");
    QTest::newRow("keys before any section left alone")
        << QByteArray("SequenceN=1\n[Form]\n")
        << QByteArray("SequenceN=1\n") + form;
    QTest::newRow("foreign lines kept byte for byte")
        << (Bom + "; comment\r\n"
                  "[Other]\r\n"
                  "SequenceN=1\r\n"
                  "\r\n"
                  "  [ form ]  \r\n"
                  "  sequencen = 0x10 ; note\r\n"
                  "garbage line\r\n"
                  "HIDEMC=7\r\n"
                  "sequencen=99\r\n"
                  "; trailing comment\r\n"
                  "\r\n"
                  "[Form]\r\n"
                  "Tenmetsu=5\r\n"
                  "[Last]\r\n"
                  "x=y")
        << (Bom + "; comment\r\n"
                  "[Other]\r\n"
                  "SequenceN=1\r\n"
                  "\r\n"
                  "  [ form ]  \r\n"
                  "  sequencen =8000\r\n"
                  "garbage line\r\n"
                  "HIDEMC=2\r\n"
                  "sequencen=99\r\n"
                  "SequenceS=2000\r\n"
                  "Tenmetsu=250\r\n"
                  "; trailing comment\r\n"
                  "\r\n"
                  "[Form]\r\n"
                  "Tenmetsu=5\r\n"
                  "[Last]\r\n"
                  "x=y");
}

void TestSettingsFile::saveIntoExistingFile()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    writeFile(path, before);
    const SignalState state = makeState(8000, 2000, 250, 2);

    SettingsFile::save(state, path);
    QCOMPARE(readFile(path), after);
    SettingsFile::save(state, path);
    QCOMPARE(readFile(path), after);
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("settings.ini")});

    SignalState loaded = makeState(1, 2, 3, 4);
    SettingsFile::load(loaded, path);
    QCOMPARE(loaded.SequenceN, state.SequenceN);
    QCOMPARE(loaded.SequenceS, state.SequenceS);
    QCOMPARE(loaded.Tenmetsu, state.Tenmetsu);
    QCOMPARE(loaded.HideMC, state.HideMC);
}

void TestSettingsFile::saveKeepsPermissionBits()
{
#ifndef Q_OS_UNIX
    QSKIP("Permission bits are a POSIX matter.");
#else
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    const QByteArray encoded = QFile::encodeName(path);

    for (const mode_t mode : {mode_t(0640), mode_t(0604), mode_t(0666)}) {
        writeFile(path, "[Form]\nSequenceN=1\n");
        QCOMPARE(::chmod(encoded.constData(), mode), 0);
        SettingsFile::save(makeState(8000, 2000, 250, 0), path);
        struct stat info {};
        QCOMPARE(::stat(encoded.constData(), &info), 0);
        QCOMPARE(info.st_mode & 07777, mode);
        QVERIFY(readFile(path).startsWith("[Form]\nSequenceN=8000\n"));
    }
#endif
}

void TestSettingsFile::saveWritesThroughSymlink()
{
#ifndef Q_OS_UNIX
    QSKIP("Symbolic links need rights on this system.");
#else
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("real")));
    const QString target = dir.filePath(QStringLiteral("real/target.ini"));
    const QString link = dir.filePath(QStringLiteral("settings.ini"));
    writeFile(target, "[Other]\nA=1\n");
    QCOMPARE(::symlink("real/target.ini", QFile::encodeName(link).constData()), 0);

    SettingsFile::save(makeState(8000, 2000, 250, 2), link);

    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFile::symLinkTarget(link), QFileInfo(target).absoluteFilePath());
    QCOMPARE(readFile(target),
             QByteArray("[Other]\nA=1\n[Form]\nSequenceN=8000\nSequenceS=2000\nTenmetsu=250\nHideMC=2\n"));
    QCOMPARE(entries(dir.path()), (QStringList{QStringLiteral("real"), QStringLiteral("settings.ini")}));
    QCOMPARE(entries(dir.filePath(QStringLiteral("real"))), QStringList{QStringLiteral("target.ini")});
#endif
}

void TestSettingsFile::refusedSave_data()
{
    QTest::addColumn<QString>("setup");

    // Real for any user.
    QTest::newRow("folder does not exist") << "missing folder";
    QTest::newRow("path is a folder") << "path is folder";
    QTest::newRow("folder is a file") << "folder is file";
    // Real only for a user whom file rights bind.
    QTest::newRow("read-only file") << "read-only file";
    QTest::newRow("unreadable file") << "unreadable file";
    // A folder that cannot be written, root included: refusedSaveIntoLockedFolder.
}

void TestSettingsFile::refusedSave()
{
    QFETCH(QString, setup);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray old = "; kept\r\n[Form]\r\nSequenceN=1\r\n";
    QString path = dir.filePath(QStringLiteral("settings.ini"));
    // The file whose bytes must survive, if there is one.
    QString oldFile;
    QFile::Permissions restoreFile;

    if (setup == QLatin1String("missing folder")) {
        path = dir.filePath(QStringLiteral("missing/settings.ini"));
    } else if (setup == QLatin1String("path is folder")) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("settings.ini")));
    } else if (setup == QLatin1String("folder is file")) {
        oldFile = dir.filePath(QStringLiteral("folder"));
        writeFile(oldFile, old);
        path = oldFile + QStringLiteral("/settings.ini");
    } else {
        oldFile = path;
        writeFile(oldFile, old);
        restoreFile = QFile::permissions(oldFile);
        QVERIFY(QFile::setPermissions(oldFile, setup == QLatin1String("read-only file")
                                                   ? QFile::ReadOwner
                                                   : QFile::WriteOwner));
    }
    const auto restore = qScopeGuard([&] {
        if (restoreFile)
            QFile::setPermissions(oldFile, restoreFile);
    });

    // Root (or a file system that ignores rights) writes where the rights
    // say no; such a case cannot be made real here.
    if (restoreFile) {
        QFile probe(oldFile);
        if (probe.open(setup == QLatin1String("read-only file") ? QIODevice::Append : QIODevice::ReadOnly))
            QSKIP("This user is not bound by the file's rights (root?).");
    }

    const QStringList entriesBefore = entries(dir.path());
    QCOMPARE(refusalOfSave(path), refusal(path));

    QCOMPARE(entries(dir.path()), entriesBefore);
    if (setup == QLatin1String("path is folder"))
        QCOMPARE(entries(path), QStringList());
    if (!oldFile.isEmpty()) {
        if (restoreFile)
            QVERIFY(QFile::setPermissions(oldFile, restoreFile));
        QCOMPARE(readFile(oldFile), old);
    }
}

void TestSettingsFile::refusedSaveWhenWriteFails_data()
{
    QTest::addColumn<bool>("lockedFolder");

    QTest::newRow("new file beside the old one") << false;
    // Written in place, the old bytes must survive all the same.
    QTest::newRow("folder locked, file written in place") << true;
}

void TestSettingsFile::refusedSaveWhenWriteFails()
{
#ifndef Q_OS_UNIX
    QSKIP("Needs a file size limit to make writes fail.");
#else
    QFETCH(bool, lockedFolder);

    LockedFolder dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    const QByteArray old = QByteArray(3000, ';') + "\n[Form]\nSequenceN=1\n";
    writeFile(path, old);
    if (lockedFolder) {
        if (const QString why = dir.lockFolder(); !why.isEmpty())
            QSKIP(qPrintable(why));
    }

    // A file size limit just above the old file makes the new file's write
    // fail part-way, as on a disk that fills up. The file is settings-sized,
    // smaller than a write buffer, so the failure comes only at the flush.
    const QString message = saveWithFileSizeLimit(makeState(8000, 2000, 250, 2), path, rlim_t(old.size() + 10));

    QCOMPARE(message, refusal(path));
    QCOMPARE(readFile(path), old);
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("settings.ini")});
#endif
}

void TestSettingsFile::saveIntoLockedFolder_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<bool>("throughSymlink");

    // Every row saves SequenceN 8000, SequenceS 2000, Tenmetsu 250, HideMC 2.
    const QByteArray form = "[Form]\nSequenceN=8000\nSequenceS=2000\nTenmetsu=250\nHideMC=2\n";

    QTest::newRow("empty file") << QByteArray() << form << false;
    QTest::newRow("values replaced, file grows")
        << QByteArray("[Form]\nSequenceN=1\nSequenceS=2\nTenmetsu=3\nHideMC=4\n") << form << false;
    QTest::newRow("section appended, CRLF kept")
        << QByteArray("; kept\r\n[Other]\r\nA=1")
        << QByteArray("; kept\r\n[Other]\r\nA=1\r\n[Form]\r\nSequenceN=8000\r\nSequenceS=2000\r\nTenmetsu=250\r\nHideMC=2\r\n")
        << false;
    // The old file's tail must not outlive the shorter new content.
    QTest::newRow("file shrinks")
        << QByteArray("[Form]\nSequenceN=000000000001\nSequenceS=000000000002\nTenmetsu=000000000003\n"
                      "HideMC=000000000004\n; tail\n")
        << (form + "; tail\n") << false;
    QTest::newRow("through a symlink from a writable folder")
        << QByteArray("[Other]\nA=1\n") << QByteArray("[Other]\nA=1\n") + form << true;
}

void TestSettingsFile::saveIntoLockedFolder()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(bool, throughSymlink);

    // The file is writable, its folder is not: the file is written in place.
    LockedFolder dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("settings.ini"));
    writeFile(file, before);
    const QFile::Permissions permissions = QFile::permissions(file);

    QTemporaryDir linkDir;
    QVERIFY(linkDir.isValid());
    QString path = file;
    if (throughSymlink) {
        path = linkDir.filePath(QStringLiteral("settings.ini"));
        QVERIFY(QFile::link(file, path));
    }
    if (const QString why = dir.lockFolder(); !why.isEmpty())
        QSKIP(qPrintable(why));

    const SignalState state = makeState(8000, 2000, 250, 2);
    for (int round = 1; round <= 2; ++round) {
        try {
            SettingsFile::save(state, path);
        } catch (const Error &error) {
            QFAIL(qPrintable(QStringLiteral("Save %1 refused: %2").arg(round).arg(error.text())));
        }
        QCOMPARE(readFile(file), after);
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("settings.ini")});
    }
    QCOMPARE(QFile::permissions(file), permissions);
    if (throughSymlink) {
        QCOMPARE(QFile::symLinkTarget(path), file);
        QCOMPARE(entries(linkDir.path()), QStringList{QStringLiteral("settings.ini")});
    }

    SignalState loaded = makeState(1, 2, 3, 4);
    SettingsFile::load(loaded, path);
    QCOMPARE(loaded.SequenceN, state.SequenceN);
    QCOMPARE(loaded.HideMC, state.HideMC);
}

void TestSettingsFile::refusedSaveIntoLockedFolder_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<bool>("fileLocked");

    QTest::newRow("no file yet") << false << false;
    QTest::newRow("file not writable either") << true << true;
}

void TestSettingsFile::refusedSaveIntoLockedFolder()
{
    QFETCH(bool, fileExists);
    QFETCH(bool, fileLocked);

    LockedFolder dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    const QByteArray old = "; kept\r\n[Form]\r\nSequenceN=1\r\n";
    if (fileExists)
        writeFile(path, old);
    if (const QString why = dir.lockFolder(); !why.isEmpty())
        QSKIP(qPrintable(why));
    if (fileLocked) {
        if (const QString why = dir.lockFile(QStringLiteral("settings.ini")); !why.isEmpty())
            QSKIP(qPrintable(why));
    }
    const QStringList entriesBefore = entries(dir.path());

    QCOMPARE(refusalOfSave(path), refusal(path));

    QCOMPARE(entries(dir.path()), entriesBefore);
    if (fileExists)
        QCOMPARE(readFile(path), old);
}

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
