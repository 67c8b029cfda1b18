// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TrackBar.h"

#include "ErrorDisplay.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <utility>

TrackBar::TrackBar(const QString &objectName, int minimum, int maximum, QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
    setObjectName(objectName);
    setRange(minimum, maximum);
    setValue(minimum);
    setSingleStep(1);
    setPageStep(2);
    setTickPosition(QSlider::NoTicks);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int) { m_actionSeen = true; });
}

void TrackBar::setPosition(int position)
{
    const int clamped = qBound(minimum(), position, maximum());
    if (clamped == value())
        return;
    setValue(clamped);
    fireChange();
}

void TrackBar::setPositionByUser(int position)
{
    setValue(qBound(minimum(), position, maximum()));
    fireChange();
}

void TrackBar::fireChange()
{
    if (const auto handler = onChange)
        ErrorDisplay::guard(handler);
}

template <typename Handler>
void TrackBar::asUserAction(Handler handler)
{
    m_actionSeen = false;
    handler();
    if (m_actionSeen) {
        m_actionSeen = false;
        fireChange();
    }
}

void TrackBar::keyPressEvent(QKeyEvent *event)
{
    asUserAction([&] { QSlider::keyPressEvent(event); });
}

void TrackBar::mousePressEvent(QMouseEvent *event)
{
    m_actionSeen = false;
    QSlider::mousePressEvent(event);
    const bool moved = std::exchange(m_actionSeen, false);
    // Qt does nothing for a click that misses the handle but lands on the
    // value the handle already shows (or beside the groove); it still counts
    // as the user's action. Grabbing the handle is not one yet: the drag fires.
    if (moved || (event->isAccepted() && !isSliderDown()))
        fireChange();
}

void TrackBar::mouseMoveEvent(QMouseEvent *event)
{
    const bool dragging = isSliderDown();
    QSlider::mouseMoveEvent(event);
    if (dragging)
        fireChange();
}

void TrackBar::mouseReleaseEvent(QMouseEvent *event)
{
    const bool dragging = isSliderDown();
    QSlider::mouseReleaseEvent(event);
    if (dragging)
        fireChange(); // the end of a drag
}

// Holding the button on the groove pages on Qt's repeat timer.
void TrackBar::timerEvent(QTimerEvent *event)
{
    asUserAction([&] { QSlider::timerEvent(event); });
}

#if QT_CONFIG(wheelevent)
void TrackBar::wheelEvent(QWheelEvent *event)
{
    asUserAction([&] { QSlider::wheelEvent(event); });
}
#endif
