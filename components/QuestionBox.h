// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <functional>

// A modal Yes/No question centred on the screen, captioned "確認", with the
// buttons "はい(&Y)" (the default) and "いいえ(&N)" (answers Escape). Timers
// keep ticking meanwhile.
namespace QuestionBox {

// Asks, and returns at once; onYes runs when the box closes with Yes
// (ModalBox.h).
void ask(const QString &question, std::function<void()> onYes);

} // namespace QuestionBox
