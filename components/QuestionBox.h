#pragma once

#include <QString>
#include <functional>

// A modal Yes/No question centred on the screen, captioned "確認", with the
// buttons "はい(&Y)" (the default) and "いいえ(&N)" (answers Escape). Timers
// keep ticking meanwhile.
namespace QuestionBox {

// Asks, and runs onYes when the answer is Yes: before returning on the
// desktop, where the box runs its own event loop; later in the browser,
// where it cannot (ModalBox.h).
void ask(const QString &question, std::function<void()> onYes);

// Tests answer through this instead of a real dialog; an empty function
// restores the real one.
using Presenter = std::function<bool(const QString &question)>;
void setPresenter(Presenter presenter);

} // namespace QuestionBox
