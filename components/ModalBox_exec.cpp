/*
 * Runs the box in a nested event loop, then reports its button before deleting it.
 */
#include "ModalBox.h"

#include <QMessageBox>

#include <memory>

namespace ModalBox {

void run(QMessageBox *box, const std::function<void(QAbstractButton *clicked)> &answered)
{
    const std::unique_ptr<QMessageBox> owned(box);
    owned->exec();
    answered(owned->clickedButton());
}

} // namespace ModalBox
