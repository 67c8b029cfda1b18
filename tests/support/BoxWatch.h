// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

// Stands in for the user at the program's message boxes, through ModalBox's
// watcher, while it lives: keeps what each box showed and answers it at once
// (a question with No unless answer says otherwise, an error with OK), or,
// with leaveOpen, leaves it open for the test to answer later.
class BoxWatch
{
public:
    struct Shown
    {
        QString caption;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
    };

    BoxWatch();
    ~BoxWatch();
    BoxWatch(const BoxWatch &) = delete;
    BoxWatch &operator=(const BoxWatch &) = delete;

    QList<Shown> shown;
    // Called as each box opens, before it is answered.
    std::function<void(const Shown &)> onShown;
    // A question's answer: true for Yes. Unset: No.
    std::function<bool(const Shown &)> answer;
    bool leaveOpen = false;

    // The boxes left open, oldest first.
    QList<QMessageBox *> open() const;
    // Answers the boxes left open: Yes (or OK) when yes, else No (or OK).
    void answerOpen(bool yes);

    // Clicks the button of box that answers yes or no.
    static void answerBox(QMessageBox &box, bool yes);

private:
    QList<QPointer<QMessageBox>> m_open;
};
