// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PageHost.h"

namespace PageHost {

void prepare()
{
}

void adopt(TForm1 &)
{
}

} // namespace PageHost
