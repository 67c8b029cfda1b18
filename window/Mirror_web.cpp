// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Mirror.h"

#include "PageHost_web.h"

#include <QAccessible>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>

namespace {

// The mirror the page's acts reach.
Mirror *s_mirror = nullptr;

// Whether a box open over the window takes the input object would get.
bool blockedByBox(const QObject *object)
{
    const QWidget *box = QApplication::activeModalWidget();
    const auto *widget = qobject_cast<const QWidget *>(object);
    // With no modal box nothing is blocked. With one, only the box and the widgets inside it get
    // through; an object that is no widget, such as a SignalHead, counts as blocked.
    return box && !(widget && (widget == box || box->isAncestorOf(widget)));
}

} // namespace

Mirror::Mirror(QWidget &window) : QObject(&window), m_window(window)
{
    s_mirror = this;
}

Mirror::~Mirror()
{
    // Only when the pointer still names this mirror: one made later has already put itself there
    // and must stay reachable.
    if (s_mirror == this)
        s_mirror = nullptr;
}

QObject *Mirror::objectOf(const QString &id) const
{
    return m_objects.value(id);
}

// Only where a person could act: nothing behind an open message box.
void PageHost::FromPage::act(const std::string &id, const std::string &action, double value)
{
    QObject *object = s_mirror ? s_mirror->objectOf(QString::fromStdString(id)) : nullptr;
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

QString Mirror::idOf(QObject *object)
{
    QString id = m_ids.value(object);
    if (id.isEmpty()) {
        // The first object becomes "o1", the next "o2". The counter never goes back, so an id is
        // not given to a second object even after the first is gone.
        id = QStringLiteral("o%1").arg(++m_lastId);
        m_ids.insert(object, id);
        m_objects.insert(id, object);
        // The entries must go with the object: a new one may be made at the same address and would
        // otherwise inherit the old id. The pointer serves only as a key here, as the object is
        // already being destroyed.
        connect(object, &QObject::destroyed, this, [this, object, id] {
            m_ids.remove(object);
            m_objects.remove(id);
        });
    }
    return id;
}

// The node of face and those under it that a reader finds: nothing for
// what is hidden. Every role goes as Qt names it: the page's mirror keeps
// an element for those it knows, and puts the parts of the others in their
// place (mirror.js). What lies outside the window's shown part (the settings
// while it is narrowed) is there too, where it lies: the page clips each
// element to its parent's box as the window clips its widgets, so a
// reader's tree says it is offscreen, and the keyboard still reaches it.
void Mirror::addNode(QAccessibleInterface *face, QJsonArray &into)
{
    const QAccessible::State state = face->state();
    const QRect rect = face->rect();
    if (state.invisible)
        return;
    QJsonArray children;
    for (int i = 0; i < face->childCount(); ++i) {
        if (QAccessibleInterface *child = face->child(i))
            addNode(child, children);
    }
    QJsonObject node{{QStringLiteral("id"), idOf(face->object())},
                     {QStringLiteral("role"), int(face->role())},
                     {QStringLiteral("name"), face->text(QAccessible::Name)},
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
        // The step of a reader's move, as the desktop's readers are given it.
        if (const double step = value->minimumStepSize().toDouble(); step > 0)
            node.insert(QStringLiteral("step"), step);
        node.insert(QStringLiteral("valueText"), face->text(QAccessible::Value));
    }
    if (!children.isEmpty())
        node.insert(QStringLiteral("children"), children);
    into.append(node);
}

QJsonObject Mirror::rootOf(QWidget *window, QAccessible::Role role)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(window);
    QJsonArray children;
    const QRect shown(window->mapToGlobal(QPoint(0, 0)), window->size());
    for (int i = 0; face && i < face->childCount(); ++i) {
        if (QAccessibleInterface *child = face->child(i))
            addNode(child, children);
    }
    return {{QStringLiteral("id"), idOf(window)},
            {QStringLiteral("role"), int(role)},
            {QStringLiteral("name"), window->windowTitle()},
            {QStringLiteral("x"), shown.x()},
            {QStringLiteral("y"), shown.y()},
            {QStringLiteral("w"), shown.width()},
            {QStringLiteral("h"), shown.height()},
            {QStringLiteral("children"), children}};
}

void Mirror::update()
{
    QJsonArray roots;
    if (m_window.isVisible())
        roots.append(rootOf(&m_window, QAccessible::Window));
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(top); box && box->isVisible())
            roots.append(rootOf(box, QAccessible::Dialog));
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
