#include "Application.h"

#include "ErrorDisplay.h"
#include "RukattoVersion.h"
#include "TForm1.h"
#include "Titles.h"

#include <QIcon>
#include <QPainter>
#include <QSvgRenderer>

namespace {
char fallbackName[] = "rukatto";
}

Application::Application(int argc, char **argv)
    : m_argv{argc > 0 && argv[0] ? argv[0] : fallbackName, nullptr}, m_app(m_argc, m_argv)
{
    QApplication::setApplicationVersion(QStringLiteral(RUKATTO_VERSION));
    // Lets a Wayland desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(RUKATTO_APP_ID));
    QApplication::setWindowIcon(icon());
    ErrorDisplay::setApplicationTitle(ApplicationTitle);
}

QIcon Application::icon()
{
    QSvgRenderer renderer(QStringLiteral(":/icon.svg"));
    QIcon icon;
    for (const int side : {16, 24, 32, 48, 64}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

int runApplication(int argc, char **argv)
{
    Application app(argc, argv);
    TForm1 form;
    form.show();
    return app.exec();
}
