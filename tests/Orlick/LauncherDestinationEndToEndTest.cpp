// From product to hand-over with the real launcher controller, destination chooser and HTTP
// destination dialog of the shipped launcher, worked through their widgets by a scripted user,
// against the print-server simulator; Next starts the real embedded product.
#include "OrlickAppDelegate.h"
#include "OrlickController.h"

#include "AppPreference.h"
#include "ChooserSheetConroller.h"
#include "HttpAuthWinController.h"
#include "MemoryCredentialStore.h"
#include "ModalUserPresenter.h"
#include "PrintOrderWinController.h"
#include "PrintServerProcess.h"
#include "SoapServer.h"
#include "TestEnvironment.h"
#include "VarnickHttpCmdExtensionMethods.h"

#include "Bundle.h"
#include "UserDefaults.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace {

constexpr int waitMs = 60000;

template <typename T>
T *child(QWidget *window, const char *name)
{
    T *found = window->findChild<T *>(QLatin1String(name));
    EXPECT_TRUE(found) << name;
    return found;
}

void typeInto(QWidget *window, const char *field, const QString &text)
{
    QLineEdit *edit = child<QLineEdit>(window, field);
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

QString contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString consoleUntil(const QString &path, const QString &text)
{
    QElapsedTimer waited;
    waited.start();
    QString console;
    while (!console.contains(text) && waited.elapsed() < waitMs) {
        QTest::qWait(50);
        console = contentsOf(path);
    }
    return console;
}

// The product the launcher started, found by the console file no other process is given.
qint64 processWithEnvironmentEntry(const QByteArray &entry)
{
    for (const QString &pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(entry))
            return pid.toLongLong();
    }
    return 0;
}

// The launcher's process objects as its main registers them, over the shipped bundle, with a
// scripted user, defaults of the test's own and passwords in memory.
class LauncherEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        qunsetenv("http_proxy");
        qunsetenv("HTTP_PROXY");
        Bundle::setMainBundle(TestEnvironment::buildDir() + "/Orlick.app");
        previousDefaults = UserDefaults::setStandard(std::make_shared<UserDefaults>("com.norvel.orlick.e2e", scratch.filePath("defaults")));
        previousStore = CredentialStore::install(store);
        preferences = std::make_shared<AppPreference>(
            Bundle::mainBundle(), UserDefaults::sharedStandard(), store,
            AppPreference::Folders{scratch.filePath("prefs"), scratch.filePath("lib"), scratch.filePath("handoff")});
        previousPreferences = AppPreference::install(preferences);
        auto user = std::make_shared<ModalUserPresenter>();
        presenter = user.get();
        previousPresenter = Presenter::install(user);
        previousDialog = HttpAuthWinController::install(dialog);
        previousChooser = ChooserSheetConroller::install(chooser);
        qputenv("VARNICK_HANDOVER_DIR", QFile::encodeName(handOverDir.path()));
    }
    void TearDown() override
    {
        qunsetenv("VARNICK_HANDOVER_DIR");
        qunsetenv(VarnickHttpCmdExtensionMethods::serverPortVariable);
        ChooserSheetConroller::install(previousChooser);
        HttpAuthWinController::install(previousDialog);
        Presenter::install(previousPresenter);
        AppPreference::install(previousPreferences);
        CredentialStore::install(previousStore);
        UserDefaults::setStandard(previousDefaults);
    }

    QTemporaryDir scratch;
    QTemporaryDir handOverDir;
    std::shared_ptr<MemoryCredentialStore> store = std::make_shared<MemoryCredentialStore>();
    std::shared_ptr<AppPreference> preferences;
    std::shared_ptr<HttpAuthWinController> dialog = std::make_shared<HttpAuthWinController>();
    std::shared_ptr<ChooserSheetConroller> chooser = std::make_shared<ChooserSheetConroller>();
    ModalUserPresenter *presenter = nullptr;
    std::shared_ptr<UserDefaults> previousDefaults;
    std::shared_ptr<CredentialStore> previousStore;
    std::shared_ptr<AppPreference> previousPreferences;
    std::shared_ptr<Presenter> previousPresenter;
    std::shared_ptr<HttpAuthWinController> previousDialog;
    std::shared_ptr<ChooserSheetConroller> previousChooser;
};

