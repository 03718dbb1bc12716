/*
 * Runs the launcher's controller with its real window and follows a choice from the product popup
 * to the started product. The fixture redirects defaults, hand-over files and the product's
 * argument record into temporary folders, then a test stores destinations, launches, acts and
 * reads the results back. Next writes the hand-over file first and then starts the product with
 * that file and the documents as arguments. Stored values have to be in place before the launch,
 * as the launcher evaluates them while it starts. Dropped or opened documents pass through the
 * print-order window before they reach the controller's list.
 */
#include "OrlickAppDelegate.h"
#include "OrlickController.h"

#include "ByteNamedFile.h"
#include "DragAndDropView.h"
#include "TestEnvironment.h"

#include "AppPreference.h"
#include "ChooserSheetConroller.h"
#include "MemoryCredentialStore.h"
#include "MenuUtil.h"
#include "PrintOrderWinController.h"

#include "Bundle.h"
#include "FileName.h"
#include "PropertyList.h"
#include "ScriptedPresenter.h"
#include "UserDefaults.h"

#include <QApplication>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The URL a file manager drags for the file of these bytes: every byte of the name as it is.
QUrl localFileUrl(const QByteArray &path)
{
    // Slashes stay and other special bytes are percent-encoded, so the byte E9 becomes %E9. Going
    // through a QString could lose a byte that is not valid UTF-8.
    return QUrl::fromEncoded("file://" + path.toPercentEncoding("/"));
}

const char *const fixtureBundle = ORLICK_FIXTURE_BUNDLE;
// Used again with the same folder when a test opens a second UserDefaults to see what has reached
// the disk.
const char *const defaultsDomain = "com.norvel.orlick.test";

// One launcher as main() makes it: the window from the interface file, its controller, launched;
// with preferences and a print-order window of its own.
struct Launcher {
    Launcher(Bundle &bundle, std::shared_ptr<UserDefaults> defaults, const QString &folders)
        : preferences(bundle, defaults, store,
                      AppPreference::Folders{folders + "/Preferences", folders + "/Library", folders + "/Applet"})
        , controller(appDelegate, bundle, *defaults, preferences, printOrder, chooser)
    {
        // A Launcher is fully started once its constructor returns, so whatever it should find at
        // start has to be stored before it is made.
        controller.applicationWillFinishLaunching();
        controller.awakeFromNib();
    }
    const Ui::OrlickWindow &ui() const { return appDelegate.outlets(); }
    QStringList productTitles() const
    {
        QStringList titles;
        for (int i = 0; i < ui()._selectingAproductButton->count(); ++i)
            titles.append(ui()._selectingAproductButton->itemText(i));
        return titles;
    }
    // The tag is the item data, which is kept apart from the position in the popup; the menu test
    // expects the two to agree.
    QList<int> productTags() const
    {
        QList<int> tags;
        for (int i = 0; i < ui()._selectingAproductButton->count(); ++i)
            tags.append(ui()._selectingAproductButton->itemData(i).toInt());
        return tags;
    }

    // Members are initialized in this order: the store before the preferences that receive it, and
    // the controller last because it takes the objects above. It is therefore also destroyed
    // first.
    std::shared_ptr<MemoryCredentialStore> store = std::make_shared<MemoryCredentialStore>();
    AppPreference preferences;
    PrintOrderWinController printOrder;
    ChooserSheetConroller chooser;
    OrlickAppDelegate appDelegate;
    OrlickController controller;
};

PlistDictionary destination(const QString &zone, const QString &printer, const QString &name)
{
    return PlistDictionary{{"nbpZone", zone}, {"nbpType", "http"}, {"nbpObject", printer},
                           {"iotType", 13}, {"iotSubType", 1}, {"paramName", name}};
}

// A launcher bundle in the folder with only these files of the test bundle's Contents.
QString bareLauncherBundle(const QTemporaryDir &folder, const QStringList &contents)
{
    const QString fixture = QString::fromUtf8(fixtureBundle) + "/Contents/";
    const QDir bare(folder.path() + "/Contents");
    for (const QString &file : contents) {
        // QFile::copy does not create folders, so the path of a nested file is made first.
        bare.mkpath(QFileInfo(file).path());
        QFile::copy(fixture + file, bare.filePath(file));
    }
    // The temporary folder itself serves as the bundle, so the caller must keep it alive as long
    // as the bundle is in use.
    return folder.path();
}

class OrlickControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The presenter is shared by the tests of this process; answers and records left from an
        // earlier one are dropped.
        TestEnvironment::presenter().clear();
        bundle = std::make_unique<Bundle>(QString::fromUtf8(fixtureBundle));
        Bundle::setMainBundle(QString::fromUtf8(fixtureBundle));
        freshDefaults();
        // A started product inherits this environment, so both variables are set before any
        // launch.
        qputenv("VARNICK_HANDOVER_DIR", QFile::encodeName(handOverDir.path()));
        qputenv("ORLICK_RECORD_FILE", QFile::encodeName(recordPath()));
    }
    void TearDown() override
    {
        // Later tests in the same process would otherwise still point to folders that are deleted
        // with this fixture.
        qunsetenv("VARNICK_HANDOVER_DIR");
        qunsetenv("ORLICK_RECORD_FILE");
    }

    // The defaults as a new start of the launcher reads them from disk.
    UserDefaults &freshDefaults()
    {
        // Puts a new object over the same folder, so only values that were written to disk are
        // seen. A launcher made earlier should be gone by then, as it works with the previous
        // object.
        UserDefaults::setStandard(std::make_unique<UserDefaults>(defaultsDomain, defaultsDir.path()));
        return UserDefaults::standard();
    }
    UserDefaults &defaults() { return UserDefaults::standard(); }
    std::unique_ptr<Launcher> launch()
    {
        // The launcher gets the very object that defaults() returns, so a test sees its changes
        // without reading the disk.
        return std::make_unique<Launcher>(*bundle, UserDefaults::sharedStandard(), scratch.path());
    }

    // The product code is appended to both keys, so each product has its own list and its own
    // selected row. An index of -1 stands for no row. The ASSERT ends only this helper, not the
    // calling test.
    void storeDestinations(const QString &productCode, const PlistArray &list, int index)
    {
        defaults().setObject("destinations_http" + productCode, list);
        defaults().setObject("destinations_http_index" + productCode, index);
        ASSERT_TRUE(defaults().synchronize().ok());
    }

    QString recordPath() const { return scratch.filePath("record"); }
    // The arguments the product was started with, as their bytes; empty when it was not started
    // within 10 s.
    QList<QByteArray> recordedArgumentBytes() const
    {
        QElapsedTimer waited;
        waited.start();
        // The product is a separate process and may write its record late, so the file is polled
        // while the event loop keeps running.
        while (!QFileInfo::exists(recordPath()) && waited.elapsed() < 10000)
            QTest::qWait(20);
        QFile record(recordPath());
        if (!record.open(QIODevice::ReadOnly))
            return {};
        // Each argument ends with a zero byte, so the split leaves an empty piece at the end: two
        // arguments give three pieces, and the last one is dropped.
        QList<QByteArray> arguments = record.readAll().split('\0');
        arguments.removeLast();
        return arguments;
    }
    // Suits UTF-8 arguments only; a name with other bytes has to be compared through
    // recordedArgumentBytes.
    QStringList recordedArguments() const
    {
        QStringList arguments;
        for (const QByteArray &argument : recordedArgumentBytes())
            arguments.append(QString::fromUtf8(argument));
        return arguments;
    }
    QStringList handOverFiles() const { return QDir(handOverDir.path()).entryList(QDir::Files); }

    QTemporaryDir defaultsDir;
    // Apart from the other folders, so that counting its files counts hand-overs and nothing else.
    QTemporaryDir handOverDir;
    QTemporaryDir scratch;
    // Launcher takes the bundle by reference, so the fixture keeps it for the whole test.
    std::unique_ptr<Bundle> bundle;
};

} // namespace

TEST_F(OrlickControllerTest, ProductMenuListsOnlyEmbeddedProductsWithTagsFromZero)
{
    const auto launcher = launch();
    EXPECT_EQ(launcher->productTitles(), QStringList({"Alpha Press", "Gamma Press", "Delta Press"}));
    EXPECT_EQ(launcher->productTags(), QList<int>({0, 1, 2}));
    EXPECT_EQ(launcher->ui()._versionField->text(), QStringLiteral("Version 2.5.31"));
    EXPECT_EQ(launcher->ui()._nextButton->text(), QStringLiteral("Next >"));
    EXPECT_EQ(launcher->ui()._selectingAprinterButton->placeholderText(), QStringLiteral("Printer"));
    EXPECT_EQ(launcher->controller.outDropView()->delegate(), &launcher->controller);
}

