/*
 * Exercises service discovery twice: with a bus address where nothing listens, and with a real
 * avahi daemon on a private bus. The link between the parts is the DBUS_SYSTEM_BUS_ADDRESS
 * variable, which has to be set before the browser is made. In the second test the bus comes up
 * first, then the daemon, then a publisher, and only then is the test's own process pointed at
 * that bus. Results arrive as signals, so the tests wait on spies instead of reading return
 * values.
 */
#include "ServiceBrowser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Points the system bus somewhere else for as long as it lives.
class SystemBusAddress {
public:
    // A variable that is unset and one that is set but empty both read as an empty array, so had_
    // keeps the difference for the destructor. Both members are filled before the body overwrites
    // the variable.
    explicit SystemBusAddress(const QByteArray &address)
        : previous_(qgetenv("DBUS_SYSTEM_BUS_ADDRESS")), had_(qEnvironmentVariableIsSet("DBUS_SYSTEM_BUS_ADDRESS"))
    {
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", address);
    }
    ~SystemBusAddress()
    {
        if (had_)
            qputenv("DBUS_SYSTEM_BUS_ADDRESS", previous_);
        else
            qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    }

private:
    QByteArray previous_;
    bool had_;
};

// A failed ASSERT_TRUE records the failure but leaves only this function; the caller goes on. The
// file is flushed and closed on return, so a process started afterwards reads the whole text.
void writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A bus and an avahi daemon of the test's own: the daemon runs in a network namespace of its own
// whose only interface is loopback with multicast on, so nothing it announces leaves the machine.
class PrivateAvahi {
public:
    // Gives an empty string when the private setup can run, otherwise the first obstacle found,
    // which the test uses as its skip message.
    static QString whyNot()
    {
        if (::geteuid() != 0)
            return QStringLiteral("a private network namespace needs root");
        for (const char *tool : {"dbus-daemon", "avahi-daemon", "avahi-publish", "unshare", "ip"}) {
            // With folders given, findExecutable looks in these and not in PATH, so tools in the
            // sbin folders are found even when PATH leaves them out.
            const QStringList folders{"/usr/bin", "/usr/sbin", "/bin", "/sbin"};
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool), folders).isEmpty())
                return QStringLiteral("%1 is not installed").arg(QLatin1String(tool));
        }
        return QString();
    }

    // Each stage is waited for before the next begins, because the daemon needs a listening bus.
    // False means a stage did not come up in time; the destructor then ends whatever was started.
    bool start()
    {
        const QString socket = dir_.filePath("bus");
        writeFile(dir_.filePath("bus.conf"),
                  "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\""
                  " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n<busconfig><type>system</type>"
                  "<listen>unix:path=" + QFile::encodeName(socket) + "</listen><auth>EXTERNAL</auth>"
                  "<policy context=\"default\"><allow user=\"*\"/><allow own=\"*\"/>"
                  "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/></policy></busconfig>\n");
        writeFile(dir_.filePath("avahi.conf"), "[server]\nuse-ipv4=yes\nuse-ipv6=no\nallow-interfaces=lo\n"
                                               "enable-dbus=yes\n[wide-area]\nenable-wide-area=no\n"
                                               "[publish]\npublish-workstation=no\npublish-hinfo=no\n");
        bus_.start("dbus-daemon", {"--nofork", "--config-file=" + dir_.filePath("bus.conf")});
        // waitForStarted only tells that the process was launched. The socket file appears later,
        // when the bus has bound its address, and clients cannot connect before that.
        if (!bus_.waitForStarted() || !waitFor([&] { return QFile::exists(socket); }))
            return false;
        address_ = "unix:path=" + QFile::encodeName(socket);
        // Only the child process gets this address; the test's own environment stays as it was
        // until a SystemBusAddress is made.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DBUS_SYSTEM_BUS_ADDRESS", QString::fromUtf8(address_));
        daemon_.setProcessEnvironment(environment);
        // The shell receives the configuration path as $0, the first argument after the script, so
        // the path needs no quoting inside it. The final exec puts the daemon in the shell's
        // place, so terminate() reaches the daemon itself.
        daemon_.setProcessChannelMode(QProcess::MergedChannels);
        // The daemon's pid file lies in a fixed folder: a mount namespace gives it one of its own.
        daemon_.start("unshare", {"-n", "-m", "sh", "-c",
                                  "mkdir -p /run/avahi-daemon && mount -t tmpfs tmpfs /run/avahi-daemon"
                                  " && ip link set lo up && ip link set lo multicast on"
                                  " && exec avahi-daemon -f \"$0\" --no-drop-root --no-chroot",
                                  dir_.filePath("avahi.conf")});
        // Output is appended across polls, so a message split between two reads is still found,
        // and the text remains available for the failure message.
        return daemon_.waitForStarted() && waitFor([&] {
                   daemonOutput_ += daemon_.readAllStandardOutput();
                   return daemonOutput_.contains("Server startup complete");
               });
    }

    // Needs start() first, since it borrows the daemon's environment. The service stays announced
    // only while avahi-publish runs, which is why the process is a member and not a local.
    bool publish(const QString &name, const QString &type)
    {
        publisher_.setProcessEnvironment(daemon_.processEnvironment());
        publisher_.setProcessChannelMode(QProcess::MergedChannels);
        publisher_.start("avahi-publish", {"-s", name, type, "8080"});
        QByteArray output;
        return publisher_.waitForStarted() && waitFor([&] {
                   output += publisher_.readAllStandardOutput();
                   return output.contains("Established");
               });
    }

    QByteArray address() const { return address_; }
    QByteArray daemonOutput() const { return daemonOutput_; }

    ~PrivateAvahi()
    {
        // Ends the processes in the reverse of their starting order, so each client goes before
        // the bus it uses. One that ignores terminate() for five seconds is killed, and the second
        // wait collects it. For a process that was never started these calls return at once.
        for (QProcess *process : {&publisher_, &daemon_, &bus_}) {
            process->terminate();
            if (!process->waitForFinished(5000))
                process->kill();
            process->waitForFinished(5000);
        }
    }

