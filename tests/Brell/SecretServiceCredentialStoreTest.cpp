#include "SecretServiceCredentialStore.h"

#include "ScriptedPresenter.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// Points the session bus at a socket where nothing listens, for the life of the object.
class NoSessionBus {
public:
    NoSessionBus() : saved_(qgetenv("DBUS_SESSION_BUS_ADDRESS"))
    {
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(dir_.filePath("no-bus")));
    }
    ~NoSessionBus()
    {
        if (saved_.isEmpty())
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        else
            qputenv("DBUS_SESSION_BUS_ADDRESS", saved_);
    }

private:
    QTemporaryDir dir_;
    QByteArray saved_;
};

TEST(SecretServiceFallback, WithoutAServicePasswordsLiveInMemoryAndTheUserIsToldOnce)
{
    NoSessionBus noBus;
    int notices = 0;
    SecretServiceCredentialStore store([&notices] { ++notices; });
    EXPECT_FALSE(store.password("server", "Press"));
    EXPECT_TRUE(store.setPassword("server", "Press", "s3cret").ok());
    EXPECT_TRUE(store.isFallingBack());
    EXPECT_EQ(store.password("server", "Press"), std::optional<QString>("s3cret"));
    EXPECT_TRUE(store.removePassword("server", "Press").ok());
    EXPECT_FALSE(store.password("server", "Press"));
    EXPECT_EQ(notices, 1);
}

TEST(SecretServiceFallback, TheDefaultNoticeIsOneAlert)
{
    NoSessionBus noBus;
    TestEnvironment::presenter().clear();
    SecretServiceCredentialStore store;
    store.setPassword("server", "A", "1");
    store.setPassword("server", "B", "2");
    const std::vector<AlertSpec> alerts = TestEnvironment::presenter().alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message, "msgNoCredentialStore");   // the key: no strings in the test bundle
}

// Runs inside a private session bus with a keyring daemon of its own (started by the test
// below); skipped in an ordinary run.
TEST(SecretServiceInside, StoresFindsReplacesAndRemovesPasswords)
{
    if (qEnvironmentVariableIsEmpty("VARNICK_SECRET_SERVICE_INSIDE"))
        GTEST_SKIP() << "runs only under the private session of RealSecretService";
    QProcess keyring;
    keyring.start("gnome-keyring-daemon", {"--foreground", "--unlock", "--components=secrets"});
    ASSERT_TRUE(keyring.waitForStarted());
    keyring.write("test-keyring-password");
    keyring.closeWriteChannel();
    // The daemon answers once it has its control socket and has taken the service's bus name.
    const QString control = qEnvironmentVariable("XDG_RUNTIME_DIR") + "/keyring/control";
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(control); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            SecretServiceCredentialStore probe([] {});
            return probe.setPassword("probe", "probe", "x").ok() && !probe.isFallingBack()
                && probe.removePassword("probe", "probe").ok();
        },
        10000));

    int notices = 0;
    SecretServiceCredentialStore store([&notices] { ++notices; });
    EXPECT_FALSE(store.password("192.0.2.1", "Press"));
    ASSERT_TRUE(store.setPassword("192.0.2.1", "Press", "first").ok());
    ASSERT_TRUE(store.setPassword("192.0.2.1", "Other", "other").ok());
    EXPECT_EQ(store.password("192.0.2.1", "Press"), std::optional<QString>("first"));
    ASSERT_TRUE(store.setPassword("192.0.2.1", "Press", QString::fromUtf8("s\xc3\xa9" "cond")).ok());
    EXPECT_EQ(store.password("192.0.2.1", "Press"), std::optional<QString>(QString::fromUtf8("s\xc3\xa9" "cond")));
    ASSERT_TRUE(store.removePassword("192.0.2.1", "Press").ok());
    EXPECT_FALSE(store.password("192.0.2.1", "Press"));
    EXPECT_EQ(store.password("192.0.2.1", "Other"), std::optional<QString>("other"));
    EXPECT_FALSE(store.isFallingBack());
    EXPECT_EQ(notices, 0);

    keyring.terminate();
    keyring.waitForFinished();
}

TEST(RealSecretService, UnderAPrivateSessionWithGnomeKeyring)
{
    const QString session = QStandardPaths::findExecutable("dbus-run-session");
    if (session.isEmpty() || QStandardPaths::findExecutable("gnome-keyring-daemon").isEmpty())
        GTEST_SKIP() << "dbus-run-session or gnome-keyring-daemon is not installed";
    if (!qEnvironmentVariableIsEmpty("VARNICK_SECRET_SERVICE_INSIDE"))
        GTEST_SKIP() << "already inside";
    QTemporaryDir home;
    QDir(home.path()).mkpath("run");
    QFile::setPermissions(home.filePath("run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VARNICK_SECRET_SERVICE_INSIDE", "1");
    environment.insert("HOME", home.path());
    environment.insert("XDG_DATA_HOME", home.filePath("data"));
    environment.insert("XDG_RUNTIME_DIR", home.filePath("run"));
    environment.remove("DISPLAY");
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(session, {"--", QCoreApplication::applicationFilePath(),
                          "--gtest_filter=SecretServiceInside.*"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

} // namespace