// The first start stores index 1, which is Gamma Press with code GA01, and -1 as its destination
// row. The inner scope ends the first launcher before the defaults are read again, so index 2 can
// only come from disk.
TEST_F(OrlickControllerTest, FirstRunTakesTheInitialProductLaterRunsKeepTheChoice)
{
    {
        const auto launcher = launch();
        EXPECT_EQ(defaults().integerForKey("selectedProduct_index"), 1);
        EXPECT_EQ(launcher->ui()._selectingAproductButton->currentText(), QStringLiteral("Gamma Press"));
        EXPECT_EQ(launcher->controller.selectedProductCode(), QStringLiteral("GA01"));
        EXPECT_EQ(defaults().integerForKey("destinations_http_indexGA01"), -1);
        launcher->controller.selectedProduct(2);
    }
    freshDefaults();
    const auto launcher = launch();
    EXPECT_EQ(defaults().integerForKey("selectedProduct_index"), 2);
    EXPECT_EQ(launcher->controller.selectedProductCode(), QStringLiteral("DE01"));
    EXPECT_EQ(defaults().integerForKey("destinations_http_indexDE01"), -1);
}

TEST_F(OrlickControllerTest, StoredProductBeyondThePopupSelectsNothing)
{
    defaults().setObject("selectedProduct_index", 9);
    const auto launcher = launch();
    EXPECT_EQ(launcher->ui()._selectingAproductButton->currentIndex(), -1);
    EXPECT_EQ(launcher->controller.selectedProductCode(), QString());
    EXPECT_FALSE(launcher->ui()._nextButton->isEnabled());

    // Qt sends activated for a user's choice but not for setCurrentIndex, so the test emits it
    // itself. Index 0 then yields a product code although the popup started without a selection.
    emit launcher->ui()._selectingAproductButton->activated(0);
    EXPECT_EQ(launcher->controller.selectedProductCode(), QStringLiteral("AL01"));
}

TEST_F(OrlickControllerTest, MenusAreLocalizedWithTheBundleNameFilledIn)
{
    const auto launcher = launch();
    QMenuBar *menu = launcher->appDelegate.mainMenu();
    QStringList topLevel;
    for (const QAction *item : menu->actions())
        topLevel.append(item->text());
    EXPECT_EQ(topLevel, QStringList({"Orlick", "File", "MenuItem:edit", "MenuItem:window", "Help"}));
    EXPECT_EQ(menu->actions().first()->menu()->title(), QStringLiteral("Orlick"));

    // Items are looked up by action name, so the lookup does not depend on the texts being
    // checked.
    const auto item = [menu](const char *action) { return MenuUtil::findMenuItemWithAction(menu, action); };
    EXPECT_EQ(item("about")->text(), QStringLiteral("About Orlick"));
    EXPECT_EQ(item("terminate")->text(), QStringLiteral("Quit Orlick"));
    EXPECT_EQ(item("showHelp")->text(), QStringLiteral("Orlick Help"));
    EXPECT_EQ(item("chooseFiles")->text(), QStringLiteral("Choose Files..."));
    EXPECT_EQ(item("_showPreferencePanel")->text(), QStringLiteral("MenuItem:preferences"));
    EXPECT_TRUE(item("chooseFiles")->isEnabled());
    EXPECT_FALSE(item("about")->isEnabled());
}

TEST_F(OrlickControllerTest, ShippedLauncherOffersItsEmbeddedProducts)
{
    // Needs the launcher bundle in the build folder, unlike the tests that work on the fixture
    // bundle.
    const QString shipped = TestEnvironment::buildDir() + "/Orlick.app";
    Bundle shippedBundle(shipped);
    const Launcher launcher(shippedBundle, UserDefaults::sharedStandard(), scratch.path());
    EXPECT_EQ(launcher.productTitles(), QStringList({"Press X100", "Press X200"}));
    EXPECT_TRUE(QFileInfo::exists(shipped + "/Contents/Frameworks/libPlatform.so"));
    for (const char *product : {"X100", "X200"}) {
        // Each product is a complete bundle inside the launcher's resources, with its own
        // executable, frameworks and text bundle, and each of these is checked in its place.
        const Bundle varnick(shippedBundle.pathForResource(QStringLiteral("VQ Tamsel for %1").arg(product), "app"));
        EXPECT_TRUE(QFileInfo(varnick.executablePath()).isExecutable()) << product;
        EXPECT_EQ(varnick.bundleIdentifier(), QStringLiteral("com.norvel.varnick.%1").arg(product));
        EXPECT_TRUE(QFileInfo::exists(varnick.frameworksPath() + "/libVarnickSettings.so")) << product;
        const Bundle textFieldTexts(varnick.pathForResource("SettingsTextField", "bundle"));
        EXPECT_EQ(textFieldTexts.bundleIdentifier(), "com.norvel.settingstextfield") << product;
    }
}

