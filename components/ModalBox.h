#pragma once

#include <functional>

class QAbstractButton;
class QMessageBox;

// Runs a message box modally and then calls answered with the button that
// closed it (nullptr when none did). One file per platform: on the desktop
// the box runs its own nested event loop, timers ticking meanwhile, and
// answered runs before this returns; in the browser, which has no nested
// event loops, the box opens, this returns at once, and answered runs when
// the box closes. Takes the box, which is deleted after answered.
namespace ModalBox {

void run(QMessageBox *box, const std::function<void(QAbstractButton *clicked)> &answered);

} // namespace ModalBox
