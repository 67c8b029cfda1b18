// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "BoxWatch.h"

#include "ModalBox.h"

#include <QAbstractButton>

// Hooks into ModalBox for the object's lifetime: the lambda records a box, reports it to onShown,
// then queues it in m_open or answers it, consulting answer only for questions. Queued boxes wait
// for answerOpen or the destructor.
BoxWatch::BoxWatch()
{
    ModalBox::setWatcher([this](QMessageBox &box) {
        shown.append({box.windowTitle(), box.text(), box.icon()});
        if (onShown)
            onShown(shown.last());
        if (leaveOpen)
            m_open.append(&box);
        else
            answerBox(box, box.icon() == QMessageBox::Question && answer && answer(shown.last()));
    });
}

BoxWatch::~BoxWatch()
{
    // The watcher captured this, so it must go before the members do.
    ModalBox::setWatcher({});
    // None outlives the test that opened it.
    for (QMessageBox *box : open())
        delete box;
}

QList<QMessageBox *> BoxWatch::open() const
{
    QList<QMessageBox *> list;
    for (const QPointer<QMessageBox> &box : m_open) {
        // The QPointer is null once its box is deleted; a box closed but not yet deleted is
        // skipped as well.
        if (box && box->isVisible())
            list << box.data();
    }
    return list;
}

void BoxWatch::answerOpen(bool yes)
{
    for (QMessageBox *box : open())
        answerBox(*box, yes);
    m_open.clear();
}

void BoxWatch::answerBox(QMessageBox &box, bool yes)
{
    const QList<QAbstractButton *> buttons = box.buttons();
    // A lone button serves either answer: with just OK (AcceptRole) and yes false, the loop
    // matches nothing and OK is still clicked.
    QAbstractButton *chosen = buttons.size() == 1 ? buttons.first() : nullptr;
    for (QAbstractButton *button : buttons) {
        const QMessageBox::ButtonRole role = box.buttonRole(button);
        const bool isYes = role == QMessageBox::YesRole || role == QMessageBox::AcceptRole;
        const bool isNo = role == QMessageBox::NoRole || role == QMessageBox::RejectRole;
        if ((yes && isYes) || (!yes && isNo))
            chosen = button;
    }
    if (chosen)
        chosen->click();
    else
        box.reject();
}
