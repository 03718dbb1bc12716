// From product to printed documents: the real launcher controller, destination chooser and HTTP
// destination dialog of the shipped launcher, worked through their widgets by a scripted user,
// against the print-server simulator; Next starts the real embedded product, which hands its
// documents to the product's settings window that this process runs on the product's command
// channel (the build tree's Varnick.app, of which the embedded product is a copy, with its real
// pane manager), and Print sends them.
#include "OptionRunFixture.h"

#include "OrlickAppDelegate.h"
#include "OrlickController.h"

#include "AppPreference.h"
#include "ChooserSheetConroller.h"
#include "HttpAuthWinController.h"
#include "DestinationWindowObjects.h"
#include "PrintOrderWinController.h"
#include "PrintServerProcess.h"
#include "SoapServer.h"
#include "TestEnvironment.h"
#include "ScopedProcessVariant.h"
#include "SingleInstance.h"
#include "VarnickHttpCmdExtensionMethods.h"
#include "VarnickRequest.h"

#include "PaneManagerPanes.h"
#include "PanePlugInMgr.h"

#include "Bundle.h"
#include "CommandChannelServer.h"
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

// The launcher's process objects as its main registers them, over the shipped bundle: the
// launcher's variant first, as the windows read it when they are made.
struct LauncherObjects {
    explicit LauncherObjects(const QString &folder)
        : objects(TestEnvironment::buildDir() + "/Orlick.app", "com.norvel.orlick.e2e", folder)
    {
    }

    ScopedProcessVariant launcherProcess{ProcessVariant::Value::Launcher};
    DestinationWindowObjects objects;
};

// The product's side: the settings window with the real pane manager, its job queue sending to
// the simulator (OptionRun), in a process that is the application while it prints.
class LauncherToProduct : public OptionRun {
protected:
    void SetUp() override
    {
        manager = std::make_unique<PanePlugInMgr>(
            PanePlugInMgr::Environment{app, [] { return AppPreference::sharedInstance().panesTreeFileNameWithAppName(); },
                                       [] { return AppPreference::sharedInstance().ppdFileNameWithAppName(); }, [] {},
                                       [](const QString &) { return std::optional<PlistDictionary>(); },
                                       [this] { return server ? server->host() : QString(); }});
        panes = std::make_unique<PaneManagerPanes>(*manager);
        OptionRun::SetUp();
        ASSERT_TRUE(manager->loadPlugIns());
    }
    void TearDown() override
    {
        OptionRun::TearDown();
        panes.reset();
        manager.reset();
        qunsetenv("VARNICK_CHANNEL_DIR");
    }
    SettingsPanes &windowPanes() override { return *panes; }

    QTemporaryDir scratch;
    Bundle app{TestEnvironment::buildDir() + QStringLiteral("/Varnick.app")};
    std::unique_ptr<PanePlugInMgr> manager;
    std::unique_ptr<PaneManagerPanes> panes;
};

