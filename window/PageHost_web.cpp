#include "PageHost.h"

#include "PageFont.h"
#include "ReaderNotice.h"
#include "TForm1.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <emscripten.h>
#include <emscripten/bind.h>

#include <string>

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

// A zoom changes the pixel ratio the program draws at (a pinch too, as the
// page counts it in). Qt 6.4 then uploads its windows' pictures into textures
// of the other ratio's size, torn, until each window is made anew (redraw).
EM_JS(void, rukatto_page_redraw_on_resize, (), {
    let ratio = window.devicePixelRatio;
    window.addEventListener("resize", () => {
        if (window.devicePixelRatio !== ratio) {
            ratio = window.devicePixelRatio;
            Module.rukattoRedraw();
        }
    });
});

// The page's mirror (mirror.js) of what a reader finds; what is done to it
// comes back through rukattoAct.
EM_JS(void, rukatto_mirror_update, (const char *tree), {
    if (window.rukattoMirror)
        window.rukattoMirror.update(JSON.parse(UTF8ToString(tree)),
                                    (id, action, value) => Module.rukattoAct(id, action, value));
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

// What a screen reader finds in the program, as a tree of plain data for
// the page's mirror: the window's accessible objects in its reading order,
// and the message box open over it, each with its role, name, value, state
// and place on the page. Qt 6.4's browser platform has no accessibility of
// its own, so the screen readers of Chromebooks and iPads, which read the
// page, would find a canvas only; the page puts these there as its own
// elements. Rebuilt from Qt's accessible interfaces whenever the window's
// notice, the focus or a box says something changed, and passed on only
// when it differs: a blink tick changes nothing.
class Mirror final : public QObject
{
public:
    explicit Mirror(TForm1 &window) : QObject(&window), m_window(window)
    {
        s_mirror = this;
        m_update.setSingleShot(true);
        m_update.setInterval(0);
        connect(&m_update, &QTimer::timeout, this, &Mirror::update);
        const auto later = [this] { m_update.start(); };
        connect(&window, &TForm1::readerNotice, this, later);
        connect(qApp, &QApplication::focusChanged, this, later);
        qApp->installEventFilter(this);
    }
    ~Mirror() override
    {
        if (s_mirror == this)
            s_mirror = nullptr;
    }
    Mirror(const Mirror &) = delete;
    Mirror &operator=(const Mirror &) = delete;

    // An assistive tool's action on a mirrored element: "press" (a button,
    // the hide box), "value" (a slider, in seconds), "focus". Only where a
    // person could act: nothing behind an open message box.
    static void act(const std::string &id, const std::string &action, double value)
    {
        QObject *object = s_mirror ? s_mirror->m_objects.value(QString::fromStdString(id)) : nullptr;
        if (!object || blockedByBox(object))
            return;
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(object);
        if (!face)
            return;
        if (action == "press") {
            if (QAccessibleActionInterface *actions = face->actionInterface()) {
                const QStringList names = actions->actionNames();
                if (names.contains(QAccessibleActionInterface::toggleAction()))
                    actions->doAction(QAccessibleActionInterface::toggleAction());
                else if (names.contains(QAccessibleActionInterface::pressAction()))
                    actions->doAction(QAccessibleActionInterface::pressAction());
            }
        } else if (action == "value") {
            if (QAccessibleValueInterface *values = face->valueInterface())
                values->setCurrentValue(value);
        } else if (action == "focus") {
            if (auto *widget = qobject_cast<QWidget *>(object); widget && widget->isEnabled())
                widget->setFocus(Qt::OtherFocusReason);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize:
            if (watched == &m_window || qobject_cast<QMessageBox *>(watched))
                m_update.start();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Whether a box open over the window takes the input object would get.
    static bool blockedByBox(const QObject *object)
    {
        const QWidget *box = QApplication::activeModalWidget();
        const auto *widget = qobject_cast<const QWidget *>(object);
        return box && !(widget && (widget == box || box->isAncestorOf(widget)));
    }

    QString idOf(QObject *object)
    {
        QString id = m_ids.value(object);
        if (id.isEmpty()) {
            id = QStringLiteral("o%1").arg(++m_lastId);
            m_ids.insert(object, id);
            m_objects.insert(id, object);
            connect(object, &QObject::destroyed, this, [this, object, id] {
                m_ids.remove(object);
                m_objects.remove(id);
            });
        }
        return id;
    }

    static QString roleName(QAccessible::Role role)
    {
        switch (role) {
        case QAccessible::PushButton:
            return QStringLiteral("button");
        case QAccessible::CheckBox:
            return QStringLiteral("checkbox");
        case QAccessible::Slider:
            return QStringLiteral("slider");
        case QAccessible::Grouping:
            return QStringLiteral("group");
        case QAccessible::StaticText:
            return QStringLiteral("text");
        default:
            return QString();
        }
    }

    // The node of face and those under it that a reader finds: nothing for
    // what is hidden, and, unless it has the focus, for what lies outside
    // the window's shown part (the settings while it is narrowed).
    void addNode(QAccessibleInterface *face, const QRect &shown, QJsonArray &into)
    {
        const QAccessible::State state = face->state();
        const QRect rect = face->rect();
        const bool focusInside = [&] {
            auto *widget = qobject_cast<QWidget *>(face->object());
            QWidget *focus = QApplication::focusWidget();
            return widget && focus && (focus == widget || widget->isAncestorOf(focus));
        }();
        if (state.invisible || (!rect.intersects(shown) && !focusInside))
            return;
        QJsonArray children;
        for (int i = 0; i < face->childCount(); ++i) {
            if (QAccessibleInterface *child = face->child(i))
                addNode(child, shown, children);
        }
        const QString role = roleName(face->role());
        const QString name = face->text(QAccessible::Name);
        if (role.isEmpty() || (role == QLatin1String("text") && name.isEmpty())) {
            // No element of its own: its children stand in its place.
            for (const auto &child : std::as_const(children))
                into.append(child);
            return;
        }
        QJsonObject node{{QStringLiteral("id"), idOf(face->object())},
                         {QStringLiteral("role"), role},
                         {QStringLiteral("name"), name},
                         {QStringLiteral("x"), rect.x()},
                         {QStringLiteral("y"), rect.y()},
                         {QStringLiteral("w"), rect.width()},
                         {QStringLiteral("h"), rect.height()}};
        const QString description = face->text(QAccessible::Description);
        if (!description.isEmpty())
            node.insert(QStringLiteral("description"), description);
        if (state.checkable)
            node.insert(QStringLiteral("checked"), bool(state.checked));
        if (QAccessibleValueInterface *value = face->valueInterface()) {
            node.insert(QStringLiteral("value"), value->currentValue().toDouble());
            node.insert(QStringLiteral("min"), value->minimumValue().toDouble());
            node.insert(QStringLiteral("max"), value->maximumValue().toDouble());
            node.insert(QStringLiteral("step"), value->minimumStepSize().toDouble());
            node.insert(QStringLiteral("valueText"), face->text(QAccessible::Value));
        }
        if (!children.isEmpty())
            node.insert(QStringLiteral("children"), children);
        into.append(node);
    }

    QJsonObject rootOf(QWidget *window, const QString &role)
    {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(window);
        QJsonArray children;
        const QRect shown(window->mapToGlobal(QPoint(0, 0)), window->size());
        for (int i = 0; face && i < face->childCount(); ++i) {
            if (QAccessibleInterface *child = face->child(i))
                addNode(child, shown, children);
        }
        return {{QStringLiteral("id"), idOf(window)},
                {QStringLiteral("role"), role},
                {QStringLiteral("name"), window->windowTitle()},
                {QStringLiteral("x"), shown.x()},
                {QStringLiteral("y"), shown.y()},
                {QStringLiteral("w"), shown.width()},
                {QStringLiteral("h"), shown.height()},
                {QStringLiteral("children"), children}};
    }

    void update()
    {
        QJsonArray roots;
        if (m_window.isVisible())
            roots.append(rootOf(&m_window, QStringLiteral("window")));
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<QMessageBox *>(top); box && box->isVisible())
                roots.append(rootOf(box, QStringLiteral("dialog")));
        }
        QWidget *focus = QApplication::focusWidget();
        const QJsonObject tree{{QStringLiteral("roots"), roots},
                               {QStringLiteral("focus"), focus ? idOf(focus) : QString()}};
        const QByteArray json = QJsonDocument(tree).toJson(QJsonDocument::Compact);
        if (json == m_last)
            return;
        m_last = json;
        rukatto_mirror_update(json.constData());
    }

    static inline Mirror *s_mirror = nullptr;
    TForm1 &m_window;
    QTimer m_update;
    QByteArray m_last;
    QHash<QObject *, QString> m_ids;
    QHash<QString, QPointer<QObject>> m_objects;
    int m_lastId = 0;
};

} // namespace

void prepare()
{
    PageFont::install();
}

// Every window shown made anew: a change of a flag the browser has no use
// for gives it a native window, and so a backing store, of the new pixel
// ratio. The main window first, so that an open box stays over it; the focus
// comes back where it was.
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

void adopt(TForm1 &window)
{
    window.setWindowFlag(Qt::FramelessWindowHint);
    rukatto_page_title(window.windowTitle().toUtf8().constData());
    new Host(window);
    new Mirror(window);
    rukatto_page_redraw_on_resize();
}

} // namespace PageHost

EMSCRIPTEN_BINDINGS(rukatto_page)
{
    emscripten::function("rukattoAct", &PageHost::Mirror::act);
    emscripten::function("rukattoRedraw", &PageHost::redraw);
}
