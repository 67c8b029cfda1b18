#include "ErrorDisplay.h"

#include "Error.h"
#include "ModalBox.h"

#include <QMessageBox>

namespace ErrorDisplay {
namespace {

QString &titleStorage()
{
    static QString title;
    return title;
}

void presentInMessageBox(const QString &caption, const QString &message)
{
    ModalBox::run(new QMessageBox(QMessageBox::Critical, caption, message, QMessageBox::Ok),
                  [](QAbstractButton *) {});
}

Presenter &presenterStorage()
{
    static Presenter presenter;
    return presenter;
}

} // namespace

QString applicationTitle()
{
    return titleStorage();
}

void setApplicationTitle(const QString &title)
{
    titleStorage() = title;
}

QString messageFor(const QString &text)
{
    if (text.isEmpty())
        return text;
    // Compare whole code points, so a trailing surrogate pair counts as one.
    const auto points = text.toUcs4();
    if (points.last() > U'.')
        return text + QLatin1Char('.');
    return text;
}

void setPresenter(Presenter presenter)
{
    presenterStorage() = std::move(presenter);
}

void show(const QString &text)
{
    const QString message = messageFor(text);
    if (const Presenter &presenter = presenterStorage())
        presenter(applicationTitle(), message);
    else
        presentInMessageBox(applicationTitle(), message);
}

void guard(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const Error &error) {
        show(error.text());
    } catch (const std::exception &error) {
        show(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        show(QString());
    }
}

} // namespace ErrorDisplay
