// The launcher as a real process: started with documents, its print-order window open, asked to
// quit. Every window controller is gone before the application object, so the process ends
// cleanly (also under the address sanitizer, which fails it otherwise).

#include "TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr int waitLimitMs = 60000;

TEST(OrlickProcess, QuitsCleanlyWithThePrintOrderWindowOpen)
{
    const QString program = TestEnvironment::buildDir() + "/Orlick.app/Contents/MacOS/Orlick";
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
    QTemporaryDir scratch;
    QDir(scratch.path()).mkpath("folder");
    const QString document = scratch.filePath("a.pdf");
    ASSERT_TRUE(QFile(document).open(QIODevice::WriteOnly));

    QProcess orlick;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("VARNICK_DEFAULTS_DIR", scratch.filePath("defaults"));
    environment.insert("XDG_CONFIG_HOME", scratch.filePath("config"));
    environment.insert("XDG_CACHE_HOME", scratch.filePath("cache"));
    environment.remove("VARNICK_MAIN_BUNDLE");
    orlick.setProcessEnvironment(environment);
    // The folder is left out with a console line, written just before the print-order window
    // opens over the document in the same turn of the event loop.
    orlick.start(program, {scratch.filePath("folder"), document});
    ASSERT_TRUE(orlick.waitForStarted(waitLimitMs));
    QByteArray errors;
    QElapsedTimer waited;
    waited.start();
    while (!errors.contains("is a folder: left out") && waited.elapsed() < waitLimitMs
           && orlick.state() == QProcess::Running) {
        orlick.waitForReadyRead(1000);
        errors += orlick.readAllStandardError();
    }
    ASSERT_TRUE(errors.contains("is a folder: left out")) << errors.toStdString();

    orlick.terminate();
    ASSERT_TRUE(orlick.waitForFinished(waitLimitMs));
    errors += orlick.readAllStandardError();
    EXPECT_EQ(orlick.exitStatus(), QProcess::NormalExit) << errors.toStdString();
    EXPECT_EQ(orlick.exitCode(), 0) << errors.toStdString();
}

} // namespace
