// The destination chooser and the HTTP destination dialog with the real classes: the sample
// product's bundle, defaults in a folder of the test's, passwords in memory, the print-server
// simulator on a loopback address of its own, and a scripted user who acts in each modal window
// as it opens.
#pragma once

#include "AppPreference.h"
#include "ChooserSheetConroller.h"
#include "HttpAuthWinController.h"
#include "MemoryCredentialStore.h"
#include "ModalUserPresenter.h"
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

class DestinationWindowFixture : public ::testing::Test {
protected:
    static constexpr const char *dialogName = "HttpAuthentication";
    static constexpr const char *choiceName = "SelectPrinter";

    void SetUp() override
    {
        qunsetenv("http_proxy");
        qunsetenv("HTTP_PROXY");
        previousMainBundle = Bundle::mainBundle().bundlePath();
        Bundle::setMainBundle(mainBundlePath());
        defaults = std::make_shared<UserDefaults>(QStringLiteral("com.norvel.varnick"), defaultsFolder.path());
        previousDefaults = UserDefaults::setStandard(defaults);
        previousStore = CredentialStore::install(store);
        previousPreferences = AppPreference::install(std::make_shared<AppPreference>(
            Bundle::mainBundle(), defaults, store,
            AppPreference::Folders{defaultsFolder.filePath("prefs"), defaultsFolder.filePath("lib"), defaultsFolder.filePath("handoff")}));
        auto user = std::make_shared<ModalUserPresenter>();
        presenter = user.get();
        previousPresenter = Presenter::install(user);
        previousDialog = HttpAuthWinController::install(dialog);
        previousChooser = ChooserSheetConroller::install(chooser);
    }
    // The bundle the windows run in.
    virtual QString mainBundlePath() const { return QStringLiteral(VARNICK_SAMPLE_BUNDLE); }
    void TearDown() override
    {
        chooser.reset();
        dialog.reset();
        ChooserSheetConroller::install(previousChooser);
        HttpAuthWinController::install(previousDialog);
        Presenter::install(previousPresenter);
        AppPreference::install(previousPreferences);
        CredentialStore::install(previousStore);
        UserDefaults::setStandard(previousDefaults);
        qunsetenv(VarnickHttpCmdExtensionMethods::serverPortVariable);
        KWHTTPRequest::setTimeLimits({});
        Bundle::setMainBundle(previousMainBundle);
    }

    // The simulator with these arguments, on a loopback address of its own.
    bool startServer(const QStringList &arguments = {})
    {
        server = std::make_unique<PrintServerProcess>(arguments, SoapServer::randomLoopback() + QStringLiteral(":0"));
        const bool started = server->start(TestEnvironment::buildDir());
        EXPECT_TRUE(started) << server->errorText().toStdString();
        qputenv(VarnickHttpCmdExtensionMethods::serverPortVariable, QByteArray::number(server->port()));
        return started;
    }
    int printerListRequests() const { return int(server ? server->commands().count("VN_GETPRINTERLIST") : 0); }

    template <typename T>
    static T *child(QDialog *window, const char *name)
    {
        T *found = window->findChild<T *>(QLatin1String(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    static void type(QDialog *window, const char *field, const QString &text)
    {
        QLineEdit *edit = child<QLineEdit>(window, field);
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    static void click(QDialog *window, const char *button) { child<QAbstractButton>(window, button)->click(); }
    // The user types a destination named NAME on the simulator's address and presses OK.
    std::function<void(QDialog *)> typesAndConfirms(const QString &name)
    {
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
        ASSERT_TRUE(AppPreference::sharedInstance().saveDestinationInfoList(list, AppPreference::destinationsHttpKey));
    }
    QStringList storedNames() const
    {
        QStringList names;
        for (const DestinationInfoPtr &info : AppPreference::sharedInstance().destinationInfoListForKey(AppPreference::destinationsHttpKey))
            names << info->httpDestinationName();
        return names;
    }

    QString previousMainBundle;
    QTemporaryDir defaultsFolder;
    std::shared_ptr<UserDefaults> defaults;
    std::shared_ptr<MemoryCredentialStore> store = std::make_shared<MemoryCredentialStore>();
    std::shared_ptr<HttpAuthWinController> dialog = std::make_shared<HttpAuthWinController>();
    std::shared_ptr<ChooserSheetConroller> chooser = std::make_shared<ChooserSheetConroller>();
    ModalUserPresenter *presenter = nullptr;
    std::unique_ptr<PrintServerProcess> server;
    std::shared_ptr<UserDefaults> previousDefaults;
    std::shared_ptr<CredentialStore> previousStore;
    std::shared_ptr<AppPreference> previousPreferences;
    std::shared_ptr<Presenter> previousPresenter;
    std::shared_ptr<HttpAuthWinController> previousDialog;
    std::shared_ptr<ChooserSheetConroller> previousChooser;
};