TEST_F(LauncherEndToEnd, AddedDestinationIsHandedOverToTheEmbeddedProductWithTheDocuments)
{
    PrintServerProcess server({"--printers", "PX200-Press2/PX200-Proof"}, SoapServer::randomLoopback() + ":0");
    ASSERT_TRUE(server.start(TestEnvironment::buildDir())) << server.errorText().toStdString();
    qputenv(VarnickHttpCmdExtensionMethods::serverPortVariable, QByteArray::number(server.port()));
    const QString consolePath = scratch.filePath("product console");
    const QByteArray consoleEntry = "VARNICK_CONSOLE_FILE=" + QFile::encodeName(consolePath);
    qputenv("VARNICK_CONSOLE_FILE", QFile::encodeName(consolePath));
    qputenv("VARNICK_CHANNEL_DIR", QFile::encodeName(scratch.filePath("channel")));
    qputenv("VARNICK_DEFAULTS_DIR", QFile::encodeName(scratch.filePath("product defaults")));
    const QStringList documents{scratch.filePath("a.pdf"), scratch.filePath("b c.ps")};
    for (const QString &path : documents)
        ASSERT_TRUE(QFile(path).open(QIODevice::WriteOnly));

    // The user adds a destination on the simulator and chooses its second printer.
    presenter->users["HttpAuthentication"] = [&](QDialog *window) {
        typeInto(window, "mSettingName", "Proof room");
        typeInto(window, "mServerAddress", server.host());
        child<QPushButton>(window, "_okButton")->click();
    };
    QStringList printersShown;
    presenter->users["SelectPrinter"] = [&](QDialog *window) {
        auto *table = child<QTableWidget>(window, "mPrinterListView");
        for (int row = 0; row < table->rowCount(); ++row)
            printersShown << table->item(row, 0)->text();
        table->selectRow(1);
        child<QPushButton>(window, "_selectPrinterDialogOkButton")->click();
    };
    QString handOver;
    QStringList popupAfterOk;
    {
        OrlickAppDelegate appDelegate;
        PrintOrderWinController printOrder;
        OrlickController controller(appDelegate, Bundle::mainBundle(), UserDefaults::standard(), *preferences, printOrder,
                                    *chooser);
        controller.applicationWillFinishLaunching();
        controller.awakeFromNib();
        const Ui::OrlickWindow &ui = appDelegate.outlets();
        appDelegate.window()->show();

        const int x200 = ui._selectingAproductButton->findText("Press X200");
        ASSERT_GE(x200, 0);
        ui._selectingAproductButton->setCurrentIndex(x200);
        emit ui._selectingAproductButton->activated(x200);
        EXPECT_FALSE(ui._nextButton->isEnabled());

        ui._settingTheDestinationButton->click();
        QDialog *sheet = chooser->window();
        ASSERT_TRUE(sheet->isVisible());
        child<QPushButton>(sheet, "_addHttpSettingButton")->click();
        child<QTableView>(sheet, "_dstListView")->selectRow(0);
        child<QPushButton>(sheet, "_okButton")->click();
        EXPECT_TRUE(ui._nextButton->isEnabled());
        for (int i = 0; i < ui._selectingAprinterButton->count(); ++i)
            popupAfterOk << ui._selectingAprinterButton->itemText(i);
        EXPECT_EQ(ui._selectingAprinterButton->currentText(), "Proof room");

        for (const QString &path : documents)
            controller._addFilePathToList(path);
        ui._nextButton->click();
        const QStringList files = QDir(handOverDir.path()).entryList(QDir::Files);
        ASSERT_EQ(files.size(), 1);
        handOver = contentsOf(handOverDir.filePath(files.first()));
    }
    qunsetenv("VARNICK_CONSOLE_FILE");
    qunsetenv("VARNICK_CHANNEL_DIR");
    qunsetenv("VARNICK_DEFAULTS_DIR");

    EXPECT_EQ(printersShown, (QStringList{"-Press2", "-Proof"}));
    EXPECT_EQ(popupAfterOk, QStringList{"Proof room"});
    EXPECT_EQ(handOver, server.host() + "\thttp\t-Proof\t0\t0\tProof room");
    const QString console = consoleUntil(consolePath, "### destination ");
    const qint64 product = processWithEnvironmentEntry(consoleEntry);
    if (product > 0)
        ::kill(pid_t(product), SIGTERM);
    EXPECT_GT(product, 0);
    EXPECT_TRUE(console.contains("### run of 2 documents\n### document " + documents[0] + "\n### document " + documents[1]
                                 + "\n"))
        << console.toStdString();
    EXPECT_TRUE(console.contains("### destination " + server.host() + " http -Proof\n")) << console.toStdString();
}

} // namespace
