// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ModalBox.h"

#include <QMessageBox>

#include <cstdio>
#include <cstdlib>

namespace bench {

// A box the program shows (an error) ends the run: its figures would mean
// nothing.
inline void endOnAnyBox()
{
    ModalBox::setWatcher([](QMessageBox &box) {
        std::fprintf(stderr, "error shown by the program: %s\n", qPrintable(box.text()));
        std::exit(2);
    });
}

} // namespace bench
