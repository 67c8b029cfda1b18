// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SignalHead.h"

#include "Label.h"
#include "Shape.h"
#include "Timer.h"

#include <utility>

// Works out a signal's spoken name from which lamp covers are hidden, and remembers the last name
// and mark caption so that refresh() can tell a change.
SignalHead::SignalHead(const QString &objectName, const char *whose, const QList<Lamp> &lamps, Label *mark,
                       QWidget *window, const Timer *blink)
    : QObject(window), m_whose(QString::fromUtf8(whose)), m_lamps(lamps), m_mark(mark), m_blink(blink)
{
    setObjectName(objectName);
}

QWidget *SignalHead::window() const
{
    // The constructor takes only a QWidget as parent, so the cast holds unless this object is
    // given another.
    return static_cast<QWidget *>(parent());
}

QString SignalHead::name() const
{
    const QString prefix = m_whose + QStringLiteral(" の しんごう ");
    // The blink is a state of the phase, not a change at every tick.
    if (m_blink && m_blink->isCounting())
        return prefix + QStringLiteral("あお てんめつ");
    QStringList lit;
    for (const Lamp &lamp : m_lamps) {
        // isHidden(), not !isVisible(): before the window shows, no cover is visible and every
        // lamp would pass for lit.
        if (lamp.cover->isHidden())
            lit << QString::fromUtf8(lamp.colour);
    }
    if (lit.isEmpty())
        lit << QStringLiteral("きえている");
    return prefix + lit.join(QLatin1Char(' '));
}

QRect SignalHead::rect() const
{
    QRect area;
    // The null rectangle adds nothing to the union, so the first lamp sets the area.
    for (const Lamp &lamp : m_lamps)
        area |= QRect(lamp.cover->mapToGlobal(QPoint(0, 0)), lamp.cover->size());
    return area;
}

QList<QObject *> SignalHead::refresh()
{
    QList<QObject *> changed;
    // The name is never empty, so the first call always reports this signal.
    if (QString now = name(); now != m_name) {
        m_name = std::move(now);
        changed << this;
    }
    if (QString now = m_mark->text(); now != m_markCaption) {
        m_markCaption = std::move(now);
        changed << m_mark;
    }
    return changed;
}
