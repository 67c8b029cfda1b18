// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>

class QAbstractButton;
class QMessageBox;

// Shows message boxes the one way every platform can: the box opens modal to
// the whole application and open() returns at once. The event loop goes on
// meanwhile, so timers tick and the signal runs behind the box, while the
// other windows take no input. No nested event loop, which the browser has
// none of.
namespace ModalBox {

// Opens box and calls answered with the button that closed it (nullptr when
// none did) once it closes; the box is deleted after that. Takes the box.
void open(QMessageBox *box, std::function<void(QAbstractButton *clicked)> answered);

// Tests stand in for the user here: the watcher gets each box as it opens,
// and may answer it at once (click one of its buttons) or leave it open. An
// empty function: nobody watches.
using Watcher = std::function<void(QMessageBox &box)>;
void setWatcher(Watcher watcher);

} // namespace ModalBox
