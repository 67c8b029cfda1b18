// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Error.h"
#include "SettingsContent.h"
#include "SettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

namespace {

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
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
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
    rlimit saved{};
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

#ifdef Q_OS_UNIX
// Runs job in a child process and gives what it returned, or why the child
// gave nothing: for what must not touch this process (a limit on its
// memory, another user's rights). The child ends without running anything
// of this process's exit.
QString inChild(const std::function<QString()> &job)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return QStringLiteral("pipe failed");
    const pid_t pid = ::fork();
    if (pid < 0)
        return QStringLiteral("fork failed");
    if (pid == 0) {
        ::close(pipeEnds[0]);
        QByteArray said;
        try {
            said = job().toUtf8();
        } catch (const std::exception &e) {
            said = QByteArray("threw: ") + e.what();
        } catch (...) {
            said = "threw";
        }
        for (qsizetype done = 0; done < said.size();) {
            const ssize_t n = ::write(pipeEnds[1], said.constData() + done, size_t(said.size() - done));
            if (n <= 0)
                break;
            done += n;
        }
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    QByteArray said;
    char buffer[4096];
    for (ssize_t n = 0; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, n);
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("child ended with status %1: %2").arg(status).arg(QString::fromUtf8(said));
    return QString::fromUtf8(said);
}

// This process's address space in use, in bytes; 0 when unknown.
rlim_t addressSpaceInUse()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmSize:"))
            return rlim_t(line.mid(7).trimmed().split(' ').value(0).toULongLong()) * 1024;
    }
    return 0;
}

