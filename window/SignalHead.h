// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

class Label;
class Shape;
class Timer;
class QWidget;

// One signal as a screen reader finds it. Its lamps are drawn in the picture,
// dark under their covers, so it has no widget of its own; its name says which
// are lit ("くるま の しんごう あお"). The mark the signal sets for the boy or
// the car ("くるま ○") is told with it.
class SignalHead : public QObject
{
    Q_OBJECT

public:
    // A lamp: its cover, and the word for its colour.
    struct Lamp
    {
        const Shape *cover;
        const char *colour;
    };

    // whose: "くるま" or "ひと"; blink: the timer that blinks the walk lamp, if
    // this signal has one.
    SignalHead(const QString &objectName, const char *whose, const QList<Lamp> &lamps, Label *mark, QWidget *window,
               const Timer *blink = nullptr);

    QString name() const;
    // Where its lamps are, on the screen.
    QRect rect() const;
    QWidget *window() const;

    // After each phase step: this signal and its mark when their name or
    // caption is not the one last returned, in that order.
    QList<QObject *> refresh();

private:
    QString m_whose;
    QList<Lamp> m_lamps;
    Label *m_mark;
    const Timer *m_blink;
    QString m_name;
    QString m_markCaption;
};
