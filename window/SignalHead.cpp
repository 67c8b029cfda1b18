#include "SignalHead.h"

#include "Label.h"
#include "Shape.h"
#include "Timer.h"

#include <QAccessible>

namespace {

// Tells a reader that object's name changed, when it is not what it was and
// the reader can see the object. True when it changed.
bool tell(QObject *object, const QString &now, QString &before)
{
    if (now == before)
        return false;
    before = now;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    if (!iface || iface->state().invisible)
        return true;
    QAccessibleEvent event(object, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
    return true;
}

} // namespace

SignalHead::SignalHead(const QString &objectName, const char *whose, const QList<Lamp> &lamps, Label *mark,
                       QWidget *window, const Timer *blink)
    : QObject(window), m_whose(QString::fromUtf8(whose)), m_lamps(lamps), m_mark(mark), m_blink(blink)
{
    setObjectName(objectName);
}

QWidget *SignalHead::window() const
{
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
    for (const Lamp &lamp : m_lamps)
        area |= QRect(lamp.cover->mapToGlobal(QPoint(0, 0)), lamp.cover->size());
    return area;
}

void SignalHead::refresh()
{
    const bool named = tell(this, name(), m_name);
    if (tell(m_mark, m_mark->text(), m_markCaption) || named)
        emit changed();
}