private:
    // Checks before sleeping, so a condition that already holds costs no time. Giving up takes at
    // least 200 × 50 ms = 10 s of sleep, plus the time spent on events.
    template <typename Condition>
    static bool waitFor(Condition condition)
    {
        for (int tries = 0; tries < 200; ++tries) {
            if (condition())
                return true;
            // The processes' output is read by the event loop.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(50);
        }
        return false;
    }

    QTemporaryDir dir_;
    QProcess bus_;
    QProcess daemon_;
    QProcess publisher_;
    QByteArray address_;
    QByteArray daemonOutput_;
};

TEST(ServiceBrowser, WithoutADaemonTheSearchSaysWhyOnce)
{
    QTemporaryDir dir;
    // The socket would lie in a fresh, empty folder, so connecting fails even on a machine with a
    // working system bus.
    const SystemBusAddress nowhere("unix:path=" + QFile::encodeName(dir.filePath("no-bus")));
    std::unique_ptr<ServiceBrowser> browser = ServiceBrowser::makeSystemBrowser();
    QSignalSpy failed(browser.get(), &ServiceBrowser::didNotSearch);
    QSignalSpy found(browser.get(), &ServiceBrowser::serviceFound);
    browser->searchForServicesOfType("_http._tcp");
    // wait() counts only signals emitted while it runs, so the failure has to be reported from the
    // event loop, after searchForServicesOfType has returned.
    ASSERT_TRUE(failed.wait(5000));
    EXPECT_FALSE(failed.at(0).at(0).toString().isEmpty());
    EXPECT_EQ(found.count(), 0);

    QSignalSpy unresolved(browser.get(), &ServiceBrowser::serviceDidNotResolve);
    // The resolve may take 5000 ms but the spy waits only 1000, so passing means the failure did
    // not come from the timeout running out.
    browser->resolve({"Press", "_http._tcp", "local"}, 5000);
    EXPECT_TRUE(unresolved.wait(1000)) << "answered at once";
}

// The bus library reads the system bus's address once per process, so this test needs a process
// of its own (as CTest runs every test) in which no browser was made before.
TEST(ServiceBrowser, FindsAndResolvesAServiceOfAPrivateDaemon)
{
    const QString whyNot = PrivateAvahi::whyNot();
    if (!whyNot.isEmpty())
        GTEST_SKIP() << whyNot.toStdString();
    PrivateAvahi avahi;
    ASSERT_TRUE(avahi.start()) << avahi.daemonOutput().toStdString();
    ASSERT_TRUE(avahi.publish("Press Server", "_http._tcp"));
    // Declared after avahi, so the old address is restored before the private bus is shut down.
    const SystemBusAddress bus(avahi.address());

    std::unique_ptr<ServiceBrowser> browser = ServiceBrowser::makeSystemBrowser();
    QSignalSpy found(browser.get(), &ServiceBrowser::serviceFound);
    QSignalSpy failed(browser.get(), &ServiceBrowser::didNotSearch);
    browser->searchForServicesOfType("_http._tcp");
    ASSERT_TRUE(found.wait(20000)) << "nothing found";
    EXPECT_EQ(failed.count(), 0);
    const auto service = found.at(0).at(0).value<ServiceBrowser::Service>();
    EXPECT_EQ(service.name, "Press Server");
    EXPECT_EQ(service.type, "_http._tcp");
    EXPECT_EQ(service.domain, "local");

    QSignalSpy resolved(browser.get(), &ServiceBrowser::serviceResolved);
    // The wait is a second longer than the resolve timeout, so the browser's own time limit is
    // over before the test gives up.
    browser->resolve(service, 5000);
    ASSERT_TRUE(resolved.wait(6000));
    EXPECT_TRUE(resolved.at(0).at(1).toString().endsWith(".local")) << resolved.at(0).at(1).toString().toStdString();
    // The result is ignored on purpose: a further signal would end the wait early and show up in
    // the count below.
    found.wait(300);
    EXPECT_EQ(found.count(), 1) << "one service, however many interfaces announce it";
}

} // namespace