struct NextCase {
    const char *name;
    int listSize;
    // Valid from 0 to listSize - 1; with two rows, index 1 enables Next and index 2 does not.
    int storedIndex;
    bool enabled;
};
// The fixture already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class NextButton : public OrlickControllerTest, public ::testing::WithParamInterface<NextCase> {};

TEST_P(NextButton, EnabledOnlyForARowInsideTheStoredList)
{
    PlistArray list;
    for (int i = 0; i < GetParam().listSize; ++i)
        list.push_back(destination("192.0.2.1", QStringLiteral("GA01-q%1").arg(i), QStringLiteral("Queue %1").arg(i)));
    storeDestinations("GA01", list, GetParam().storedIndex);
    const auto launcher = launch();
    EXPECT_EQ(launcher->ui()._nextButton->isEnabled(), GetParam().enabled);
    // Passing true asks for a new evaluation and does not force the button on: with index 2 of two
    // rows it stays disabled. Passing false disables it in each case.
    launcher->controller.nextButtonControl(true);
    EXPECT_EQ(launcher->ui()._nextButton->isEnabled(), GetParam().enabled);
    launcher->controller.nextButtonControl(false);
    EXPECT_FALSE(launcher->ui()._nextButton->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(All, NextButton,
                         ::testing::Values(NextCase{"FirstRow", 2, 0, true}, NextCase{"LastRow", 2, 1, true},
                                           NextCase{"PastTheEnd", 2, 2, false}, NextCase{"EmptyList", 0, 0, false},
                                           NextCase{"NoRow", 1, -1, false}),
                         [](const ::testing::TestParamInfo<NextCase> &c) { return std::string(c.param.name); });

TEST_F(OrlickControllerTest, SwitchingProductsReevaluatesNext)
{
    storeDestinations("GA01", {destination("192.0.2.1", "GA01-q", "Queue")}, 0);
    const auto launcher = launch();
    ASSERT_TRUE(launcher->ui()._nextButton->isEnabled());

    // Index 0 is Alpha Press, for which nothing is stored, so Next goes off; returning to index 1
    // finds the GA01 row again.
    emit launcher->ui()._selectingAproductButton->activated(0);
    EXPECT_FALSE(launcher->ui()._nextButton->isEnabled());
    // A second object over the same folder shows that the choice was written at once and not
    // merely held in memory.
    EXPECT_EQ(UserDefaults(defaultsDomain, defaultsDir.path()).integerForKey("selectedProduct_index"), 0);

    launcher->controller.selectedProduct(1);
    EXPECT_TRUE(launcher->ui()._nextButton->isEnabled());
}

TEST_F(OrlickControllerTest, LauncherWithoutProductTableSetsNothingUp)
{
    QTemporaryDir bare;
    // The embedded product is present but the product table is not. The popup keeps its single
    // entry from the interface file, the drop view gets no delegate and no product index is
    // stored.
    Bundle bareBundle(bareLauncherBundle(bare, {"Info.plist", "Resources/VQ Tamsel for Alpha.app/Contents/Info.plist"}));
    const Launcher launcher(bareBundle, UserDefaults::sharedStandard(), scratch.path());

    EXPECT_EQ(launcher.ui()._selectingAproductButton->count(), 1);
    EXPECT_EQ(launcher.controller.outDropView()->delegate(), nullptr);
    EXPECT_FALSE(launcher.ui()._nextButton->isEnabled());
    EXPECT_TRUE(defaults().objectForKey("selectedProduct_index").isNull());
}

TEST_F(OrlickControllerTest, TableWithoutEmbeddedProductsKeepsTheInterfacePopup)
{
    QTemporaryDir bare;
    // The reverse case: the table is there but no embedded product. The drop view does get its
    // delegate, while no product is selected and no destination index is written.
    Bundle bareBundle(bareLauncherBundle(bare, {"Info.plist", "Resources/iotTypes.plist"}));
    const Launcher launcher(bareBundle, UserDefaults::sharedStandard(), scratch.path());

    EXPECT_EQ(launcher.ui()._selectingAproductButton->count(), 1);
    EXPECT_EQ(launcher.controller.selectedProductCode(), QString());
    EXPECT_FALSE(launcher.ui()._nextButton->isEnabled());
    EXPECT_EQ(launcher.controller.outDropView()->delegate(), &launcher.controller);
    EXPECT_TRUE(defaults().objectForKey("destinations_http_indexAL01").isNull());
}

TEST_F(OrlickControllerTest, NextStartsTheProductWithTheHandOverFileFirstAndTheDocumentsInOrder)
{
    storeDestinations("GA01", {destination("192.0.2.1", "GA01-q", "Queue")}, 0);
    // Spaces, quotes, backslashes and shell characters must arrive unchanged, each path as one
    // argument, which would fail if the command went through a shell that splits or expands it.
    const QStringList documents{"/tmp/plain.pdf", "/tmp/with space/a b.pdf", "/tmp/quote\"d.ps",
                                "/tmp/back\\slash\\.tif", "/tmp/'single' & $HOME;`x`.eps"};
    const auto launcher = launch();
    for (const QString &path : documents)
        launcher->controller._addFilePathToList(path);
    // The spy has to exist before the click, as it records only signals sent after its creation.
    QSignalSpy terminated(&launcher->controller, &OrlickController::shouldTerminate);

    launcher->ui()._nextButton->click();

    const QStringList arguments = recordedArguments();
    // One more than the documents, because the hand-over file comes first.
    ASSERT_EQ(arguments.size(), documents.size() + 1);
    ASSERT_EQ(handOverFiles().size(), 1);
    EXPECT_EQ(arguments.first(), QDir(handOverDir.path()).filePath(handOverFiles().first()));
    EXPECT_TRUE(handOverFiles().first().startsWith("__ZOVA_PRINTER_LIST__"));
    QFile handOver(arguments.first());
    ASSERT_TRUE(handOver.open(QIODevice::ReadOnly));
    EXPECT_EQ(handOver.readAll(), QByteArray("192.0.2.1\thttp\tGA01-q\t13\t1\tQueue"));
    EXPECT_EQ(arguments.mid(1), documents);
    EXPECT_EQ(terminated.count(), 1);
    EXPECT_FALSE(launcher->ui()._nextButton->isEnabled());
}

TEST_F(OrlickControllerTest, UnwritableHandOverFolderStartsNothing)
{
    storeDestinations("GA01", {destination("192.0.2.1", "GA01-q", "Queue")}, 0);
    // The folder does not exist, so writing the hand-over file fails before any product is
    // started.
    qputenv("VARNICK_HANDOVER_DIR", QFile::encodeName(scratch.filePath("missing")));
    const auto launcher = launch();
    launcher->controller._addFilePathToList("/tmp/a.pdf");
    QSignalSpy terminated(&launcher->controller, &OrlickController::shouldTerminate);

    launcher->controller.clickedNextButton();

    // Gives a product started by mistake some time to leave its record; without the wait, its
    // absence would prove little.
    QTest::qWait(200);
    EXPECT_FALSE(QFileInfo::exists(recordPath()));
    EXPECT_EQ(terminated.count(), 0);
    EXPECT_TRUE(launcher->ui()._nextButton->isEnabled());
}

TEST_F(OrlickControllerTest, FailedStartKeepsTheLauncherOpen)
{
    // Index 2 is Delta Press, whose start is expected to fail in the fixture bundle.
    defaults().setObject("selectedProduct_index", 2);
    storeDestinations("DE01", {destination("192.0.2.1", "DE01-q", "Queue")}, 0);
    const auto launcher = launch();
    launcher->controller._addFilePathToList("/tmp/a.pdf");
    QSignalSpy terminated(&launcher->controller, &OrlickController::shouldTerminate);

    launcher->controller.clickedNextButton();

    EXPECT_EQ(terminated.count(), 0);
    // The hand-over file is written before the start is tried, so it exists although no product
    // ran.
    EXPECT_EQ(handOverFiles().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(recordPath()));
    EXPECT_EQ(launcher->controller.filePathList(), QStringList({"/tmp/a.pdf"}));
}

TEST_F(OrlickControllerTest, ChooseFilesAppendsTheChosenPathsAndBringsTheWindowForward)
{
    const auto launcher = launch();
    launcher->controller._addFilePathToList("/tmp/first.pdf");
    // The answer is queued before the panel is asked for. The later empty answer acts like a
    // cancelled panel and adds nothing to the list.
    TestEnvironment::presenter().answerOpenPanel({"/tmp/b.pdf", "/tmp/a b.ps"});
    MenuUtil::findMenuItemWithAction(launcher->appDelegate.mainMenu(), "chooseFiles")->trigger();
    TestEnvironment::presenter().answerOpenPanel({});
    launcher->controller.chooseFiles();

    EXPECT_EQ(launcher->controller.filePathList(), QStringList({"/tmp/first.pdf", "/tmp/b.pdf", "/tmp/a b.ps"}));
    // The window is brought forward from the event loop and not inside the call, so this check
    // must come before anything that processes events.
    EXPECT_FALSE(launcher->controller.window()->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return launcher->controller.window()->isVisible(); }, 10000));
}

