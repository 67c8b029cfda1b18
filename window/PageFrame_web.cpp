// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PageFrame.h"

#include "PageHost_web.h"

#include <QEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QWidget>

PageFrame::PageFrame(QWidget &window) : QObject(&window), m_window(window)
{
    window.setWindowFlag(Qt::FramelessWindowHint);
    rukatto_page_title(window.windowTitle().toUtf8().constData());
    window.installEventFilter(this);
}

bool PageFrame::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
        if (!m_placed)
            centre();
        break;
    case QEvent::Resize:
        if (m_placed)
            keepOnPage(static_cast<QResizeEvent *>(event)->oldSize());
        break;
    case QEvent::WindowTitleChange:
        rukatto_page_title(m_window.windowTitle().toUtf8().constData());
        break;
    case QEvent::Close:
        // Now, while the program still runs: once the window is gone the
        // application quits.
        rukatto_page_ended();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

QRect PageFrame::page() const
{
    const QScreen *screen = m_window.screen();
    return screen ? screen->geometry() : QRect();
}

// Centred, when first shown and whenever the page changes size.
void PageFrame::centre()
{
    const QScreen *screen = m_window.screen();
    if (!screen)
        return;
    if (!m_placed) {
        connect(screen, &QScreen::geometryChanged, this, &PageFrame::centre);
        m_placed = true;
    }
    m_home = centredOn(page().center(), m_window.geometry());
    moveOnPage(m_home);
}

// Widened or narrowed: the window keeps its place, as a desktop window keeps
// its left edge, unless the wider window would pass the page's right edge;
// then it moves left just enough, and goes back when it narrows.
void PageFrame::keepOnPage(const QSize &oldSize)
{
    if (m_window.width() < oldSize.width()) {
        moveOnPage(m_home);
        return;
    }
    m_home = m_window.geometry().topLeft();
    moveOnPage(m_home);
}

// At place, or as near as keeps the window on the page: its right edge first,
// its left and top edges always. Placed by its own rectangle, not its
// frame's: it has none, though Qt counts one until it first shows.
void PageFrame::moveOnPage(QPoint place)
{
    const QRect area = page();
    const QSize size = m_window.size();
    place.setX(qMin(place.x(), area.right() + 1 - size.width()));
    place.setX(qMax(place.x(), area.left()));
    place.setY(qMax(qMin(place.y(), area.bottom() + 1 - size.height()), area.top()));
    if (place != m_window.geometry().topLeft())
        m_window.setGeometry(QRect(place, size));
}
