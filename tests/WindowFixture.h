// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Starts the real main window on the virtual clock, with the settings file
// beside the test program and the dialogs answered by the test.
#include "SignalFixture.h"

#include "BoxWatch.h"
#include "ErrorDisplay.h"
#include "SettingsFile.h"
#include "SignalState.h"
#include "StartUp.h"
#include "TForm1.h"
#include "Titles.h"
#include "VirtualClock.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <memory>
#include <optional>

class WindowFixture
{
public:
    WindowFixture()
    {
        ErrorDisplay::setApplicationTitle(ApplicationTitle);
        boxes.emplace();
        boxes->onShown = [this](const BoxWatch::Shown &box) {
            if (box.icon == QMessageBox::Question) {
                questions << box.text;
            } else {
                errors << box.text;
                errorCaptions << box.caption;
            }
        };
        boxes->answer = [this](const BoxWatch::Shown &) { return answer ? answer() : false; };
        removeSettingsFile();
        Signal = SignalState{};
    }
    // The box watcher holds this very object.
    WindowFixture(const WindowFixture &) = delete;
    WindowFixture &operator=(const WindowFixture &) = delete;

    ~WindowFixture()
    {
        form.reset();
        clock.reset();
        boxes.reset();
        removeSettingsFile();
    }

    static QString settingsPath() { return SettingsFile::path(); }

    static void writeSettings(const QByteArray &content)
    {
        QFile file(settingsPath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    static QByteArray readSettings()
    {
        QFile file(settingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void removeSettingsFile()
    {
        const QString path = settingsPath();
        if (QFileInfo(path).isDir())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }

    // Starts the window as the program does, and waits until it shows.
    TForm1 &start()
    {
        form = startMainWindow();
        form->activateWindow();
        if (!QTest::qWaitForWindowExposed(form.get()))
            qWarning("window not exposed");
        return *form;
    }

    QString lit() const { return SignalLook::lit(*form); }
    QString man() const { return SignalLook::mark(form->LabelMan); }
    QString car() const { return SignalLook::mark(form->LabelCar); }

    // The moments at which the phase changed by itself, over the next ms.
    QList<qint64> phaseChangesWithin(qint64 ms)
    {
        QList<qint64> changes;
        const qint64 end = clock->now() + ms;
        int phase = Signal.Phase;
        while (clock->advanceToNextTick(end - clock->now())) {
            if (Signal.Phase != phase) {
                changes << clock->now();
                phase = Signal.Phase;
            }
        }
        clock->advance(end - clock->now());
        return changes;
    }

    std::unique_ptr<VirtualClock> clock = std::make_unique<VirtualClock>();
    std::unique_ptr<TForm1> form;
    QStringList errors;
    QStringList errorCaptions;
    QStringList questions;
    // The quit question's answer (true: Yes); No when unset.
    std::function<bool()> answer;
    // Answers the boxes as they open, or leaves them open (leaveOpen); reset
    // for the real boxes.
    std::optional<BoxWatch> boxes;
};
