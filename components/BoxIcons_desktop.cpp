// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "BoxIcons.h"

namespace BoxIcons {

void apply(QMessageBox &)
{
}

} // namespace BoxIcons
