// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QSlider>
#include <functional>

// A horizontal slider without tick marks whose change event follows the
// program's rules:
// - setPosition() clamps into minimum..maximum and fires onChange only when the
//   position moves, after the new position is in place;
// - every user action fires onChange with the current position, also when the
//   position stays (a key at a limit, a click where the thumb already is):
//   arrow keys move by 1, page keys by 2, a drag fires on each mouse move and
//   at its end, a click off the handle fires once (and again on each page step
//   while the button is held there), and so does the mouse wheel.
// onChange runs under ErrorDisplay::guard.
class TrackBar : public QSlider
{
    Q_OBJECT

public:
    TrackBar(const QString &objectName, int minimum, int maximum, QWidget *parent);

    int position() const { return value(); }
    void setPosition(int position);
    // Sets the position as a user's action does (an assistive tool setting
    // the value): clamped, and onChange fires even when it stays.
    void setPositionByUser(int position);

    std::function<void()> onChange;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
#if QT_CONFIG(wheelevent)
    void wheelEvent(QWheelEvent *event) override;
#endif
    void timerEvent(QTimerEvent *event) override;

private:
    void fireChange();
    // Runs one user event, then fires once if it amounted to a slider action.
    template <typename Handler>
    void asUserAction(Handler handler);

    bool m_actionSeen = false;
};
