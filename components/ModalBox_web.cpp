#include "ModalBox.h"

#include <QMessageBox>

namespace ModalBox {

void run(QMessageBox *box, const std::function<void(QAbstractButton *clicked)> &answered)
{
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QDialog::finished, box,
                     [box, answered] { answered(box->clickedButton()); });
    // Not open(): it makes the box modal to its parent window only, and these
    // boxes have none.
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
}

} // namespace ModalBox
