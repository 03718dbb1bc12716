// The launcher's entry: it loads the launcher window, makes its controller, takes the documents
// the launcher was opened with (relative paths made absolute, so that none reads as an option of
// the product's Varnick) and runs the event loop until the window closes or a hand-over succeeds.
#include "OrlickAppDelegate.h"
#include "OrlickController.h"
#include "QuitOnSignal.h"

#include "AppPreference.h"
#include "ConsolePresenter.h"
#include "ProcessObjects.h"
#include "Bundle.h"
#include "FileName.h"
#include "PrintOrderWinController.h"
#include "UserDefaults.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

namespace {

// From argv as the application object left it (its own options taken out): each argument with the
// bytes of its file's name, which need not be UTF-8 (see FileName).
QStringList documentsOfLaunch(int argc, char **argv)
{
    QStringList documents;
    for (int i = 1; i < argc; ++i)
        documents.append(QFileInfo(FileName::fromSystem(QByteArray(argv[i]))).absoluteFilePath());
    return documents;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The process-wide objects and window controllers, made here once and destroyed before the
    // application object (see ProcessObjects.h); the shared classes in their launcher behaviour.
    ProcessObjects shared({ConsolePresenter::forThisPlatform(), nullptr, ProcessVariant::Value::Launcher});
    OrlickAppDelegate appDelegate;
    OrlickController controller(appDelegate, Bundle::mainBundle(), UserDefaults::standard(), shared.preferences(),
                                shared.printOrder(), shared.chooser());
    QObject::connect(&controller, &OrlickController::shouldTerminate, &app, &QApplication::quit, Qt::QueuedConnection);
    const QuitOnSignal quitOnSignal;
    controller.applicationWillFinishLaunching();
    controller.awakeFromNib();
    appDelegate.window()->show();
    const QStringList documents = documentsOfLaunch(argc, argv);
    if (!documents.isEmpty())
        QTimer::singleShot(0, &controller, [&controller, documents] { controller.application(qApp, documents); });
    return app.exec();
}
