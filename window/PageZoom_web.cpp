#include "PageZoom.h"

#include "TForm1.h"

#include <QApplication>
#include <QWidget>

#include <emscripten.h>
#include <emscripten/bind.h>

// clang-format off
EM_JS(void, rukatto_zoom_count_pinch, (), {
    // A pinch enlarges the page without a word to the program, which draws
    // at the pixel ratio it reads from window.devicePixelRatio: the ratio
    // counts the pinch in (up to 4, as the program's memory allows), and a
    // pinch is told with a resize, as the browser's own zoom is.
    const own = Object.getOwnPropertyDescriptor(window, "devicePixelRatio");
    const viewport = window.visualViewport;
    if (own && own.get && own.configurable && viewport) {
        Object.defineProperty(window, "devicePixelRatio", {
            configurable: true,
            enumerable: own.enumerable,
            get: () => Math.min(4, own.get.call(window) * Math.max(1, viewport.scale)),
        });
        let scale = viewport.scale;
        viewport.addEventListener("resize", () => {
            if (viewport.scale !== scale) {
                scale = viewport.scale;
                window.dispatchEvent(new Event("resize"));
            }
        });
    }
});

EM_JS(void, rukatto_zoom_redraw_on_ratio_change, (), {
    // Qt 6.4 uploads its windows' pictures into textures of the other
    // ratio's size, torn, until each window is made anew.
    let ratio = window.devicePixelRatio;
    window.addEventListener("resize", () => {
        if (window.devicePixelRatio !== ratio) {
            ratio = window.devicePixelRatio;
            Module.rukattoRedraw();
        }
    });
});
// clang-format on

namespace PageZoom {
namespace {

// Every window shown made anew: a change of a flag the browser has no use for
// gives it a native window, and so a backing store, of the new pixel ratio.
// The main window first, so that an open box stays over it; the focus comes
// back where it was.
void redraw()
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

} // namespace

void countPinch()
{
    rukatto_zoom_count_pinch();
}

void redrawOnRatioChange()
{
    rukatto_zoom_redraw_on_ratio_change();
}

} // namespace PageZoom

EMSCRIPTEN_BINDINGS(rukatto_zoom)
{
    emscripten::function("rukattoRedraw", &PageZoom::redraw);
}
