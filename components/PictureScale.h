// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtMath>

#include <set>

// The scale, in percent, of the PNG a picture is drawn from on a screen of
// this device pixel ratio, among the scales there are: the smallest that is
// at least the ratio (a larger one is scaled down, which keeps lines sharp),
// else the largest. 0 when there are none.
inline int pictureScaleFor(const std::set<int> &scales, qreal devicePixelRatio)
{
    if (scales.empty())
        return 0;
    // 1.25 may come as 1.2499999: a hair below a scale still counts as it.
    const auto found = scales.lower_bound(qCeil(devicePixelRatio * 100 - 0.01));
    return found != scales.end() ? *found : *scales.rbegin();
}
