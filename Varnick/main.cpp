#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    QMenu *menu = window.menuBar()->addMenu(QStringLiteral("Varnick"));
    menu->addAction(QStringLiteral("Quit"), &app, &QApplication::quit);
    window.show();
    return app.exec();
}
