// The launcher as a real process: started with documents, its print-order window open, asked to
// quit. Every window controller is gone before the application object, so the process ends
// cleanly (also under the address sanitizer, which fails it otherwise).

#include "TestEnvironment.h"

#include "ByteNamedFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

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

// The launch's arguments are read as the bytes of their files' names: a folder whose name is not
// UTF-8 is seen as a folder and left out. The launcher is started with posix_spawn, as QProcess
// would hand it other bytes.
TEST(OrlickProcess, LaunchArgumentKeepsTheBytesOfItsName)
{
    const QByteArray program = QFile::encodeName(TestEnvironment::buildDir() + "/Orlick.app/Contents/MacOS/Orlick");
    QTemporaryDir scratch;
    const QByteArray folder = QFile::encodeName(scratch.path()) + "/fold\xe9r";
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    const ByteNamedFile document(scratch.path(), "caf\xe9.pdf");

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("VARNICK_DEFAULTS_DIR", scratch.filePath("defaults"));
    environment.insert("XDG_CONFIG_HOME", scratch.filePath("config"));
    environment.insert("XDG_CACHE_HOME", scratch.filePath("cache"));
    environment.remove("VARNICK_MAIN_BUNDLE");
    std::vector<QByteArray> entries;
    for (const QString &entry : environment.toStringList())
        entries.push_back(entry.toLocal8Bit());
    std::vector<char *> envp;
    for (QByteArray &entry : entries)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    QByteArray folderArgument = folder;
    QByteArray documentArgument = document.path();
    QByteArray programArgument = program;
    char *argv[] = {programArgument.data(), folderArgument.data(), documentArgument.data(), nullptr};

    int errors[2];
    ASSERT_EQ(::pipe2(errors, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
    pid_t orlick = -1;
    const int spawned = posix_spawn(&orlick, program.constData(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(errors[1]);
    ASSERT_EQ(spawned, 0);

    QByteArray output;
    QElapsedTimer waited;
    waited.start();
    while (!output.contains("left out") && waited.elapsed() < waitLimitMs) {
        pollfd ready{errors[0], POLLIN, 0};
        if (::poll(&ready, 1, 1000) <= 0)
            continue;
        char buffer[4096];
        const ssize_t got = ::read(errors[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        output.append(buffer, got);
    }
    ::kill(orlick, SIGTERM);
    ::waitpid(orlick, nullptr, 0);
    ::close(errors[0]);
    ::rmdir(folder.constData());

    EXPECT_TRUE(output.contains("is a folder: left out")) << output.toStdString();
    EXPECT_EQ(output.count("is a folder: left out"), 1) << output.toStdString();
}

} // namespace
