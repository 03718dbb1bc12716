// Every test executable runs inside a QApplication on the offscreen platform, with its defaults
// in a scratch folder and the scripted presenter installed.
#include "TestEnvironment.h"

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
    TestEnvironment::presenter();
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
