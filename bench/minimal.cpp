// The floor for start-up and memory: a bare Qt Widgets window of the main
// window's size with one Japanese label, built with the program's flags.

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("minimal"));
    window.setFixedSize(186, 336);
    window.move(192, 107);
    QLabel label(QStringLiteral("しんごう"), &window);
    label.move(16, 16);
    window.show();
    return app.exec();
}
