// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <functional>

class QMessageBox;

// The application's default error handling: every event handler runs through
// guard(), so an error ends that handler, never reaches Qt's event loop, and is
// shown in a modal box captioned with the application title. The program then
// goes on running.
namespace ErrorDisplay {

// The application title (caption of error boxes). Kept here rather than in
// QGuiApplication::applicationDisplayName, which Qt would append to every
// window caption.
QString applicationTitle();
void setApplicationTitle(const QString &title);

// The text as the box shows it: a full stop is added when the text is not
// empty and its last character sorts after ".".
QString messageFor(const QString &text);

// Shows an error the way an uncaught one in a handler would be shown: in a
// box with an error icon and OK, which opens and lets the program go on
// (ModalBox.h). Returns the box while it is open, so that the caller can
// wait for it to close; nullptr when it was answered as it opened.
QMessageBox *show(const QString &text);

// Runs one event handler under the default error handling. Returns the box
// that shows its error while that box is open, else nullptr.
QMessageBox *guard(const std::function<void()> &handler);

} // namespace ErrorDisplay
