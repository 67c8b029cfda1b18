#pragma once

#include <QString>
#include <functional>

// A modal Yes/No question centred on the screen, captioned "確認", with the
// buttons "はい(&Y)" (the default) and "いいえ(&N)" (answers Escape). Its nested
// event loop keeps timers ticking meanwhile.
namespace QuestionBox {

// True when the answer is Yes.
bool ask(const QString &question);

// Tests answer through this instead of a real dialog; an empty function
// restores the real one.
using Presenter = std::function<bool(const QString &question)>;
void setPresenter(Presenter presenter);

} // namespace QuestionBox
