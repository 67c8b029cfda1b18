// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ModalBox.h"

#include "BoxIcons.h"

#include <QMessageBox>

namespace ModalBox {
namespace {

Watcher &watcherStorage()
{
    static Watcher watcher;
    return watcher;
}

} // namespace

void open(QMessageBox *box, std::function<void(QAbstractButton *clicked)> answered)
{
    BoxIcons::apply(*box);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QDialog::finished, box,
                     [box, answered = std::move(answered)] { answered(box->clickedButton()); });
    // Not open(): it makes the box modal to its parent window only, and these
    // boxes have none.
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
    if (const Watcher &watcher = watcherStorage())
        watcher(*box);
}

void setWatcher(Watcher watcher)
{
    watcherStorage() = std::move(watcher);
}

} // namespace ModalBox
