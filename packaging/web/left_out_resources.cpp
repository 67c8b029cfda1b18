// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// Qt Widgets registers two sets of its bitmaps by name (the standard icons,
// the Qt logo of the box about Qt), which a static link must then define.
// The browser build leaves those bitmaps out (packaging/Web.cmake), so here
// are registrations that register nothing.
int qInitResources_qstyle();
int qCleanupResources_qstyle();
int qInitResources_qmessagebox();
int qCleanupResources_qmessagebox();

int qInitResources_qstyle()
{
    return 1;
}

int qCleanupResources_qstyle()
{
    return 1;
}

int qInitResources_qmessagebox()
{
    return 1;
}

int qCleanupResources_qmessagebox()
{
    return 1;
}
