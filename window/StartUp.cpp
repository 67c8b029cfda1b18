// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "StartUp.h"

#include "Accessibility.h"
#include "ErrorDisplay.h"
#include "PageHost.h"
#include "TForm1.h"

#include <QMessageBox>

std::unique_ptr<TForm1> startMainWindow()
{
    PageHost::prepare();
    auto form = std::make_unique<TForm1>();
    // Nothing below runs the event loop, which alone could take the box away.
    QMessageBox *box = ErrorDisplay::guard([&form] { form->FormCreate(); });
    Accessibility::follow(*form);
    PageHost::adopt(*form);
    // An error during creation comes before the window, which appears once
    // its box is closed. Shown while the box is open, the window would come
    // up over it, with no window manager to raise the box again, and take
    // no input: the program would look frozen.
    if (box)
        QObject::connect(box, &QDialog::finished, form.get(), &QWidget::show);
    else
        form->show();
    return form;
}
