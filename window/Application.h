// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QApplication>

// The application object, set up as the program needs it: title, version,
// icon, and no command line. The program takes no arguments, so Qt is given
// only the program's name: its own options (-reverse, -style, -stylesheet,
// -qwindowtitle and the like) would otherwise change the window. Environment
// variables such as QT_QPA_PLATFORM and QT_SCALE_FACTOR still act.
class Application // NOLINT(cppcoreguidelines-special-member-functions): its members clean up, no destructor needed
{
public:
    // argv[0] names the program; the other arguments are ignored.
    Application(int argc, char **argv);
    Application(const Application &) = delete;
    Application &operator=(const Application &) = delete;

    // Runs the event loop until the last window closes.
    int exec() { return QApplication::exec(); }

    // The program's icon, from its SVG, as ready pixmaps of the sizes task
    // bars and window switchers ask for. Given the SVG itself, Qt's X11
    // window would render it at 16 to 128 pixels, twice, while the window is
    // first shown: a sixth of the whole start-up.
    static QIcon icon();

private:
    // What Qt is given as the command line; declared before m_app, as Qt
    // needs it for as long as the application lives.
    int m_argc = 1;
    char *m_argv[2];
    QApplication m_app;
};

// The desktop's entry: sets the application up, starts the main window
// (startMainWindow), and runs the event loop until the window closes.
// Returns the process's exit code.
int runApplication(int argc, char **argv);
