// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ErrorDisplay.h"

#include "Error.h"
#include "ModalBox.h"

#include <QMessageBox>
#include <QPointer>

namespace ErrorDisplay {
namespace {

QString &titleStorage()
{
    // Built on the first call, so the title can be set or read whatever order static objects are
    // initialised in.
    static QString title;
    return title;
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
    // Returned early because last() below needs at least one code point.
    if (text.isEmpty())
        return text;
    // Compare whole code points, so a trailing surrogate pair counts as one.
    const auto points = text.toUcs4();
    // "Failed" becomes "Failed.", while "Failed." and "Failed!" stay as they are, since "!" sorts
    // before ".".
    if (points.last() > U'.')
        return text + QLatin1Char('.');
    return text;
}

QMessageBox *show(const QString &text)
{
    const QPointer<QMessageBox> box = new QMessageBox(QMessageBox::Critical, applicationTitle(), messageFor(text),
                                                      QMessageBox::Ok);
    ModalBox::open(box, [](QAbstractButton *) {});
    // A box answered during open() may be hidden but not yet deleted, so a live pointer alone
    // doesn't prove it is open.
    return box && box->isVisible() ? box.data() : nullptr;
}

QMessageBox *guard(const std::function<void()> &handler)
{
    try {
        // Error must be caught before std::exception, its base, to keep its QString: what() is
        // UTF-8, which fromLocal8Bit could misread.
        handler();
    } catch (const Error &error) {
        return show(error.text());
    } catch (const std::exception &error) {
        return show(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        return show(QString());
    }
    return nullptr;
}

} // namespace ErrorDisplay
