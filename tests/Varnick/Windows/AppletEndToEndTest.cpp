// A saved applet at work: the settings window saves it for the simulator's destination with the
// direct box on; a file manager then starts it with documents (`gio launch ENTRY FILES`), and the
// documents reach the print server through Varnick with the applet's printer and settings.
#include "OptionRunFixture.h"

#include "DesktopEntry.h"

#include <QAction>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

namespace {

constexpr int processTimeoutMs = 30000;

class AppletEndToEnd : public OptionRun {
protected:
    void SetUp() override
    {
        OptionRun::SetUp();
        qputenv("XDG_DATA_HOME", QFile::encodeName(scratch.filePath("data")));
    }
    void TearDown() override
    {
        for (const std::unique_ptr<QProcess> &process : processes) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
        qunsetenv("XDG_DATA_HOME");
        OptionRun::TearDown();
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        environment.remove("VARNICK_MAIN_BUNDLE");
        environment.remove("http_proxy");
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_DATA_HOME", scratch.filePath("data"));
        environment.insert("VARNICK_CHANNEL_DIR", scratch.filePath("channel"));
        environment.insert("VARNICK_DEFAULTS_DIR", scratch.filePath("instance-defaults"));
        environment.insert("VARNICK_HANDOVER_DIR", scratch.path());
        environment.insert("VARNICK_SERVER_HTTP_PORT", QString::number(server->port()));
        return environment;
    }
    // The output goes to the log file when one is given: a program that gio starts keeps gio's
    // output, and must not lose it (and die writing) when gio ends.
    QProcess &run(const QString &program, const QStringList &arguments, const QString &log = QString())
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment());
        process->setProcessChannelMode(QProcess::MergedChannels);
        if (!log.isEmpty())
            process->setStandardOutputFile(log, QIODevice::Append);
        process->start(program, arguments);
        EXPECT_TRUE(process->waitForStarted(processTimeoutMs)) << program.toStdString();
        processes.push_back(std::move(process));
        return *processes.back();
    }
    QProcess &startInstance()
    {
        QProcess &instance = run(Bundle::mainBundle().executablePath(), {});
        const QString socket = scratch.filePath("channel/com.norvel.varnick.socket");
        QElapsedTimer clock;
        clock.start();
        while (!QFileInfo::exists(socket) && clock.elapsed() < processTimeoutMs)
            QThread::msleep(20);
        EXPECT_TRUE(QFileInfo::exists(socket));
        return instance;
    }
    // Starts the applet as a file manager does.
    void launch(const QString &entry, const QStringList &files)
    {
        QProcess &gio = run(QStringLiteral("gio"), QStringList{"launch", entry} + files, launchLog());
        ASSERT_TRUE(gio.waitForFinished(processTimeoutMs));
        ASSERT_EQ(gio.exitCode(), 0) << bytesOf(launchLog()).toStdString();
    }
    QString launchLog() const { return scratch.filePath("launched.log"); }
    bool waitForSessions(qsizetype count)
    {
        return QTest::qWaitFor([&] { return server->finishedSessions().size() >= count; }, processTimeoutMs);
    }

    QTemporaryDir scratch;
    std::vector<std::unique_ptr<QProcess>> processes;
};

} // namespace

TEST_F(AppletEndToEnd, DocumentsLaunchedOnTheAppletReachTheServerWithItsSettings)
{
    if (QStandardPaths::findExecutable("gio").isEmpty())
        GTEST_SKIP() << "gio (libglib2.0-bin) is not installed";
    ASSERT_TRUE(startServer());
    // Settings that the running Varnick's special-toner pane restores and sends.
    noPanes.gathered = PrintOptions{{QStringLiteral("UseSpToner"), QStringLiteral("True")}};
    start({document("first.pdf"), handOverFile()});
    ASSERT_TRUE(waitForDialog());
    // A name that the entry's quoting must carry through the file manager's start. (A "%" is
    // quoted right too, but GLib looks for the program before it undoes the doubled "%%".)
    const QString applet = scratch.filePath("Direct \"print\" $HOME.app");
    TestEnvironment::presenter().answerSavePanel(applet, [](const SavePanelSpec &panel) {
        // Neither the settings window nor, for two documents, the print-order window.
        panel.accessoryView->findChild<QCheckBox *>("_isPrintWithoutSettingsWindow")->click();
        panel.accessoryView->findChild<QCheckBox *>("_isPassPrintOrderDlg")->click();
    });
    control<QPushButton>("_saveAppletButton")->click();
    const QString entry = DesktopEntry::applicationsFolder() + "/" + DesktopEntry::fileNameFor(applet);
    ASSERT_TRUE(QFileInfo::exists(entry)) << entry.toStdString();
    control<QPushButton>("_cancelButton")->click();

    QProcess &instance = startInstance();
    launch(entry, {document("a.pdf"), document("b.pdf")});
    ASSERT_TRUE(waitForSessions(2)) << instance.readAll().toStdString();
    QStringList jobNames;
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(jobFile(i, "printer").trimmed(), QByteArray("PX100-Press1"));
        const QByteArray ticket = jobFile(i, "ticket");
        EXPECT_TRUE(ticket.startsWith("ST_USE=1&")) << ticket.toStdString();
        jobNames << QString::fromUtf8(ticket.mid(ticket.indexOf("&JJN=") + 5).split('&').value(0));
    }
    jobNames.sort();
    EXPECT_EQ(jobNames, QStringList({"a.pdf", "b.pdf"}));
    const QString said = QString::fromLocal8Bit(instance.readAll());
    EXPECT_FALSE(said.contains("### settings window shown")) << said.toStdString();
    instance.kill();
    instance.waitForFinished(5000);

    // Without an instance the applet starts one, which sends and ends.
    launch(entry, {document("c.pdf")});
    EXPECT_TRUE(waitForSessions(3)) << bytesOf(launchLog()).toStdString();
}
