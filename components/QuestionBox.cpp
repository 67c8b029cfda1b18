#include "QuestionBox.h"

#include <QMessageBox>
#include <QPushButton>

namespace QuestionBox {
namespace {

Presenter &presenterStorage()
{
    static Presenter presenter;
    return presenter;
}

bool askInMessageBox(const QString &question)
{
    // No parent: the box centres on the screen, not over the window.
    QMessageBox box(QMessageBox::Question, QStringLiteral("確認"), question);
    box.setObjectName(QStringLiteral("QuestionBox"));
    box.setWindowModality(Qt::ApplicationModal);
    QPushButton *yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

} // namespace

bool ask(const QString &question)
{
    if (const Presenter &presenter = presenterStorage())
        return presenter(question);
    return askInMessageBox(question);
}

void setPresenter(Presenter presenter)
{
    presenterStorage() = std::move(presenter);
}

} // namespace QuestionBox