TEST_F(OrlickControllerTest, StaleDestinationRowHandsOverAnEmptyFile)
{
    // Row 4 of a list with one row. Next is disabled, so the handler is called directly; it still
    // starts the product, with an empty hand-over file and no documents.
    storeDestinations("GA01", {destination("192.0.2.1", "GA01-q", "Queue")}, 4);
    const auto launcher = launch();
    ASSERT_FALSE(launcher->ui()._nextButton->isEnabled());

    launcher->controller.clickedNextButton();

    const QStringList arguments = recordedArguments();
    ASSERT_EQ(arguments.size(), 1);
    EXPECT_EQ(QFileInfo(arguments.first()).size(), 0);
}

// Documents that arrive by a drop or an open event go through the launcher's print-order window
// first: it is shown without a modal run, lists the paths last first, and the user ends it.
class OrlickDocumentsTest : public OrlickControllerTest {
protected:
    void SetUp() override
    {
        // The base sets up the bundle, defaults and environment that launch() needs, so it runs
        // first.
        OrlickControllerTest::SetUp();
        const QDir dir(documents.path());
        dir.mkdir("folder");
        for (const char *name : {"a.pdf", "b c.ps", "d.tif"}) {
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    QString path(const char *name) const { return QDir(documents.path()).filePath(name); }
    // Presses OK or Cancel in the open print-order window.
    static void end(Launcher &launcher, const char *button)
    {
        // Buttons are found by object name. The click is handled at once, so the window must
        // already be hidden on the next line.
        QDialog *window = launcher.printOrder.window();
        ASSERT_TRUE(window->isVisible()) << button;
        window->findChild<QPushButton *>(button)->click();
        EXPECT_FALSE(window->isVisible());
    }
    // Reads the window's rows, not the controller's list; the two differ until OK is pressed. No
    // array counts as no rows.
    static QStringList rows(const Launcher &launcher)
    {
        return launcher.printOrder.editedFilePathArray().value_or(QStringList());
    }

    QTemporaryDir documents;
};

TEST_F(OrlickDocumentsTest, DropShowsTheWindowWithoutAModalRunAndOkTakesItsRows)
{
    const auto launcher = launch();
    // Only the folder is left out; a path that does not exist is kept.
    launcher->controller.droppedFiles({path("a.pdf"), path("folder"), path("b c.ps"), path("missing.pdf")});

    // The presenter has recorded nothing, so the window was not run through it as a modal dialog.
    EXPECT_TRUE(TestEnvironment::presenter().shown().empty());
    const QStringList kept{path("missing.pdf"), path("b c.ps"), path("a.pdf")};
    EXPECT_EQ(rows(*launcher), kept);
    EXPECT_TRUE(launcher->controller.filePathList().isEmpty());
    end(*launcher, "okButton");
    EXPECT_EQ(launcher->controller.filePathList(), kept);

    // The new path goes behind the confirmed list and the whole is then reversed: missing, b c, a
    // plus d becomes d, a, b c, missing.
    launcher->controller.droppedFiles({path("d.tif")});
    end(*launcher, "okButton");
    EXPECT_EQ(launcher->controller.filePathList(),
              QStringList({path("d.tif"), path("a.pdf"), path("b c.ps"), path("missing.pdf")}));
}

TEST_F(OrlickDocumentsTest, CancelRestoresTheListLastConfirmedWithOk)
{
    const auto launcher = launch();
    launcher->controller.droppedFiles({path("a.pdf")});
    end(*launcher, "cancelButton");
    EXPECT_EQ(rows(*launcher), QStringList());

    launcher->controller.droppedFiles({path("b c.ps")});
    end(*launcher, "okButton");
    launcher->controller.droppedFiles({path("d.tif")});
    end(*launcher, "cancelButton");
    EXPECT_EQ(launcher->controller.filePathList(), QStringList({path("b c.ps")}));
    EXPECT_EQ(rows(*launcher), QStringList({path("b c.ps")}));

    // The cancelled document is not handed over with the next confirmed list.
    launcher->controller.droppedFiles({path("a.pdf")});
    end(*launcher, "okButton");
    EXPECT_EQ(launcher->controller.filePathList(), QStringList({path("a.pdf"), path("b c.ps")}));
}

TEST_F(OrlickDocumentsTest, OkWithAnEmptyListLeavesTheLauncherOpenWithNoDocuments)
{
    const auto launcher = launch();
    TestEnvironment::presenter().answerOpenPanel({path("a.pdf")});
    // This file enters the controller's list without passing the print-order window. OK replaces
    // that list with the window's rows, which are empty after a folder was dropped, so the file is
    // gone afterwards.
    launcher->controller.chooseFiles();
    QSignalSpy terminated(&launcher->controller, &OrlickController::shouldTerminate);

    launcher->controller.droppedFiles({path("folder")});
    EXPECT_TRUE(launcher->printOrder.window()->findChild<QPushButton *>("okButton")->isEnabled());
    end(*launcher, "okButton");

    EXPECT_TRUE(launcher->controller.filePathList().isEmpty());
    EXPECT_EQ(terminated.count(), 0);
}

TEST_F(OrlickDocumentsTest, OpenEventTakesDocumentsLikeADrop)
{
    const auto launcher = launch();
    // The folder is left out and the rest reversed, just as for a drop.
    launcher->controller.application(qApp, {path("folder"), path("b c.ps"), path("a.pdf")});
    end(*launcher, "okButton");
    EXPECT_EQ(launcher->controller.filePathList(), QStringList({path("a.pdf"), path("b c.ps")}));
}

TEST_F(OrlickDocumentsTest, HandOverCarriesTheConfirmedOrderThenTheChosenFiles)
{
    storeDestinations("GA01", {destination("192.0.2.9", "GA01-q", "Desk")}, 0);
    const auto launcher = launch();
    // Dropped as b c, a and confirmed as a, b c; the file chosen afterwards is appended behind
    // them and is not reversed.
    launcher->controller.droppedFiles({path("b c.ps"), path("a.pdf")});
    end(*launcher, "okButton");
    TestEnvironment::presenter().answerOpenPanel({path("d.tif")});
    launcher->controller.chooseFiles();

    launcher->ui()._nextButton->click();

    const QStringList arguments = recordedArguments();
    ASSERT_FALSE(arguments.isEmpty());
    EXPECT_EQ(arguments.mid(1), QStringList({path("a.pdf"), path("b c.ps"), path("d.tif")}));
}

// A document whose name is not UTF-8, dropped on the launcher's view: the print-order window, the
// kept list and the product's argument carry its very bytes, and a folder of such a name is still
// left out.
TEST_F(OrlickDocumentsTest, ByteNamedDocumentReachesTheProductWithItsBytes)
{
    storeDestinations("GA01", {destination("192.0.2.9", "GA01-q", "Desk")}, 0);
    const ByteNamedFile document(documents.path(), "caf\xe9.pdf");
    const QByteArray folder = QFile::encodeName(documents.path()) + "/fold\xe9r";
    // Made with the system call because QDir takes a QString, which may not carry this byte. The
    // folder has to exist until the drop is delivered, since that is when it must be recognized as
    // a folder.
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    const auto launcher = launch();
    QMimeData drag;
    drag.setUrls({localFileUrl(document.path()), localFileUrl(folder), QUrl::fromLocalFile(path("a.pdf"))});

    // The view is driven as in a real drag, with the enter event ahead of the drop.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &drag, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(launcher->controller.outDropView(), &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &drag, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(launcher->controller.outDropView(), &drop);
    ::rmdir(folder.constData());
    end(*launcher, "okButton");
    // The print-order window lists the dropped paths last first.
    ASSERT_EQ(launcher->controller.filePathList().size(), 2);
    // The document was dragged first and so stands last. Its name is compared as bytes, since two
    // different byte names could look alike once decoded.
    EXPECT_EQ(FileName::toSystem(launcher->controller.filePathList().last()), document.path());

    launcher->ui()._nextButton->click();

    const QList<QByteArray> arguments = recordedArgumentBytes();
    ASSERT_EQ(arguments.size(), 3);
    // The arguments after the hand-over file follow the reversed order: a.pdf, then the document
    // with its byte E9 intact.
    EXPECT_EQ(arguments.mid(1), QList<QByteArray>({QFile::encodeName(path("a.pdf")), document.path()}));
}

namespace {

// The process started with this environment entry: the product the launcher opened, found by the
// console file no other process is given.
qint64 processWithEnvironmentEntry(const QByteArray &entry)
{
    // Folders that are not processes have no readable environ file and are skipped by the open
    // below.
    const QStringList pids = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : pids) {
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        // Entries are separated by zero bytes and compared whole, so a longer path with the same
        // beginning does not match. The file shows the environment a process was started with, so
        // this test, which sets the variable later, does not find itself.
        if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(entry))
            return pid.toLongLong();
    }
    return 0;
}

QString consoleUntil(const QString &path, const QString &text)
{
    QElapsedTimer waited;
    waited.start();
    QString console;
    // Reads the whole file again every 50 ms, as the product may create it late and write it in
    // pieces. After 60 s it returns what there is, and the caller's checks then fail with that
    // text.
    while (!console.contains(text) && waited.elapsed() < 60000) {
        QTest::qWait(50);
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            console = QString::fromUtf8(file.readAll());
    }
    return console;
}

} // namespace

