// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Application.h"
#include "PageZoom.h"
#include "StartUp.h"
#include "TForm1.h"

// The browser's entry. Its exec() never returns: it hands the page back to
// the browser, and a frame here with anything to destroy would give its
// stack to whatever runs next, under the event loop Qt keeps there. So the
// application and the window are never destroyed: they live as the page does.
int main(int argc, char **argv)
{
    // First: Qt reads the pixel ratio, into which a pinch counts, as it
    // makes its screen.
    PageZoom::countPinch();
    auto *app = new Application(argc, argv);
    startMainWindow().release();
    return app->exec();
}
