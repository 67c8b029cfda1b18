// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "QuestionBox.h"

#include "ModalBox.h"

#include <QMessageBox>
#include <QPushButton>

namespace QuestionBox {

void ask(const QString &question, std::function<void()> onYes)
{
    // No parent: the box centres on the screen, not over the window.
    auto *box = new QMessageBox(QMessageBox::Question, QStringLiteral("確認"), question);
    box->setObjectName(QStringLiteral("QuestionBox"));
    QPushButton *yes = box->addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
    QPushButton *no = box->addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
    box->setDefaultButton(yes);
    box->setEscapeButton(no);
    ModalBox::open(box, [yes, onYes = std::move(onYes)](QAbstractButton *clicked) {
        // Closing with No, by Escape or without a button (nullptr) fails this comparison, so onYes
        // is dropped unrun.
        if (clicked == yes)
            onYes();
    });
}

} // namespace QuestionBox
