// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The error display that every event handler runs under: the full-stop rule,
// the guard that catches what a handler raises, and the box that shows it.
#include "BoxWatch.h"
#include "Error.h"
#include "ErrorDisplay.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>

#include <optional>
#include <stdexcept>

namespace {

// Follows an error from the throw in a handler to the text in a message box. init() sets this
// title and puts a BoxWatch in place before each data row; its callback collects the caption and
// text of each box in m_shown, and cleanup() takes it away. The text rule is tested on
// messageFor() alone and the guard by what arrives in m_shown. The last test removes the watch
// first, to look at the real QMessageBox.
const QString Title = QStringLiteral("Title　（title）");

struct ShownError
{
    QString caption;
    QString message;
};

} // namespace

class TestErrorDisplay : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fullStopRule_data();
    void fullStopRule();
    void guardShowsEveryKindOfError_data();
    void guardShowsEveryKindOfError();
    void realBoxShowsTheMessageUnderTheTitle();
    void guardGivesTheBoxWhileItIsOpen();

private:
    QList<ShownError> m_shown;
    // Made anew for each row. Resetting it twice does no harm, which the last test relies on: it
    // drops the watch early and cleanup() resets it again.
    std::optional<BoxWatch> m_boxes;
};

void TestErrorDisplay::init()
{
    m_shown.clear();
    ErrorDisplay::setApplicationTitle(Title);
    m_boxes.emplace();
    m_boxes->onShown = [this](const BoxWatch::Shown &box) { m_shown.append({box.caption, box.text}); };
}

void TestErrorDisplay::cleanup()
{
    m_boxes.reset();
}

// A full stop is added if the last UTF-16 unit sorts after '.', and an empty text stays empty. So
// "a-" is left alone and "a/" becomes "a/.". The ideographic full stop sorts after '.' too and
// gets a second one. An emoji ends in a low surrogate, so the stop follows the whole pair.
void TestErrorDisplay::fullStopRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("japanese")
        << QStringLiteral("タイマーを取得できません") << QStringLiteral("タイマーを取得できません.");
    QTest::newRow("letter") << QStringLiteral("failed") << QStringLiteral("failed.");
    QTest::newRow("full stop") << QStringLiteral("failed.") << QStringLiteral("failed.");
    QTest::newRow("'!' sorts before '.'") << QStringLiteral("failed!") << QStringLiteral("failed!");
    QTest::newRow("'-' sorts before '.'") << QStringLiteral("a-") << QStringLiteral("a-");
    QTest::newRow("'/' sorts after '.'") << QStringLiteral("a/") << QStringLiteral("a/.");
    QTest::newRow("ideographic full stop") << QStringLiteral("できません。") << QStringLiteral("できません。.");
    QTest::newRow("surrogate pair") << QStringLiteral("a\U0001F600") << QStringLiteral("a\U0001F600.");
}

void TestErrorDisplay::fullStopRule()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(ErrorDisplay::messageFor(text), shown);
}

// The kind picks what is thrown. A thrown int carries no text, so its message is empty, yet a box
// must still appear.
void TestErrorDisplay::guardShowsEveryKindOfError_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("Error") << 0 << QStringLiteral("タイマーを取得できません.");
    QTest::newRow("std::exception") << 1 << QStringLiteral("bad thing.");
    QTest::newRow("anything else") << 2 << QString();
}

void TestErrorDisplay::guardShowsEveryKindOfError()
{
    QFETCH(int, kind);
    QFETCH(QString, message);
    bool after = false;
    // Answered as it opened: no box is left to wait for.
    QMessageBox *open = ErrorDisplay::guard([&] {
        switch (kind) {
        case 0:
            throw Error(QStringLiteral("タイマーを取得できません"));
        case 1:
            throw std::runtime_error("bad thing");
        default:
            throw 42;
        }
        after = true;
    });
    QVERIFY(!after);
    QVERIFY(!open);
    QCOMPARE(m_shown.size(), 1);
    QCOMPARE(m_shown.first().caption, Title);
    QCOMPARE(m_shown.first().message, message);

    m_shown.clear();
    QVERIFY(!ErrorDisplay::guard([] {}));
    QVERIFY(m_shown.isEmpty());
}

// The box the program shows when no test stands in for it: what a user sees
// of every error. It opens and show() returns; the user answers later.
void TestErrorDisplay::realBoxShowsTheMessageUnderTheTitle()
{
    m_boxes.reset();
    QMessageBox *shown = ErrorDisplay::show(QStringLiteral("タイマーを取得できません"));
    QPointer<QMessageBox> box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    QVERIFY(box);
    QCOMPARE(shown, box.data());
    QVERIFY(box->isVisible());
    QCOMPARE(box->windowModality(), Qt::ApplicationModal);
    QCOMPARE(box->windowTitle(), Title);
    QCOMPARE(box->text(), QStringLiteral("タイマーを取得できません."));
    QCOMPARE(box->icon(), QMessageBox::Critical);
    QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));

    QTest::keyClick(box, Qt::Key_Return);
    QVERIFY(!QApplication::activeModalWidget());
    // Gone once the event loop has run.
    QTRY_VERIFY(!box);
    QVERIFY(m_shown.isEmpty());
}

// A box left open is what guard() gives, so that the caller can wait for
// it: until it is answered.
void TestErrorDisplay::guardGivesTheBoxWhileItIsOpen()
{
    m_boxes->leaveOpen = true;
    const QPointer<QMessageBox> box = ErrorDisplay::guard(
        [] { throw Error(QStringLiteral("タイマーを取得できません")); });
    QVERIFY(box);
    QCOMPARE(m_boxes->open(), QList<QMessageBox *>{box.data()});
    bool closed = false;
    QObject::connect(box, &QDialog::finished, box, [&closed] { closed = true; });
    m_boxes->answerOpen(true);
    QVERIFY(closed);
}

QTEST_MAIN(TestErrorDisplay)
#include "tst_errordisplay.moc"