// The four settings as one text, for comparing.
QString settingsOf(const SignalState &s)
{
    return QStringLiteral("%1 %2 %3 %4").arg(s.SequenceN).arg(s.SequenceS).arg(s.Tenmetsu).arg(s.HideMC);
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

    bool isValid() const
    {
        return m_dir && m_dir->isValid();
    }
    QString path() const
    {
        return m_dir->path();
    }
    QString filePath(const QString &name) const
    {
        return m_dir->filePath(name);
    }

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

    void loadFromAbsentFile();
    void load_data();
    void load();

    void loadFromOversizedFile_data();
    void loadFromOversizedFile();
    void hugeFileInLimitedMemory();

    void saveIntoNewFile_data();
    void saveIntoNewFile();
    void saveIntoExistingFile_data();
    void saveIntoExistingFile();
    void saveKeepsPermissionBits();
    void saveKeepsOwner_data();
    void saveKeepsOwner();
    void saveInPlaceWhenOwnerCannotBeKept();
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

    // clang-format off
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
    // clang-format on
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

    // clang-format off
    // What the content means is tst_settingstext's matter; these rows show
    // that the file's bytes reach it whole: NULs, every byte value.
    QTest::newRow("all four keys")
        << QByteArray("[Form]\nSequenceN=8000\nSequenceS=2000\nTenmetsu=250\nHideMC=1\n")
        << 8000 << 2000 << 250 << 1;
    QTest::newRow("empty file") << QByteArray() << 10000 << 3000 << 500 << 0;
    // そ is 5D 30 in UTF-16 LE, 設定 2D 8A 9A 5B: bytes of "]" and "[",
    // yet no brackets.
    QTest::newRow("UTF-16 LE, CRLF")
        << utf16le(QStringLiteral("; 設定\r\n[Form] ; そ\r\nSequenceN=8000\r\nSequenceS=2000\r\nTenmetsu=250\r\nHideMC=1\r\n"))
        << 8000 << 2000 << 250 << 1;
    QTest::newRow("section after binary garbage")
        << (binaryGarbage() + "\n[Form]\nTenmetsu=250\n")
        << 10000 << 3000 << 250 << 0;
    QTest::newRow("lone CR and CR CR LF")
        << QByteArray("[Form]\rSequenceS=2000\r\r\nSequenceN=8000\r")
        << 8000 << 2000 << 500 << 0;
    // clang-format on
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

void TestSettingsFile::loadFromOversizedFile_data()
{
    QTest::addColumn<QByteArray>("head"); // the file's first bytes
    QTest::addColumn<qint64>("tailAt");   // where tail goes, after zeros
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<QString>("settings"); // as loaded

    const qint64 cap = SettingsFile::MaximumSize;
    const QByteArray form = "[Form]\nSequenceN=8000\nHideMC=1\n";
    // Comment lines that bring the next line to just before the cap.
    const auto upTo = [](qint64 size) {
        QByteArray filler;
        while (filler.size() < size - 100)
            filler += QByteArray(80, ';') + '\n';
        return filler + QByteArray(size - filler.size() - 1, ';') + '\n';
    };

    // clang-format off
    QTest::newRow("settings first, one byte too many")
        << form << cap << QByteArray("\n") << "8000 3000 500 1";
    QTest::newRow("settings first, then gigabytes of nothing")
        << form << qint64(4) * 1024 * 1024 * 1024 << QByteArray("\n") << "8000 3000 500 1";
    // A value that the cap cuts is not read cut short: "SequenceS=20" is
    // no value of this file.
    QTest::newRow("line cut by the limit")
        << (form + upTo(cap - 12 - form.size()) + "SequenceS=2000\n") << cap + 100 << QByteArray("\n")
        << "8000 3000 500 1";
    QTest::newRow("line ending at the limit")
        << (form + upTo(cap - 15 - form.size()) + "Tenmetsu=0250\r") << cap + 100 << QByteArray("\n")
        << "8000 3000 250 1";
    QTest::newRow("key beyond the limit")
        << form << cap + 10 << QByteArray("\nSequenceS=2000\n") << "8000 3000 500 1";
    QTest::newRow("UTF-16")
        << utf16le(QStringLiteral("[Form]\r\nSequenceN=8000\r\nHideMC=1\r\n")) << cap + 1 << QByteArray("\0", 1)
        << "8000 3000 500 1";
    QTest::newRow("nothing but zeros") << QByteArray() << cap * 3000 << QByteArray("\0", 1) << "10000 3000 500 0";
    // clang-format on
}

void TestSettingsFile::loadFromOversizedFile()
{
    QFETCH(QByteArray, head);
    QFETCH(qint64, tailAt);
    QFETCH(QByteArray, tail);
    QFETCH(QString, settings);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    {
        // Zeros up to the tail as a hole in the file: nothing is written.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(head), head.size());
        if (!file.resize(tailAt) || !file.seek(tailAt) || file.write(tail) != tail.size())
            QSKIP(
                qPrintable(QStringLiteral("No sparse file of %1 bytes here: %2").arg(tailAt).arg(file.errorString())));
    }
    const qint64 size = tailAt + tail.size();
    QCOMPARE(QFileInfo(path).size(), size);

    SignalState state = makeState(1, 2, 3, 4);
    SettingsFile::load(state, path);
    QCOMPARE(
        QStringLiteral("%1 %2 %3 %4").arg(state.SequenceN).arg(state.SequenceS).arg(state.Tenmetsu).arg(state.HideMC),
        settings);

    // What a save cannot hold it must not lose: refused, the file as it was.
    QCOMPARE(refusalOfSave(path), refusal(path));
    QCOMPARE(QFileInfo(path).size(), size);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.read(head.size()), head);
    QVERIFY(file.seek(tailAt));
    QCOMPARE(file.read(tail.size() + 1), tail);
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("settings.ini")});
}

void TestSettingsFile::hugeFileInLimitedMemory()
{
#ifndef Q_OS_UNIX
    QSKIP("Limits a child process's address space: needs fork and setrlimit.");
#else
    // A file of 3 GB, a hole but for its first lines, read and saved over by
    // a process that may take only 1 GB more address space than it has.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    const QByteArray head = "[Form]\nSequenceS=2000\nTenmetsu=250\n";
    const qint64 size = qint64(3) * 1024 * 1024 * 1024;
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(head), head.size());
        if (!file.resize(size))
            QSKIP(qPrintable(QStringLiteral("No sparse file of 3 GB here: %1").arg(file.errorString())));
    }
    const rlim_t inUse = addressSpaceInUse();
    if (inUse == 0)
        QSKIP("This process's address space is not known (/proc/self/status).");

    const QString said = inChild([&] {
        const rlimit limit{inUse + (rlim_t(1) << 30), inUse + (rlim_t(1) << 30)};
        if (::setrlimit(RLIMIT_AS, &limit) != 0)
            return QStringLiteral("setrlimit failed");
        SignalState state = makeState(1, 2, 3, 4);
        SettingsFile::load(state, path);
        return settingsOf(state) + QStringLiteral("; ") + refusalOfSave(path);
    });

    QCOMPARE(said, QStringLiteral("10000 2000 250 0; ") + refusal(path));
    QCOMPARE(QFileInfo(path).size(), size);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.read(head.size()), head);
