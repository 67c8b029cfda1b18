// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LiveRegion.h"

#include "PageHost_web.h"
#include "ReaderNotice.h"
#include "TForm1.h"

#include <QAccessible>

// Joins the accessible names of the window's announced objects into one text and hands it to the
// page only when it changed. The window owns this object as its QObject parent.
LiveRegion::LiveRegion(TForm1 &window) : QObject(&window), m_window(window)
{
}

void LiveRegion::announce()
{
    if (!m_window.isVisible())
        return;
    QStringList parts;
    for (QObject *object : m_window.announced()) {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(object);
        if (face && !face->state().invisible && !face->text(QAccessible::Name).isEmpty())
            parts << face->text(QAccessible::Name);
    }
    const QString text = parts.join(QStringLiteral("、"));
    // An empty text counts as a change too, passed on once.
    if (text == m_announced)
        return;
    m_announced = text;
    rukatto_page_announce(text.toUtf8().constData());
}
