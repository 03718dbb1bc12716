// The yardstick of StartToWindowBench: a Qt widgets program that shows, after the same 0.1 s delay
// as Varnick's settings window, a window of that window's size holding a label and a button (so
// that it loads a font and lays out text too), and says so on its error stream once it is
// shown, as the settings window does.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

namespace {
constexpr int windowDelayMs = 100;   // OptionWinController::windowDelayMs
}

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(760, 620);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Sample.pdf")));
    layout->addWidget(new QPushButton(QStringLiteral("Print")));
    QTimer::singleShot(windowDelayMs, &window, [&window] {
        window.show();
        // Right after showing it, as the settings window writes its line.
        std::fputs("### window shown\n", stderr);
        std::fflush(stderr);
    });
    return application.exec();
}
