#include "TrackBar.h"

#include "ErrorDisplay.h"

#include <QKeyEvent>
#include <QMouseEvent>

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
    asUserAction([&] { QSlider::mousePressEvent(event); });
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

#if QT_CONFIG(wheelevent)
void TrackBar::wheelEvent(QWheelEvent *event)
{
    asUserAction([&] { QSlider::wheelEvent(event); });
}
#endif
