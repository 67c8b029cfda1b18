#include "PageHost.h"

#include "ReaderNotice.h"
#include "TForm1.h"

#include <QAccessible>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <emscripten.h>

// clang-format off
EM_JS(void, rukatto_page_title, (const char *title), {
    document.title = UTF8ToString(title);
});

EM_JS(void, rukatto_page_ended, (), {
    if (typeof rukattoEnded === "function")
        rukattoEnded();
});

EM_JS(void, rukatto_page_announce, (const char *text), {
    const region = document.getElementById("announcer");
    if (region)
        region.textContent = UTF8ToString(text);
});
// clang-format on

namespace PageHost {
namespace {

// Qt 6.4's browser platform has no accessibility of its own: QAccessible is
// never active there and its events reach no one. So the live region follows
// the window's own notice of what changed for a reader, and says what a
// reader on the desktop would find of the signal: the announced objects as
// their accessible names read.
class Host final : public QObject
{
public:
    explicit Host(TForm1 &window) : QObject(&window), m_window(window)
    {
        window.installEventFilter(this);
        // Once for all the changes of one event.
        m_announce.setSingleShot(true);
        m_announce.setInterval(0);
        connect(&m_announce, &QTimer::timeout, this, &Host::announce);
        connect(&window, &TForm1::readerNotice, &m_announce, qOverload<>(&QTimer::start));
    }

    Host(const Host &) = delete;
    Host &operator=(const Host &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Show:
            if (!m_placed)
                centre();
            m_announce.start();
            break;
        case QEvent::Resize:
            if (m_placed)
                keepOnPage(static_cast<QResizeEvent *>(event)->oldSize());
            break;
        case QEvent::WindowTitleChange:
            rukatto_page_title(m_window.windowTitle().toUtf8().constData());
            break;
        case QEvent::Close:
            // Now, while the program still runs: once the window is gone
            // the application quits.
            rukatto_page_ended();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QRect page() const
    {
        const QScreen *screen = m_window.screen();
        return screen ? screen->geometry() : QRect();
    }

    // Centred, when first shown and whenever the page changes size.
    void centre()
    {
        const QScreen *screen = m_window.screen();
        if (!screen)
            return;
        if (!m_placed) {
            connect(screen, &QScreen::geometryChanged, this, &Host::centre);
            m_placed = true;
        }
        QRect client = m_window.geometry();
        client.moveCenter(page().center());
        m_home = client.topLeft();
        moveOnPage(m_home);
    }

    // Widened or narrowed: the window keeps its place, as a desktop window
    // keeps its left edge, unless the wider window would pass the page's
    // right edge; then it moves left just enough, and goes back when it
    // narrows.
    void keepOnPage(const QSize &oldSize)
    {
        if (m_window.width() < oldSize.width()) {
            moveOnPage(m_home);
            return;
        }
        m_home = m_window.geometry().topLeft();
        moveOnPage(m_home);
    }

    // At place, or as near as keeps the window on the page: its right edge
    // first, its left and top edges always. Placed by its own rectangle, not
    // its frame's: it has none, though Qt counts one until it first shows.
    void moveOnPage(QPoint place)
    {
        const QRect area = page();
        const QSize size = m_window.size();
        place.setX(qMin(place.x(), area.right() + 1 - size.width()));
        place.setX(qMax(place.x(), area.left()));
        place.setY(qMax(qMin(place.y(), area.bottom() + 1 - size.height()), area.top()));
        if (place != m_window.geometry().topLeft())
            m_window.setGeometry(QRect(place, size));
    }

    void announce()
    {
        QStringList parts;
        for (QObject *object : m_window.readingOrder()) {
            if (!object->property(AnnouncedProperty).toBool())
                continue;
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(object);
            if (face && !face->state().invisible && !face->text(QAccessible::Name).isEmpty())
                parts << face->text(QAccessible::Name);
        }
        const QString text = parts.join(QStringLiteral("、"));
        if (text == m_announced)
            return;
        m_announced = text;
        rukatto_page_announce(text.toUtf8().constData());
    }

    TForm1 &m_window;
    QTimer m_announce;
    QString m_announced;
    // Where the window stands while narrowed; it comes back there.
    QPoint m_home;
    bool m_placed = false;
};

} // namespace

void prepare()
{
    // The browser offers no fonts to Qt: the program brings its own, compiled
    // in (packaging/Web.cmake), and names it wherever the window asks for
    // its gothic.
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/RukattoGothic.ttf"));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        return;
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), families.first());
    QFont font = QGuiApplication::font();
    font.setFamilies(families);
    QGuiApplication::setFont(font);
}

void adopt(TForm1 &window)
{
    window.setWindowFlag(Qt::FramelessWindowHint);
    rukatto_page_title(window.windowTitle().toUtf8().constData());
    new Host(window);
}

} // namespace PageHost