TEST_F(LauncherToProduct, AddedDestinationIsHandedOverWithTheDocumentsWhichPrintOnItsPrinter)
{
    server = std::make_unique<PrintServerProcess>(QStringList{"--printers", "PX200-Press2/PX200-Proof"},
                                                  SoapServer::randomLoopback() + ":0");
    ASSERT_TRUE(server->start(TestEnvironment::buildDir())) << server->errorText().toStdString();
    qputenv(VarnickHttpCmdExtensionMethods::serverPortVariable, QByteArray::number(server->port()));
    const QStringList paths{document("a.pdf"), document("b c.ps")};

    // This process is the product's running instance: later starts hand it their documents.
    qputenv("VARNICK_CHANNEL_DIR", QFile::encodeName(scratch.filePath("channel")));
    SingleInstance instance;
    instance.setChannelName(Bundle(TestEnvironment::buildDir() + "/Orlick.app/Contents/Resources/VQ Tamsel for X200.app")
                                .bundleIdentifier());
    ASSERT_EQ(instance.forward([] { return VarnickRequest::openFiles({}).toMessage(); }).kind, CommandChannelClient::Outcome::Kind::NoListener);
    QStringList forwarded;
    CommandChannelServer channel(
        [](const PlistDictionary &message) {
            return VarnickRequest::fromMessage(message) ? Result<void>() : Result<void>::failure("not a request");
        },
        [&forwarded](const PlistDictionary &message) { forwarded = VarnickRequest::fromMessage(message).value().paths(); });
    ASSERT_TRUE(instance.listen(channel).ok());

    QString handOverText;
    QStringList printersShown;
    {
        LauncherObjects launcher(scratch.filePath("launcher"));
        // The user adds a destination on the simulator and chooses its second printer.
        launcher.objects.presenter->users["HttpAuthentication"] = [&](QDialog *dialog) {
            typeInto(dialog, "mSettingName", "Proof room");
            typeInto(dialog, "mServerAddress", server->host());
            child<QPushButton>(dialog, "_okButton")->click();
        };
        launcher.objects.presenter->users["SelectPrinter"] = [&](QDialog *choice) {
            auto *table = child<QTableWidget>(choice, "mPrinterListView");
            for (int row = 0; row < table->rowCount(); ++row)
                printersShown << table->item(row, 0)->text();
            table->selectRow(1);
            child<QPushButton>(choice, "_selectPrinterDialogOkButton")->click();
        };
        OrlickAppDelegate appDelegate;
        PrintOrderWinController printOrder;
        OrlickController controller(appDelegate, Bundle::mainBundle(), UserDefaults::standard(), *launcher.objects.preferences,
                                    printOrder, *launcher.objects.chooser);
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
        QDialog *sheet = launcher.objects.chooser->window();
        ASSERT_TRUE(sheet->isVisible());
        child<QPushButton>(sheet, "_addHttpSettingButton")->click();
        child<QTableView>(sheet, "_dstListView")->selectRow(0);
        child<QPushButton>(sheet, "_okButton")->click();
        EXPECT_TRUE(ui._nextButton->isEnabled());
        EXPECT_EQ(ui._selectingAprinterButton->count(), 1);
        EXPECT_EQ(ui._selectingAprinterButton->currentText(), "Proof room");

        for (const QString &path : paths)
            controller._addFilePathToList(path);
        ui._nextButton->click();
        const QStringList files = QDir(handOver.path()).entryList(QDir::Files);
        ASSERT_EQ(files.size(), 1);
        handOverText = contentsOf(handOver.filePath(files.first()));
    }
    EXPECT_EQ(printersShown, (QStringList{"-Press2", "-Proof"}));
    EXPECT_EQ(handOverText, server->host() + "\thttp\t-Proof\t0\t0\tProof room");

    // The started product hands the hand-over file and the documents to this instance.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !forwarded.isEmpty(); }, waitMs));
    ASSERT_EQ(forwarded.size(), 3);
    EXPECT_EQ(forwarded.mid(1), paths);

    const ScopedProcessVariant applicationProcess(ProcessVariant::Value::Application);
    start(forwarded);
    ASSERT_TRUE(waitForDialog());
    EXPECT_EQ(control<QLabel>("_fileName")->text(), "a.pdf");
    pressPrint();
    ASSERT_TRUE(QTest::qWaitFor([&] { return control<QLabel>("_fileName")->text() == "b c.ps"; }, runTimeoutMs));
    pressPrint();
    ASSERT_TRUE(waitForRunEnd());
    ASSERT_TRUE(waitForJobs(2));
    for (int job = 0; job < 2; ++job)
        EXPECT_EQ(jobFile(job, "printer"), "-Proof");
    EXPECT_EQ(jobFile(0, "document"), bytesOf(paths[0]));
    EXPECT_EQ(jobFile(1, "document"), bytesOf(paths[1]));
}

} // namespace
