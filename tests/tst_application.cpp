// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The application object: what Qt gets of the command line, and what the
// program sets up before it makes its window. Started, as a user might start
// the program, with Qt's own options on the command line.
#include "Application.h"

#include "ErrorDisplay.h"
#include "RukattoVersion.h"
#include "Titles.h"
#include "TrackBar.h"
#include "WindowFixture.h"

#include <QStyle>
#include <QTest>
#include <QWindow>

#include <fstream>
#include <string>

class TestApplication : public QObject
{
    Q_OBJECT

private slots:
    void qtOptionsOnTheCommandLineDoNothing();
    void titleVersionAndIconAreSetUp();
};

void TestApplication::qtOptionsOnTheCommandLineDoNothing()
{
    QCOMPARE(QCoreApplication::arguments().size(), 1);
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
#if QT_CONFIG(style_stylesheet) // a Qt without style sheets reads none anyway
    QVERIFY(qApp->styleSheet().isEmpty());
#endif
    QVERIFY(QApplication::style()->name().compare(QLatin1String("windows"), Qt::CaseInsensitive) != 0);

    WindowFixture f;
    TForm1 &w = f.start();
    QCOMPARE(w.windowHandle()->title(), WindowCaption);
    QCOMPARE(w.TrackBarN->layoutDirection(), Qt::LeftToRight);
    // The right arrow key still moves a slider up.
    w.TrackBarN->setFocus();
    const int before = w.TrackBarN->position();
    QTest::keyClick(w.TrackBarN, Qt::Key_Right);
    QCOMPARE(w.TrackBarN->position(), before + 1);
}

void TestApplication::titleVersionAndIconAreSetUp()
{
    QCOMPARE(ErrorDisplay::applicationTitle(), ApplicationTitle);
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral(RUKATTO_VERSION));
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral(RUKATTO_APP_ID));
    const QIcon icon = QApplication::windowIcon();
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.availableSizes().size(), 7);
}

int main(int argc, char **argv)
{
    // A style sheet that would paint everything red, were it read.
    const std::string styleSheet = std::string(argv[0]) + ".qss";
    std::ofstream(styleSheet) << "* { color: red; background: red; }\n";

    std::string options[] = {"-reverse", "-style", "windows", "-qwindowtitle", "Foo", "-stylesheet", styleSheet};
    char *qtArgv[] = {argv[0],           options[0].data(), options[1].data(),
                      options[2].data(), options[3].data(), options[4].data(),
                      options[5].data(), options[6].data(), nullptr};
    Application app(int(std::size(qtArgv)) - 1, qtArgv);
    TestApplication test;
    const int result = QTest::qExec(&test, argc, argv);
    std::remove(styleSheet.c_str());
    return result;
}

#include "tst_application.moc"