// The shipped launcher and its real embedded product: the product, started detached, receives the
// documents in order and the stored destination through the hand-over file.
TEST_F(OrlickControllerTest, EmbeddedProductReceivesTheDocumentsAndTheStoredDestination)
{
    const QString consolePath = scratch.filePath("product console");
    const QStringList documents{scratch.filePath("a.pdf"), scratch.filePath("b c.ps")};
    for (const QString &path : documents)
        ASSERT_TRUE(QFile(path).open(QIODevice::WriteOnly));
    const QByteArray consoleEntry = "VARNICK_CONSOLE_FILE=" + QFile::encodeName(consolePath);
    // Set before the click, as the product takes over the environment when it starts, and removed
    // once it has been started. Channel and defaults get folders of their own, so a product
    // already running or its stored settings do not interfere.
    qputenv("VARNICK_CONSOLE_FILE", QFile::encodeName(consolePath));
    qputenv("VARNICK_CHANNEL_DIR", QFile::encodeName(scratch.filePath("channel")));
    qputenv("VARNICK_DEFAULTS_DIR", QFile::encodeName(scratch.filePath("product defaults")));
    Bundle shippedBundle(TestEnvironment::buildDir() + "/Orlick.app");
    // PX100 is the code of the shipped launcher's first product, which is selected by index 0
    // below.
    storeDestinations("PX100", {destination("192.0.2.7", "PX100-Press1", "Press One")}, 0);
    {
        // The launcher is destroyed at the end of this scope, so the console text read afterwards
        // comes from a product that no longer depends on it.
        Launcher launcher(shippedBundle, UserDefaults::sharedStandard(), scratch.path());
        launcher.controller.selectedProduct(0);
        for (const QString &path : documents)
            launcher.controller._addFilePathToList(path);
        ASSERT_TRUE(launcher.ui()._nextButton->isEnabled());
        launcher.ui()._nextButton->click();
    }
    qunsetenv("VARNICK_CONSOLE_FILE");
    qunsetenv("VARNICK_CHANNEL_DIR");
    qunsetenv("VARNICK_DEFAULTS_DIR");

    const QString console = consoleUntil(consolePath, "### destination ");
    const qint64 product = processWithEnvironmentEntry(consoleEntry);
    // The check for a found process matters: kill with 0 would signal the whole process group of
    // the test.
    if (product > 0)
        ::kill(pid_t(product), SIGTERM);
    // One joined text, so the number of documents, their order and the absence of other lines
    // between them are checked together.
    EXPECT_TRUE(console.contains("### run of 2 documents\n### document " + documents[0] + "\n### document " + documents[1]
                                 + "\n"))
        << console.toStdString();
    EXPECT_TRUE(console.contains("### destination 192.0.2.7 http PX100-Press1\n")) << console.toStdString();
    EXPECT_GT(product, 0);
}
