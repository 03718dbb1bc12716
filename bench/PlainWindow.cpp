// The yardstick of StartToWindowBench: a Qt widgets program that shows one window and says so on
// its error stream once it is shown, as Varnick's settings window does.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(760, 620);
    window.show();
    QTimer::singleShot(0, [] {
        std::fputs("### window shown\n", stderr);
        std::fflush(stderr);
    });
    return application.exec();
}
