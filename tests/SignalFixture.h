#pragma once

// Helpers for tests that look at the signal the way a person does: which
// lamps are lit and what the marks say.
#include "Label.h"
#include "Shape.h"
#include "SignalView.h"

#include <QColor>
#include <QString>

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
    if (c == QColor(0, 0, 255))
        colour = QStringLiteral("blue");
    else if (c == QColor(128, 128, 0))
        colour = QStringLiteral("olive");
    else if (c == QColor(255, 0, 0))
        colour = QStringLiteral("red");
    return label->caption() + QLatin1Char(' ') + colour;
}

} // namespace SignalLook
