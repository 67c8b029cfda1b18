// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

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

void show(const QString &text)
{
    ModalBox::open(new QMessageBox(QMessageBox::Critical, applicationTitle(), messageFor(text), QMessageBox::Ok),
                   [](QAbstractButton *) {});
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
