// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QMessageBox;

// The icon of a message box, one file per platform: Qt's own on the desktop;
// drawn in the browser, whose build leaves out Qt's bitmaps of the standard
// icons.
namespace BoxIcons {

void apply(QMessageBox &box);

} // namespace BoxIcons
