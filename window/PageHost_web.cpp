// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PageHost.h"

#include "LiveRegion.h"
#include "Mirror.h"
#include "PageFont.h"
#include "PageFrame.h"
#include "PageHost_web.h"
#include "PageZoom.h"
#include "TForm1.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>

#include <emscripten/bind.h>

namespace PageHost {
namespace {

// Qt 6.4's browser platform has no accessibility of its own: QAccessible is
// never active there and its events reach no one. So the page's live region
// and its mirror follow what a reader would find: the window's own notice of
// what changed for a reader, the focus, and a window or message box shown,
// hidden, moved or resized. Both read the window once after the event that
// changed it, for all of that event's changes.
class ReaderFollower final : public QObject
{
public:
    ReaderFollower(TForm1 &window, LiveRegion &liveRegion, Mirror &mirror)
        : QObject(&window), m_window(window), m_liveRegion(liveRegion), m_mirror(mirror)
    {
        m_refresh.setSingleShot(true);
        m_refresh.setInterval(0);
        connect(&m_refresh, &QTimer::timeout, this, [this] {
            m_liveRegion.announce();
            m_mirror.update();
        });
        connect(&window, &TForm1::readerNotice, &m_refresh, qOverload<>(&QTimer::start));
        connect(qApp, &QApplication::focusChanged, &m_refresh, qOverload<>(&QTimer::start));
        qApp->installEventFilter(this);
    }

    ReaderFollower(const ReaderFollower &) = delete;
    ReaderFollower &operator=(const ReaderFollower &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize:
            if (watched == &m_window || qobject_cast<QMessageBox *>(watched))
                m_refresh.start();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TForm1 &m_window;
    LiveRegion &m_liveRegion;
    Mirror &m_mirror;
    // One read of the window, after the event that asked for it.
    QTimer m_refresh;
};

} // namespace

void prepare()
{
    PageFont::install();
}

void adopt(TForm1 &window)
{
    new PageFrame(window);
    new ReaderFollower(window, *new LiveRegion(window), *new Mirror(window));
    PageZoom::redrawOnRatioChange();
}

} // namespace PageHost

// The calls of the page into the window's files, declared in PageHost_web.h.
EMSCRIPTEN_BINDINGS(rukatto_window)
{
    emscripten::function("rukattoAct", &PageHost::FromPage::act);
    emscripten::function("rukattoRedraw", &PageHost::FromPage::redraw);
    emscripten::function("rukattoJis0208Font", &PageHost::FromPage::jis0208Font);
}
