// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>

class QSize;
class QWidget;

// The page as the window's frame, in the browser, doing what a desktop's
// window manager does: the window is drawn on a canvas that fills the page,
// so this places it there without a frame (centred, then where it stands as
// it widens and narrows, as a desktop window keeps its left edge), names the
// page after it, and tells the page when it has closed. Browser only.
class PageFrame final : public QObject
{
public:
    explicit PageFrame(QWidget &window);

    // The top left of the window when its centre is on point, with its
    // centre as QRect counts one (rounded down). The page puts the window's
    // first look by the same rule (window-facts.json).
    static QPoint centredOn(QPoint point, const QRect &window)
    {
        QRect placed = window;
        placed.moveCenter(point);
        return placed.topLeft();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QRect page() const;
    void centre();
    void keepOnPage(const QSize &oldSize);
    void moveOnPage(QPoint place);

    QWidget &m_window;
    // Where the window stands while narrowed; it comes back there.
    QPoint m_home;
    bool m_placed = false;
};
