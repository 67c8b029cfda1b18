// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>

class TForm1;

// The page's live region (the element "announcer"), in the browser: what a
// reader on the desktop would hear of the signal as it runs, the announced
// objects as their accessible names read, joined. Qt 6.4's browser platform
// has no accessibility of its own, so nothing else tells a reader of the
// page that the lamps changed. Browser only.
class LiveRegion final : public QObject
{
public:
    explicit LiveRegion(TForm1 &window);

    // Says what the window shows now, when it differs from what was said
    // last; nothing while the window is hidden.
    void announce();

private:
    TForm1 &m_window;
    QString m_announced;
};
