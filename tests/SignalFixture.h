// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Helpers for tests of the signal: which lamps are lit and what the marks
// say, the way a person sees them, and the view that Form1 points to.
#include "Label.h"
#include "PhaseCycle.h"
#include "Shape.h"
#include "SignalView.h"

#include <QColor>
#include <QString>

#include <utility>

// Points Form1 at a view for as long as it lives, then back where it was.
class ScopedForm1
{
public:
    explicit ScopedForm1(SignalView *view) : m_previous(std::exchange(Form1, view)) {}
    ~ScopedForm1() { Form1 = m_previous; }
    ScopedForm1(const ScopedForm1 &) = delete;
    ScopedForm1 &operator=(const ScopedForm1 &) = delete;

private:
    SignalView *m_previous;
};

namespace SignalLook {

// Lit lamps, e.g. "B/R": car blue, walker red; "-" where none is lit, and
// more than one letter where several are.
inline QString lit(const SignalView &view)
{
    // isHidden(), not isVisible(): the covers' window may never be shown.
    auto lamps = [](std::initializer_list<std::pair<const Shape *, char>> covers) {
        QString s;
        for (const auto &[cover, letter] : covers)
            if (cover->isHidden())
                s += QLatin1Char(letter);
        return s.isEmpty() ? QStringLiteral("-") : s;
    };
    return lamps({{view.CBOff, 'B'}, {view.CYOff, 'Y'}, {view.CROff, 'R'}}) + QLatin1Char('/')
           + lamps({{view.WROff, 'R'}, {view.WBOff, 'B'}});
}

// A mark as shown: its caption and colour name, e.g. "○ blue".
inline QString mark(const Label *label)
{
    const QColor c = label->fontColor();
    QString colour = c.name();
    if (c == MarkBlue)
        colour = QStringLiteral("blue");
    else if (c == MarkOlive)
        colour = QStringLiteral("olive");
    else if (c == MarkRed)
        colour = QStringLiteral("red");
    return label->text() + QLatin1Char(' ') + colour;
}

} // namespace SignalLook
