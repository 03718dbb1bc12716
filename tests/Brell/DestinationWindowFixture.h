// The destination chooser and the HTTP destination dialog with the real classes: the sample
// product's bundle, defaults in a folder of the test's, passwords in memory, the print-server
// simulator on a loopback address of its own, and a scripted user who acts in each modal window
// as it opens.
#pragma once

#include "DestinationWindowObjects.h"
#include "PrintServerProcess.h"
#include "SoapServer.h"
#include "TestEnvironment.h"
#include "VarnickHttpCmdExtensionMethods.h"

#include "Bundle.h"
#include "UserDefaults.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

inline constexpr int waitMs = 20000;

// SetUp() builds the windows and their stores anew for each test. A test that needs answers from a
// server calls startServer() itself, then hands a function such as typesAndConfirms() to whatever
// plays the user, and checks the outcome through alertTexts(), storedNames() or
// printerListRequests().
class DestinationWindowFixture : public ::testing::Test {
protected:
    static constexpr const char *dialogName = "HttpAuthentication";
    static constexpr const char *choiceName = "SelectPrinter";

    void SetUp() override
    {
        // HTTP clients that honour these variables would send requests for the loopback address to
        // a proxy. Both spellings are in use, so both go before the objects are built.
        qunsetenv("http_proxy");
        qunsetenv("HTTP_PROXY");
        // mainBundlePath() is virtual and is called here, not in a constructor, so the override of
        // a derived fixture takes effect.
        objects = std::make_unique<DestinationWindowObjects>(mainBundlePath(), QStringLiteral("com.norvel.varnick"),
                                                             defaultsFolder.path());
        // These are borrowed pointers: objects keeps the ownership, and they dangle once
        // TearDown() resets it.
        defaults = objects->defaults.get();
        store = objects->store.get();
        dialog = objects->dialog.get();
        chooser = objects->chooser.get();
        presenter = objects->presenter;
    }
    // The bundle the windows run in.
    virtual QString mainBundlePath() const { return QStringLiteral(VARNICK_SAMPLE_BUNDLE); }
    void TearDown() override
    {
        // The windows go while the simulator's object still exists, as server is released only
        // when the fixture itself is destroyed.
        objects.reset();
        qunsetenv(VarnickHttpCmdExtensionMethods::serverPortVariable);
        // The limits are set through a static call, so those a test has chosen would otherwise
        // reach the next test.
        KWHTTPRequest::setTimeLimits({});
    }

    // The simulator with these arguments, on a loopback address of its own.
    bool startServer(const QStringList &arguments = {})
    {
        // Port 0 lets the system choose a free port. The real number exists only after the start,
        // which is why server->port() is read afterwards and passed on in the environment.
        server = std::make_unique<PrintServerProcess>(arguments, SoapServer::randomLoopback() + QStringLiteral(":0"));
        const bool started = server->start(TestEnvironment::buildDir());
        // EXPECT and not ASSERT, since ASSERT needs a function returning void; the caller gets the
        // result and decides whether to go on.
        EXPECT_TRUE(started) << server->errorText().toStdString();
        qputenv(VarnickHttpCmdExtensionMethods::serverPortVariable, QByteArray::number(server->port()));
        return started;
    }
    // Zero also when no simulator was started.
    int printerListRequests() const { return int(server ? server->commands().count("VN_GETPRINTERLIST") : 0); }

    template <typename T>
    static T *child(QDialog *window, const char *name)
    {
        // The lookup goes by object name and by type, through nested children too. A control of
        // the right name but another class counts as not found.
        T *found = window->findChild<T *>(QLatin1String(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    static void type(QDialog *window, const char *field, const QString &text)
    {
        QLineEdit *edit = child<QLineEdit>(window, field);
        edit->setFocus(Qt::OtherFocusReason);
        // Typed text replaces a selection, so the old content goes with the first key. An empty
        // text sends no key at all and so leaves the field as it was.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // Qt ignores click() on a disabled button, so such a click passes without any effect or
    // failure.
    static void click(QDialog *window, const char *button) { child<QAbstractButton>(window, button)->click(); }
    // The user types a destination named NAME on the simulator's address and presses OK.
    std::function<void(QDialog *)> typesAndConfirms(const QString &name)
    {
        // The name is copied into the function, but server is looked at only when the window
        // opens, so startServer() may be called after this function was made. Without a simulator
        // the address is one reserved for documentation, where no print server is expected.
        return [this, name](QDialog *window) {
            type(window, "mSettingName", name);
            type(window, "mServerAddress", server ? server->host() : QStringLiteral("192.0.2.1"));
            click(window, "_okButton");
        };
    }

    QStringList alertTexts() const
    {
        QStringList texts;
        for (const AlertSpec &alert : presenter->alerts())
            texts << (alert.title.isEmpty() ? alert.message : alert.title);
        return texts;
    }
    static QString localized(const char *key) { return Bundle::mainBundle().localizedString(QLatin1String(key)); }

    static DestinationInfoPtr destination(const QString &name, const QString &zone, const QString &printer,
                                          const QString &type = QStringLiteral("http"))
    {
        auto info = std::make_shared<DestinationInfo>();
        info->setHttpDestinationName(name);
        info->setNbpZone(zone);
        info->setNbpObject(printer);
        info->setNbpType(type);
        return info;
    }
    void storeList(const DestinationInfoList &list)
    {
        // A failed ASSERT leaves this helper only; the calling test carries on, marked as failed.
        ASSERT_TRUE(AppPreference::sharedInstance().saveDestinationInfoList(list, AppPreference::destinationsHttpKey));
    }
    QStringList storedNames() const
    {
        QStringList names;
        for (const DestinationInfoPtr &info : AppPreference::sharedInstance().destinationInfoListForKey(AppPreference::destinationsHttpKey))
            names << info->httpDestinationName();
        return names;
    }

    // Declared before objects, so the folder is made first and removed after them.
    QTemporaryDir defaultsFolder;
    std::unique_ptr<DestinationWindowObjects> objects;
    // The registered objects, for the tests.
    UserDefaults *defaults = nullptr;
    MemoryCredentialStore *store = nullptr;
    HttpAuthWinController *dialog = nullptr;
    ChooserSheetConroller *chooser = nullptr;
    ModalUserPresenter *presenter = nullptr;
    std::unique_ptr<PrintServerProcess> server;
};
