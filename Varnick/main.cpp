// The program's main routine: a start with a running instance hands its request over and ends;
// otherwise it becomes the instance, launches with its documents and runs the event loop.
#include "AppPreference.h"
#include "AboutPanelController.h"
#include "ApplicationCollaborators.h"
#include "Console.h"
#include "Bundle.h"
#include "CommandChannelServer.h"
#include "FavoriteWindowController.h"
#include "FileName.h"
#include "FontDatabasePreload.h"
#include "NotificationQueue.h"
#include "OptionWinController.h"
#include "PaneManagerPanes.h"
#include "PaneManagerTreePanes.h"
#include "PanePlugInMgr.h"
#include "ConsolePresenter.h"
#include "ProcessObjects.h"
#include "QuitOnSignal.h"
#include "SimpleProgressWinController.h"
#include "SingleInstance.h"
#include "UserDefaults.h"
#include "VarnickApplication.h"
#include "VarnickCommandLine.h"
#include "VarnickRequest.h"

#include <QApplication>
#include <QTimer>

#include <optional>

namespace {

constexpr int exitForwarded = 0;
constexpr int exitRefused = 1;
constexpr int exitBadArguments = 2;

QStringList argumentsOf(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(FileName::fromSystem(QByteArray(argv[i])));
    return arguments;
}

Result<void> checkMessage(const PlistDictionary &message)
{
    const Result<VarnickRequest> request = VarnickRequest::fromMessage(message);
    return request ? Result<void>() : Result<void>::failure(request.error());
}

// Hands the request to the running instance; answers the exit status when this start is done.
std::optional<int> handOver(SingleInstance &instance, const VarnickRequest &request, int &toolkitArgc, char **argv)
{
    // Handing over needs no display: a start from a terminal or a droplet works without one.
    QCoreApplication forwarding(toolkitArgc, argv);
    // Before the process-wide objects exist: the main bundle is read here for its identifier, and
    // kept for the instance this start may become.
    Bundle::setMainBundle(Bundle::runningProgramBundlePath());
    instance.setChannelName(Bundle::mainBundle().bundleIdentifier());
    const CommandChannelClient::Outcome forwarded = instance.forward([&request] { return request.toMessage(); });
    switch (forwarded.kind) {
    case CommandChannelClient::Outcome::Kind::Delivered:
        return exitForwarded;
    case CommandChannelClient::Outcome::Kind::Refused:
        Console::line(QStringLiteral("Varnick: the running instance refused the request: ") + forwarded.reason);
        return exitRefused;
    case CommandChannelClient::Outcome::Kind::NoListener:
        break;
    }
    return std::nullopt;
}

PanePlugInMgr::Environment paneEnvironment()
{
    return {Bundle::mainBundle(),
            [] { return AppPreference::sharedInstance().panesTreeFileNameWithAppName(); },
            [] { return AppPreference::sharedInstance().ppdFileNameWithAppName(); },
            [] { SimpleProgressWinController::sharedInstance().incrementValue(1.0); },
            [](const QString &path) -> std::optional<PlistDictionary> {
                const std::optional<PrintOptions> profile =
                    AppPreference::sharedInstance().profileDictionaryWithContentsOfFile(path);
                return profile ? std::optional(profile->toDictionary()) : std::nullopt;
            },
            [] {
                const DestinationInfoPtr destination = AppPreference::sharedInstance().getDestinationInfo();
                return destination ? destination->nbpZone() : QString();
            }};
}

// Runs this start as the instance: launches with its request and serves later starts.
int runInstance(SingleInstance &instance, const VarnickRequest &request, int &toolkitArgc, char **argv)
{
    QApplication application(toolkitArgc, argv);
    application.setQuitOnLastWindowClosed(false);
    const FontDatabasePreload fonts;
    // The process-wide objects, made here once and destroyed before the application object (see
    // ProcessObjects.h): what both applications share, then the product's own. Where nobody can
    // answer an alert (no display), the presenter writes it to the console and answers it.
    ProcessObjects shared({ConsolePresenter::forThisPlatform(), nullptr, ProcessVariant::Value::Application});
    ApplicationCollaborators built(shared.preferences());

    AboutPanelCommand about;
    PanePlugInMgr panes(paneEnvironment());
    PaneManagerPanes windowPanes(panes);
    PaneManagerTreePanes treePanes(panes);
    // For any window controller to open; the settings window does not.
    FavoriteWindowController::install(std::make_shared<FavoriteWindowController>(windowPanes, treePanes));
    OptionWinController settingsWindow(windowPanes);
    VarnickApplication varnick({Bundle::mainBundle(), UserDefaults::standard(), NotificationQueue::defaultQueue(),
                                panes, built, settingsWindow, built, about, built});
    CommandChannelServer server(checkMessage, [&varnick](const PlistDictionary &message) {
        const Result<VarnickRequest> later = VarnickRequest::fromMessage(message);
        if (later)
            varnick.receive(later.value());
    });
    // A start from now on finds no instance and becomes the next one.
    QObject::connect(&varnick, &VarnickApplication::terminating, &server, &CommandChannelServer::close);
    QObject::connect(&varnick, &VarnickApplication::terminating, &application, [] { QCoreApplication::exit(0); },
                     Qt::QueuedConnection);
    // A logout or a terminal's interrupt quits as the Quit item does.
    const QuitOnSignal quitOnSignal([&varnick] { varnick.terminate(); });
    const Result<void> listening = instance.listen(server);
    if (!listening)
        Console::line(QStringLiteral("### later starts cannot reach this instance: %1").arg(listening.error()));

    // A "drop files" command that starts the instance arrives once launching has finished.
    const bool isDropCommand = request.kind() == VarnickRequest::Kind::DropFiles;
    varnick.finishLaunching(isDropCommand ? QStringList() : request.paths());
    if (isDropCommand)
        QTimer::singleShot(0, &varnick, [&varnick, &request] {
            varnick.receive(request);
            varnick.delegate().quitIfLaunchCommandLeftNothing();
        });
    const int status = application.exec();
    FavoriteWindowController::install(nullptr);
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    const Result<VarnickRequest> request = VarnickCommandLine::parse(argumentsOf(argc, argv), FileName::currentFolder());
    if (!request) {
        Console::line(QStringLiteral("Varnick: ") + request.error() + u'\n' + VarnickCommandLine::usage().trimmed());
        return exitBadArguments;
    }
    // The documents and options are ours alone: the toolkit is given none of them to interpret.
    int toolkitArgc = 1;
    SingleInstance instance;
    if (const std::optional<int> status = handOver(instance, request.value(), toolkitArgc, argv))
        return *status;
    return runInstance(instance, request.value(), toolkitArgc, argv);
}
