// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Application.h"

#include "Accessibility.h"
#include "ErrorDisplay.h"
#include "RukattoVersion.h"
#include "StartUp.h"
#include "TForm1.h"
#include "Titles.h"

#include <QIcon>
#ifdef RUKATTO_PNG_PICTURES
#include <QDir>
#else
#include <QPainter>
#include <QSvgRenderer>
#endif

namespace {
// Used when argc is 0 or argv[0] is null; a writable array with static lifetime, since Qt takes
// and keeps char pointers.
char fallbackName[] = "rukatto";
}

// Started as "rukatto -style x", argc is 3, yet Qt sees m_argc 1 and m_argv {"rukatto", nullptr},
// null-terminated as main's own argv is.
Application::Application(int argc, char **argv)
    : m_argv{argc > 0 && argv[0] ? argv[0] : fallbackName, nullptr}, m_app(m_argc, m_argv)
{
    QApplication::setApplicationVersion(QStringLiteral(RUKATTO_VERSION));
    // Lets a Wayland desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(RUKATTO_APP_ID));
    QApplication::setWindowIcon(icon());
    ErrorDisplay::setApplicationTitle(ApplicationTitle);
    Accessibility::install();
}

QIcon Application::icon()
{
    QIcon icon;
#ifdef RUKATTO_PNG_PICTURES
    // Rendered at build time: packaging/Pictures.cmake.
    const QDir folder(QStringLiteral(":/icon"));
    for (const QString &name : folder.entryList({QStringLiteral("*.png")}, QDir::Files))
        icon.addFile(folder.filePath(name));
#else
    QSvgRenderer renderer(QStringLiteral(":/icon.svg"));
    for (const int side : {RUKATTO_ICON_PIXMAP_SIZES}) {
        QPixmap pixmap(side, side);
        // A new pixmap's pixels are undefined, so whatever the drawing leaves bare must be cleared
        // first.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        // The painter must let go of the pixmap before the icon takes it.
        painter.end();
        icon.addPixmap(pixmap);
    }
#endif
    return icon;
}

int runApplication(int argc, char **argv)
{
    Application app(argc, argv);
    // Declared after app, so it is destroyed first: widgets must not outlive the QApplication.
    const std::unique_ptr<TForm1> form = startMainWindow();
    return app.exec();
}
