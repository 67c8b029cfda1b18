#include "PageHost.h"

#include "SignalHead.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QScreen>
#include <QTimer>
#include <QWidget>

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

// What a screen reader on the desktop hears of the signal, in reading order:
// the two signals, then the marks that show.
constexpr const char *Announced[] = {"CarSignal", "WalkerSignal", "LabelMan", "LabelCar"};

// Qt 6.4's browser platform has no accessibility of its own: QAccessible is
// never active there and its update events reach no one. So the live region
// follows the signals' own change notice and the marks' showing and hiding.
class Host final : public QObject
{
public:
    explicit Host(QWidget &window) : QObject(&window), m_window(window)
    {
        window.installEventFilter(this);
        m_announce.setSingleShot(true);
        m_announce.setInterval(0);
        connect(&m_announce, &QTimer::timeout, this, &Host::announce);
        for (SignalHead *head : window.findChildren<SignalHead *>())
            connect(head, &SignalHead::changed, &m_announce, qOverload<>(&QTimer::start));
        // The marks, the widgets among them, are told as they show and hide.
        for (const char *name : Announced) {
            if (QWidget *mark = window.findChild<QWidget *>(QLatin1String(name)))
                mark->installEventFilter(this);
        }
    }

    Host(const Host &) = delete;
    Host &operator=(const Host &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != &m_window) {
            if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
                m_announce.start();
            return QObject::eventFilter(watched, event);
        }
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Resize:
            centre();
            m_announce.start();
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
    void centre()
    {
        const QScreen *screen = m_window.screen();
        if (!screen)
            return;
        if (!m_screenWatched) {
            connect(screen, &QScreen::geometryChanged, this, &Host::centre);
            m_screenWatched = true;
        }
        QRect frame = m_window.frameGeometry();
        frame.moveCenter(screen->geometry().center());
        m_window.move(frame.topLeft());
    }

    void announce()
    {
        QStringList parts;
        for (const char *name : Announced) {
            QObject *object = m_window.findChild<QObject *>(QLatin1String(name));
            QAccessibleInterface *face = object ? QAccessible::queryAccessibleInterface(object) : nullptr;
            if (face && !face->state().invisible && !face->text(QAccessible::Name).isEmpty())
                parts << face->text(QAccessible::Name);
        }
        const QString text = parts.join(QStringLiteral("、"));
        if (text == m_announced)
            return;
        m_announced = text;
        rukatto_page_announce(text.toUtf8().constData());
    }

    QWidget &m_window;
    QTimer m_announce;
    QString m_announced;
    bool m_screenWatched = false;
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

void adopt(QWidget &window)
{
    window.setWindowFlag(Qt::FramelessWindowHint);
    rukatto_page_title(window.windowTitle().toUtf8().constData());
    new Host(window);
}

} // namespace PageHost
