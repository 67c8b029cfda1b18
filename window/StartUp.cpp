// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "StartUp.h"

#include "Accessibility.h"
#include "ErrorDisplay.h"
#include "PageHost.h"
#include "TForm1.h"

std::unique_ptr<TForm1> startMainWindow()
{
    PageHost::prepare();
    auto form = std::make_unique<TForm1>();
    ErrorDisplay::guard([&form] { form->FormCreate(); });
    Accessibility::follow(*form);
    PageHost::adopt(*form);
    form->show();
    return form;
}