#endif
}

void TestSettingsFile::saveIntoNewFile_data()
{
    QTest::addColumn<int>("sequenceN");
    QTest::addColumn<int>("sequenceS");
    QTest::addColumn<int>("tenmetsu");
    QTest::addColumn<int>("hideMC");
    QTest::addColumn<QByteArray>("expected");

    // clang-format off
    QTest::newRow("defaults")
        << 10000 << 3000 << 500 << 0
        << QByteArray("[Form]\nSequenceN=10000\nSequenceS=3000\nTenmetsu=500\nHideMC=0\n");
    QTest::newRow("widest values, unsigned")
        << 65535 << 0 << 1 << 255
        << QByteArray("[Form]\nSequenceN=65535\nSequenceS=0\nTenmetsu=1\nHideMC=255\n");
    // clang-format on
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

    // A file with no line ending yet gets the platform's.
#ifdef Q_OS_WIN
    const QByteArray firstForm = QByteArray(form).replace("\n", "\r\n");
#else
    const QByteArray &firstForm = form;
#endif

    // clang-format off
    // What the content becomes is tst_settingstext's matter; these rows show
    // that it reaches the file whole: NULs, every byte value, a file that
    // grows and one whose bytes are all replaced.
    QTest::newRow("empty file") << QByteArray("") << firstForm;
    QTest::newRow("section appended to CRLF file")
        << QByteArray("[Other]\r\nKey=Value")
        << QByteArray("[Other]\r\nKey=Value\r\n[Form]\r\nSequenceN=8000\r\nSequenceS=2000\r\nTenmetsu=250\r\nHideMC=2\r\n");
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
    QTest::newRow("each line's ending kept")
        << QByteArray("; a\r[Form]\r\nSequenceN=1\r\r\nSequenceS=2\rTenmetsu=3\nHideMC=4\r")
        << QByteArray("; a\r[Form]\r\nSequenceN=8000\r\r\nSequenceS=2000\rTenmetsu=250\nHideMC=2\r");
    // clang-format on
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

    // Modes that leave the owner without write permission are written
    // only where file rights do not bind the user (root).
    const bool boundByRights = ::geteuid() != 0;
    for (const mode_t mode : {mode_t(0640), mode_t(0604), mode_t(0666), mode_t(0600), mode_t(0755), mode_t(0464),
                              mode_t(0046), mode_t(02664)}) {
        if ((mode & S_IWUSR) == 0 && boundByRights)
            continue;
        writeFile(path, "[Form]\nSequenceN=1\n");
        QCOMPARE(::chmod(encoded.constData(), mode), 0);
        SettingsFile::save(makeState(8000, 2000, 250, 0), path);
        struct stat info = {};
        QCOMPARE(::stat(encoded.constData(), &info), 0);
        QCOMPARE(info.st_mode & 07777, mode);
        QVERIFY(readFile(path).startsWith("[Form]\nSequenceN=8000\n"));
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("settings.ini")});
        QCOMPARE(::chmod(encoded.constData(), 0644), 0);
    }
#endif
}

void TestSettingsFile::saveKeepsOwner_data()
{
    QTest::addColumn<QString>("user");      // empty: this process's
    QTest::addColumn<QString>("groupName"); // empty: this process's; "+": another group this user is in

    // clang-format off
    // Only root may give a file to another user or group.
    QTest::newRow("nobody:nogroup") << "nobody" << "nogroup";
    QTest::newRow("nobody, own group") << "nobody" << "";
    QTest::newRow("own user, group nogroup") << "" << "nogroup";
    // Any user may give a file a group they are in.
    QTest::newRow("own user, another group of the user's") << "" << "+";
    // clang-format on
}

