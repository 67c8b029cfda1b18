// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PageZoom.h"

#include "PageHost_web.h"
#include "TForm1.h"

#include <QApplication>
#include <QWidget>

// Every window shown made anew: a change of a flag the browser has no use for
// gives it a native window, and so a backing store, of the new pixel ratio.
// The main window first, so that an open box stays over it; the focus comes
// back where it was.
void PageHost::FromPage::redraw()
{
    QWidget *focus = QApplication::focusWidget();
    QList<QWidget *> windows;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            windows.insert(qobject_cast<TForm1 *>(window) ? 0 : windows.size(), window);
    }
    for (QWidget *window : std::as_const(windows)) {
        window->setWindowFlags(window->windowFlags() ^ Qt::NoDropShadowWindowHint);
        window->show();
    }
    if (focus) {
        focus->activateWindow();
        focus->setFocus();
    }
}

namespace PageZoom {

void countPinch()
{
    rukatto_zoom_count_pinch(MostPixelRatio);
}

void redrawOnRatioChange()
{
    rukatto_zoom_redraw_on_ratio_change();
}

} // namespace PageZoom
