// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAccessible>
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class QAccessibleInterface;
class QJsonArray;
class QJsonObject;
class QRect;
class QWidget;

// What a screen reader finds in the program, as a tree of plain data for the
// page's mirror (packaging/web/mirror.js), which keeps an element of the page
// for each part: the window's accessible objects in its reading order, and
// the message box open over it, each with its role, name, value, state and
// place on the page. Qt 6.4's browser platform has no accessibility of its
// own, so the screen readers of Chromebooks and iPads, which read the page,
// would find a canvas only. Browser only.
class Mirror final : public QObject
{
public:
    explicit Mirror(QWidget &window);
    ~Mirror() override;
    Mirror(const Mirror &) = delete;
    Mirror &operator=(const Mirror &) = delete;

    // Rebuilds the tree from Qt's accessible interfaces and passes it to the
    // page when it differs from the last: a blink tick changes nothing.
    void update();

    // The object the page's element id stands for, while it lives. An
    // assistive tool's action on that element ("press": a button, the hide
    // box; "value": a slider, in seconds; "focus") comes through
    // Module.rukattoAct (PageHost_web.h).
    QObject *objectOf(const QString &id) const;

private:
    QString idOf(QObject *object);
    void addNode(QAccessibleInterface *face, QJsonArray &into);
    QJsonObject rootOf(QWidget *window, QAccessible::Role role);

    QWidget &m_window;
    QByteArray m_last;
    QHash<QObject *, QString> m_ids;
    QHash<QString, QPointer<QObject>> m_objects;
    int m_lastId = 0;
};