void TestSettingsFile::saveKeepsOwner()
{
#ifndef Q_OS_UNIX
    QSKIP("Owners and groups are POSIX matters.");
#else
    QFETCH(QString, user);
    QFETCH(QString, groupName);
    gid_t gid = ::getegid();
    if (groupName == QLatin1String("+")) {
        gid_t groups[256];
        const int count = ::getgroups(int(std::size(groups)), groups);
        const auto other = std::find_if(groups, groups + qMax(count, 0), [&](gid_t g) { return g != gid; });
        if (other == groups + qMax(count, 0))
            QSKIP("This user is in no group but its own.");
        gid = *other;
    } else {
        if (::geteuid() != 0)
            QSKIP("Giving a file to another user or group takes root; run as root to test it.");
        const group *team = groupName.isEmpty() ? nullptr : ::getgrnam(qPrintable(groupName));
        if (!groupName.isEmpty() && !team)
            QSKIP("No group nogroup on this system.");
        if (team)
            gid = team->gr_gid;
    }
    const passwd *account = user.isEmpty() ? nullptr : ::getpwnam(qPrintable(user));
    if (!user.isEmpty() && !account)
        QSKIP("No user nobody on this system.");
    const uid_t uid = account ? account->pw_uid : ::geteuid();

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    const QByteArray encoded = QFile::encodeName(path);
    writeFile(path, "[Form]\nSequenceN=1\n");
    QCOMPARE(::chown(encoded.constData(), uid, gid), 0);
    QCOMPARE(::chmod(encoded.constData(), 0640), 0);

    for (int round = 1; round <= 2; ++round) {
        SettingsFile::save(makeState(8000, 2000, 250, 0), path);
        struct stat info = {};
        QCOMPARE(::stat(encoded.constData(), &info), 0);
        QCOMPARE(info.st_uid, uid);
        QCOMPARE(info.st_gid, gid);
        QCOMPARE(info.st_mode & 07777, mode_t(0640));
        QVERIFY(readFile(path).startsWith("[Form]\nSequenceN=8000\n"));
    }
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("settings.ini")});
#endif
}

void TestSettingsFile::saveInPlaceWhenOwnerCannotBeKept()
{
#ifndef Q_OS_UNIX
    QSKIP("Owners are POSIX matters.");
#else
    // Another user's file that this user may write, in a folder where it
    // may make files: a new file would be this user's, so the file is
    // written in place. Made real by root for a child that becomes nobody.
    if (::geteuid() != 0)
        QSKIP("Needs root, to hand a file and a folder to a user and become that user.");
    const passwd *account = ::getpwnam("nobody");
    if (!account)
        QSKIP("No user nobody on this system.");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    const QByteArray encoded = QFile::encodeName(path);
    const QByteArray old = "; kept\n[Form]\nSequenceN=1\n";
    writeFile(path, old);
    QCOMPARE(::chmod(encoded.constData(), 0666), 0);
    QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    struct stat before = {};
    QCOMPARE(::stat(encoded.constData(), &before), 0);

    const QString said = inChild([&] {
        if (::setgid(account->pw_gid) != 0 || ::setgroups(0, nullptr) != 0 || ::setuid(account->pw_uid) != 0)
            return QStringLiteral("could not become nobody");
        return refusalOfSave(path);
    });

    QCOMPARE(said, QStringLiteral("saved"));
    struct stat after = {};
    QCOMPARE(::stat(encoded.constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
    QCOMPARE(after.st_mode & 07777, mode_t(0666));
    QCOMPARE(readFile(path), QByteArray("; kept\n[Form]\nSequenceN=8000\nSequenceS=2000\nTenmetsu=250\nHideMC=2\n"));
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("settings.ini")});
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
    // Real for any user: a file marked read-only (no write permission at
    // all, or Windows' read-only attribute) is refused even to root, as
    // Windows refuses it to administrators.
    QTest::newRow("read-only file") << "read-only file";
    // Real only for a user whom file rights bind.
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
        QVERIFY(QFile::setPermissions(oldFile,
                                      setup == QLatin1String("read-only file") ? QFile::ReadOwner : QFile::WriteOwner));
    }
    const auto restore = qScopeGuard([&] {
        if (restoreFile)
            QFile::setPermissions(oldFile, restoreFile);
    });

    // Root (or a file system that ignores rights) reads where the rights
    // say no; such a case cannot be made real here.
    if (setup == QLatin1String("unreadable file")) {
        QFile probe(oldFile);
        if (probe.open(QIODevice::ReadOnly))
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

    // clang-format off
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
    // clang-format on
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
