// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The floor for start-up, memory and idle cost: a bare Qt Widgets window of
// the main window's size with one Japanese label, built with the program's
// flags. With --blink MS it also shows and hides a small square every MS
// milliseconds on a precise Qt timer, the least a blinking lamp can cost.
// Of the program it takes only the window's size and place (TForm1.h), and
// links none of it.

#include "TForm1.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("minimal"));
    window.setFixedSize(TForm1::CollapsedClientWidth, TForm1::ClientHeight);
    window.move(TForm1::FirstLeft, TForm1::FirstTop);
    QLabel label(QStringLiteral("しんごう"), &window);
    label.move(16, 16);

    QWidget lamp(&window);
    lamp.setGeometry(61, 159, 22, 21);
    lamp.setAutoFillBackground(true);
    lamp.setPalette(QPalette(Qt::darkRed));
    lamp.hide();
    QTimer blink;
    blink.setTimerType(Qt::PreciseTimer);
    QObject::connect(&blink, &QTimer::timeout, &lamp, [&lamp] { lamp.setVisible(!lamp.isVisible()); });
    const QStringList args = QApplication::arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--blink"));
    if (at > 0 && at + 1 < args.size())
        blink.start(args.at(at + 1).toInt());

    window.show();
    return QApplication::exec();
}
