// Every test executable runs inside a QApplication on the offscreen platform, with its defaults
// in a scratch folder and the scripted presenter installed.
#include "TestEnvironment.h"

#include "Bundle.h"
#include "Presenter.h"
#include "SystemInfo.h"
#include "UserDefaults.h"

#include <QApplication>
#include <QDir>

#include <gmock/gmock.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const QString defaults = TestEnvironment::scratchFolder() + "/defaults";
    QDir().mkpath(defaults);
    qputenv("VARNICK_DEFAULTS_DIR", defaults.toLocal8Bit());
    // The platform's process-wide objects, as a program's start-up registers them; tests of later
    // modules register theirs in their fixtures.
    Bundle::setMainBundle(Bundle::runningProgramBundlePath());
    UserDefaults::setStandard(UserDefaults::makeStandard());
    SystemInfo::install(std::make_shared<SystemInfo>());
    TestEnvironment::presenter();
    TestEnvironment::makeProcessObjects();
    ::testing::InitGoogleMock(&argc, argv);
    const int status = RUN_ALL_TESTS();
    // Destroyed before the application object, as in the programs.
    TestEnvironment::destroyProcessObjects();
    Presenter::install(nullptr);
    SystemInfo::install(nullptr);
    UserDefaults::setStandard(nullptr);
    return status;
}
