#include "Application.h"

#include "ErrorDisplay.h"
#include "TForm1.h"

#include <QApplication>
#include <QIcon>

int runApplication(int &argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral("1.0.0.0"));
    // Lets a Wayland desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.rukatto.Rukatto"));
    QApplication::setWindowIcon(TForm1::applicationIcon());
    ErrorDisplay::setApplicationTitle(QStringLiteral("Rukatto　（るかっと）"));

    TForm1 form;
    form.show();
    return app.exec();
}
