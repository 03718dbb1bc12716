// The settings window driving runs with the real classes: the job queue sending to the print-server
// simulator, the converter and file types of the product's bundle, a defaults folder of the test's.
#include "OptionWinController.h"

#include "AppFileType.h"
#include "AppPreference.h"
#include "Bundle.h"
#include "CredentialStore.h"
#include "EncDecBridge.h"
#include "FavoriteFile.h"
#include "JobNameWinController.h"
#include "PendingCollaborators.h"
#include "PrintOptionConverter.h"
#include "PrintOrderWinController.h"
#include "PrintServerProcess.h"
#include "ProgressWinController.h"
#include "SaveFavoriteWindowController.h"
#include "SaveFileTask.h"
#include "ScriptCommandKeys.h"
#include "ScriptedPresenter.h"
#include "SendFileTaskByHttp.h"
#include "SettingsWindowHost.h"
#include "SimpleProgressWinController.h"
#include "TestEnvironment.h"
#include "UserDefaults.h"
#include "VarnickHttpCmdExtensionMethods.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

constexpr int runTimeoutMs = 20000;

// No panes, as the stand-in, but what the window restores and saves is seen.
struct RecordingPanes : PendingCollaborators {
    using PendingCollaborators::PendingCollaborators;
    int restores = 0;
    PrintOptions lastRestored;
    PrintOptions defaults{{QStringLiteral("Copies"), QStringLiteral("3")}};
    PrintOptions gathered;
    bool consistent = true;
    int consistencyChecks = 0;

    void restorePrintOptionValues(const PrintOptions *options) override
    {
        if (!options)
            return;
        ++restores;
        lastRestored = *options;
    }
    PrintOptions defaultSettings() override { return defaults; }
    PrintOptions gatherPrintOptionValues(bool, int, bool, bool, bool) override { return gathered; }
    // The real panes show their own alert when they refuse.
    bool isPrintOptionConsistencyCheck(const PrintOptions &) override
    {
        ++consistencyChecks;
        if (!consistent)
            TestEnvironment::presenter().runAlert(AlertSpec{QStringLiteral("required value empty"), {}, {}, AlertStyle::Warning});
        return consistent;
    }
};

// The delegate's side of a run: it keeps the drop list and starts the next run with what is left.
struct RecordingHost : SettingsWindowHost {
    QStringList dropList;
    int quitRequests = 0;
    std::vector<QStringList> handedBack;
    OptionWinController *window = nullptr;

    void removePathObjects(const QStringList &runDocuments) override
    {
        handedBack.push_back(runDocuments);
        for (const QString &path : runDocuments)
            dropList.removeOne(path);
        if (!dropList.isEmpty())
            window->startToShowWindow(*this, dropList);
    }
    void quitAppIfNeed() override { ++quitRequests; }
};

class OptionRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        qunsetenv("http_proxy");
        qunsetenv("HTTP_PROXY");
        qputenv("VARNICK_HANDOVER_DIR", QFile::encodeName(handOver.path()));
        Bundle::setMainBundle(TestEnvironment::buildDir() + QStringLiteral("/Varnick.app"));
        defaults = std::make_shared<UserDefaults>(QStringLiteral("com.norvel.varnick"), defaultsFolder.path());
        previousDefaults = UserDefaults::setStandard(defaults);
        previousPreferences = AppPreference::install(std::make_shared<AppPreference>(
            Bundle::mainBundle(), defaults, CredentialStore::shared(),
            AppPreference::Folders{defaultsFolder.filePath("prefs"), defaultsFolder.filePath("lib"), defaultsFolder.filePath("handoff")}));
        previousConverter = PrintOptionConverter::install(
            std::make_shared<PrintOptionConverter>(Bundle::mainBundle(), QStringLiteral("ConvertTable")));
        previousTypes = AppFileType::install(std::make_shared<AppFileType>(Bundle::mainBundle()));
        AppFileType::sharedInstance().loadFileTypePlugIns();
        auto queue = std::make_shared<ProgressWinController>();
        queue->setTaskClass(ProgressWinController::TaskKind::SendByHttp, {SendFileTaskByHttp::factory(), {}});
        previousQueue = ProgressWinController::install(queue);
        previousWait = SimpleProgressWinController::install(std::make_shared<SimpleProgressWinController>());
        previousJobName = JobNameWinController::install(std::make_shared<JobNameWinController>());
        previousFavorite = SaveFavoriteWindowController::install(std::make_shared<SaveFavoriteWindowController>());
        previousOrder = PrintOrderWinController::install(std::make_shared<PrintOrderWinController>());
        TestEnvironment::presenter().clear();
        window = std::make_unique<OptionWinController>(noPanes);
        host.window = window.get();
    }
    void TearDown() override
    {
        if (ProgressWinController::sharedInstance()->isSending())
            (void)QTest::qWaitFor([] { return !ProgressWinController::sharedInstance()->isSending(); }, runTimeoutMs);
        window.reset();
        PrintOrderWinController::install(previousOrder);
        SaveFavoriteWindowController::install(previousFavorite);
        JobNameWinController::install(previousJobName);
        SimpleProgressWinController::install(previousWait);
        ProgressWinController::install(previousQueue);
        AppFileType::install(previousTypes);
        PrintOptionConverter::install(previousConverter);
        AppPreference::install(previousPreferences);
        UserDefaults::setStandard(previousDefaults);
        qunsetenv("VARNICK_HANDOVER_DIR");
        qunsetenv(VarnickHttpCmdExtensionMethods::serverPortVariable);
    }

    bool startServer()
    {
        server = std::make_unique<PrintServerProcess>();
        const bool started = server->start(TestEnvironment::buildDir());
        EXPECT_TRUE(started) << server->errorText().toStdString();
        qputenv(VarnickHttpCmdExtensionMethods::serverPortVariable, QByteArray::number(server->port()));
        return started;
    }
    QString destinationLine() const { return server->host() + QStringLiteral("\thttp\tPX100-Press1\t13\t0"); }
    QString handOverFile(const QString &suffix = QString())
    {
        const QString path = OptionWinController::handOverPrefix() + QStringLiteral("_20260102030405") + suffix;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(destinationLine().toUtf8());
        return path;
    }
    QString document(const QString &name, qsizetype bytes = 2048)
    {
        const QString path = documents.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray content = name.endsWith(QLatin1String(".pdf")) ? QByteArray("%PDF-1.4\n") : QByteArray("%!PS-Adobe-3.0\n");
        content += QByteArray(bytes - content.size(), 'x');
        file.write(content);
        return path;
    }

    void start(const QStringList &paths)
    {
        host.dropList += paths;
        window->startToShowWindow(host, host.dropList);
    }
    bool waitForDialog() { return QTest::qWaitFor([&] { return window->isShown(); }, runTimeoutMs); }
    bool waitForRunEnd(size_t runs = 1) { return QTest::qWaitFor([&] { return host.handedBack.size() >= runs; }, runTimeoutMs); }
    bool waitForJobs(int count)
    {
        return QTest::qWaitFor([&] { return server->finishedSessions().size() >= count
                                            && !ProgressWinController::sharedInstance()->isSending(); }, runTimeoutMs);
    }
    QByteArray jobFile(int index, const QString &file) const
    {
        QFile f(server->finishedJobPath(server->finishedSessions().at(index), file));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QByteArray bytesOf(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    template <typename T>
    T *control(const char *name)
    {
        T *found = window->window()->findChild<T *>(QLatin1String(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    void pressPrint() { control<QPushButton>("_printButton")->click(); }

    QTemporaryDir handOver;
    QTemporaryDir documents;
    QTemporaryDir defaultsFolder;
    std::shared_ptr<UserDefaults> defaults;
    std::shared_ptr<UserDefaults> previousDefaults;
    std::shared_ptr<AppPreference> previousPreferences;
    std::shared_ptr<PrintOptionConverter> previousConverter;
    std::shared_ptr<AppFileType> previousTypes;
    std::shared_ptr<ProgressWinController> previousQueue;
    std::shared_ptr<SimpleProgressWinController> previousWait;
    std::shared_ptr<JobNameWinController> previousJobName;
    std::shared_ptr<SaveFavoriteWindowController> previousFavorite;
    std::shared_ptr<PrintOrderWinController> previousOrder;
    std::unique_ptr<PrintServerProcess> server;
    RecordingPanes noPanes{Bundle::mainBundle()};
    RecordingHost host;
    std::unique_ptr<OptionWinController> window;
};

// Where the hand-over file stands in the list; it is never a document.
struct HandOverCase {
    const char *name;
    int position;   // index among the three documents; 3 is last
    bool twice;
};

class HandOverPlace : public OptionRun, public ::testing::WithParamInterface<HandOverCase> {};

TEST_P(HandOverPlace, IsTakenOutAndGivesTheDestination)
{
    ASSERT_TRUE(startServer());
    QStringList paths = {document("a.pdf"), document("b.pdf"), document("c.pdf")};
    const QString file = handOverFile();
    paths.insert(GetParam().position, file);
    if (GetParam().twice)
        paths.append(handOverFile(QStringLiteral("-1")));
    start(paths);
    ASSERT_TRUE(waitForDialog());
    EXPECT_EQ(control<QComboBox>("_distinationPopup")->count(), 1);
    EXPECT_TRUE(control<QPushButton>("_printButton")->isEnabled());
    control<QCheckBox>("_isSameSettingForNext")->setChecked(true);
    pressPrint();
    ASSERT_TRUE(waitForRunEnd());
    ASSERT_TRUE(waitForJobs(3));
    const QStringList pdfs = paths.filter(".pdf");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(jobFile(i, QStringLiteral("document")), bytesOf(pdfs.at(i))) << i;
        // The automatic job name is the document's name.
        EXPECT_TRUE(jobFile(i, QStringLiteral("ticket")).contains(QFileInfo(pdfs.at(i)).fileName().toUtf8()))
            << jobFile(i, QStringLiteral("ticket")).toStdString();
        EXPECT_EQ(jobFile(i, QStringLiteral("printer")).trimmed(), QByteArray("PX100-Press1"));
    }
    EXPECT_EQ(host.handedBack.front(), paths);
    EXPECT_TRUE(QFileInfo::exists(file));
}

INSTANTIATE_TEST_SUITE_P(Places, HandOverPlace,
                         ::testing::Values(HandOverCase{"First", 0, false}, HandOverCase{"Middle", 1, false},
                                           HandOverCase{"Last", 3, false}, HandOverCase{"TwiceWithSuffix", 0, true}),
                         [](const auto &row) { return std::string(row.param.name); });

// A hand-over file that cannot be trusted is taken out but gives no destination.
TEST_F(OptionRun, HandOverThatIsALinkOrUnreadableGivesNoDestinationAndIsNotQueued)
{
    ASSERT_TRUE(startServer());
    const QString target = documents.filePath("line");
    QFile(target).open(QIODevice::WriteOnly);
    const QString link = OptionWinController::handOverPrefix() + QStringLiteral("_link");
    ASSERT_TRUE(QFile::link(target, link));
    // Root reads any file: for root the file is another user's instead.
    const QString untrusted = handOverFile(QStringLiteral("-2"));
    if (::geteuid() == 0)
        ASSERT_EQ(::chown(QFile::encodeName(untrusted).constData(), 65534, 65534), 0);
    else
        QFile::setPermissions(untrusted, QFileDevice::Permissions());
    const QString doc = document("a.pdf");
    start({link, untrusted, doc});
    ASSERT_TRUE(waitForDialog());
    EXPECT_EQ(control<QComboBox>("_distinationPopup")->count(), 0);
    EXPECT_EQ(control<QLabel>("_fileName")->text(), QStringLiteral("a.pdf"));
    // No destination: Print stays disabled.
    EXPECT_FALSE(control<QPushButton>("_printButton")->isEnabled());
    control<QPushButton>("_cancelButton")->click();
    ASSERT_TRUE(waitForRunEnd());
    EXPECT_EQ(ProgressWinController::sharedInstance()->jobCount(), 0u);
}

TEST_F(OptionRun, CancelAtTheSecondOfThreeQueuesNothingAndAsksToQuit)
{
    ASSERT_TRUE(startServer());
    start({handOverFile(), document("a.pdf"), document("b.ps"), document("c.pdf")});
    ASSERT_TRUE(waitForDialog());
    pressPrint();
    ASSERT_TRUE(waitForDialog());
    EXPECT_EQ(control<QLabel>("_fileName")->text(), QStringLiteral("b.ps"));
    control<QPushButton>("_cancelButton")->click();
    ASSERT_TRUE(waitForRunEnd());
    EXPECT_EQ(ProgressWinController::sharedInstance()->jobCount(), 0u);
    EXPECT_EQ(host.quitRequests, 1);
    EXPECT_FALSE(ProgressWinController::sharedInstance()->isSending());
}

TEST_F(OptionRun, DetailsLineOfA2048BytePdf)
{
    start({document("a.pdf")});
    ASSERT_TRUE(waitForDialog());
    const QString type = AppFileType::sharedInstance().stringFromFileType(AppFileType::sharedInstance().fileTypeFromPath(documents.filePath("a.pdf")));
    EXPECT_FALSE(type.isEmpty());
    EXPECT_EQ(control<QLabel>("_fileInfo")->text(), QStringLiteral("Size: 2 KB  Type: ") + type);
    EXPECT_EQ(control<QLabel>("_fileInfo")->toolTip(), QStringLiteral("2048byte"));
    control<QPushButton>("_cancelButton")->click();
}

TEST_F(OptionRun, ScriptedDirectRunOfTwoShowsThePrintOrderAndItsCancelQueuesNothing)
{
    ASSERT_TRUE(startServer());
    TestEnvironment::presenter().answerModals({0});
    PlistDictionary arguments;
    arguments.set(ScriptCommandKey::toPrinter, PlistValue(destinationLine()));
    arguments.set(ScriptCommandKey::isPrintWithoutDlg, PlistValue(true));
    window->loadAppleScriptArguments(arguments);
    start({document("a.pdf"), document("b.pdf")});
    ASSERT_TRUE(waitForRunEnd());
    ASSERT_EQ(TestEnvironment::presenter().shown().size(), 1u);
    EXPECT_EQ(TestEnvironment::presenter().shown().front().kind, ScriptedPresenter::Shown::Kind::Modal);
    EXPECT_EQ(ProgressWinController::sharedInstance()->jobCount(), 0u);
    EXPECT_FALSE(window->isShown());
}

TEST_F(OptionRun, ScriptedDirectRunSendsEveryDocumentAndWithoutDestinationSaysWhy)
{
    ASSERT_TRUE(startServer());
    PlistDictionary arguments;
    arguments.set(ScriptCommandKey::toPrinter, PlistValue(destinationLine()));
    arguments.set(ScriptCommandKey::isPrintWithoutDlg, PlistValue(true));
    arguments.set(ScriptCommandKey::isPassPrintOrderDlg, PlistValue(true));
    window->loadAppleScriptArguments(arguments);
    const QStringList paths = {document("a.pdf"), document("b.ps")};
    start(paths);
    ASSERT_TRUE(waitForJobs(2));
    EXPECT_EQ(jobFile(1, QStringLiteral("document")), bytesOf(paths[1]));
    EXPECT_TRUE(TestEnvironment::presenter().alerts().empty());

    PlistDictionary noDestination;
    noDestination.set(ScriptCommandKey::isPrintWithoutDlg, PlistValue(true));
    // A fresh window: the popup of the earlier run must not stand in.
    window = std::make_unique<OptionWinController>(noPanes);
    host.window = window.get();
    window->loadAppleScriptArguments(noDestination);
    start({document("c.pdf")});
    ASSERT_TRUE(waitForRunEnd(2));
    EXPECT_EQ(TestEnvironment::presenter().alerts().size(), 1u);
    EXPECT_EQ(ProgressWinController::sharedInstance()->jobCount(), 0u);
}

TEST_F(OptionRun, SaveSettingsIsRestoredByTheNextRun)
{
    ASSERT_TRUE(startServer());
    start({handOverFile(), document("a.pdf"), document("b.pdf")});
    ASSERT_TRUE(waitForDialog());
    control<QCheckBox>("_isUseServerSetting")->setChecked(true);
    control<QCheckBox>("_isSaveToFile")->setChecked(true);
    window->saveOptSetting();
    EXPECT_TRUE(defaults->boolForKey(ScriptCommandKey::isUseServerSetting));
    EXPECT_TRUE(defaults->objectForKey(QStringLiteral("defaultDestination")).isDictionary());
    control<QPushButton>("_cancelButton")->click();
    ASSERT_TRUE(waitForRunEnd());

    UserDefaults reread(QStringLiteral("com.norvel.varnick"), defaultsFolder.path());
    EXPECT_TRUE(reread.boolForKey(ScriptCommandKey::isWriteToFile));
    const QByteArray stored = bytesOf(reread.filePath());
    EXPECT_FALSE(stored.contains("Password"));

    control<QCheckBox>("_isUseServerSetting")->setChecked(false);
    start({document("c.pdf")});
    ASSERT_TRUE(waitForDialog());
    EXPECT_TRUE(control<QCheckBox>("_isUseServerSetting")->isChecked());
    EXPECT_TRUE(control<QCheckBox>("_isSaveToFile")->isChecked());
    EXPECT_EQ(control<QPushButton>("_printButton")->text(), Bundle::mainBundle().localizedString(QStringLiteral("Save")));
    control<QPushButton>("_cancelButton")->click();
}

// Documents that arrive while a dialog is open wait for the next run: each is handled once.
TEST_F(OptionRun, DocumentsArrivingDuringARunMakeTheNextRun)
{
    ASSERT_TRUE(startServer());
    const QString first = document("a.pdf");
    start({handOverFile(), first});
    ASSERT_TRUE(waitForDialog());
    const QString later = document("b.pdf");
    start({later});
    pressPrint();
    ASSERT_TRUE(waitForRunEnd());
    ASSERT_TRUE(waitForDialog());
    EXPECT_EQ(control<QLabel>("_fileName")->text(), QStringLiteral("b.pdf"));
    // The first run's end does not quit under the second run's dialog.
    ASSERT_TRUE(waitForJobs(1));
    EXPECT_EQ(host.quitRequests, 0);
    pressPrint();
    ASSERT_TRUE(waitForRunEnd(2));
    ASSERT_TRUE(waitForJobs(2));
    EXPECT_EQ(server->finishedSessions().size(), 2);
    EXPECT_EQ(jobFile(1, QStringLiteral("document")), bytesOf(later));
    EXPECT_TRUE(host.dropList.isEmpty());
}

// The popups above the panes.
class OptionPopups : public OptionRun {
protected:
    QString favoriteFile(const QString &name, const QString &copies)
    {
        const QString folder = AppPreference::sharedInstance().favoriteFolderPathArray(true).first();
        const Result<QString> saved = AppPreference::sharedInstance().saveFavoriteOnFavoriteDirectory(
            name, QString(), PrintOptions::fromDictionary(PrintOptionConverter::sharedInstance().toInputMgrFormat(
                                 PrintOptions{{QStringLiteral("Copies"), copies}})), {});
        EXPECT_TRUE(saved) << saved.error().toStdString();
        (void)folder;
        return saved ? saved.value() : QString();
    }
    QComboBox *favorites() { return control<QComboBox>("_favoritePopup"); }
    void choose(int index)
    {
        favorites()->setCurrentIndex(index);
        window->selectFavoritePopup();
    }
};

TEST_F(OptionPopups, TheSameDevicePairTwiceChangesNothing)
{
    start({document("a.pdf")});
    ASSERT_TRUE(waitForDialog());
    QComboBox *popup = control<QComboBox>("_distinationPopup");
    auto first = DestinationInfo::destinationInfoWithString(QStringLiteral("h1\thttp\tP1\t21\t4"));
    auto second = DestinationInfo::destinationInfoWithString(QStringLiteral("h2\thttp\tP2\t21\t4"));
    popup->addItem(QStringLiteral("one"), QVariant::fromValue(first));
    popup->addItem(QStringLiteral("two"), QVariant::fromValue(second));
    popup->setCurrentIndex(0);
    window->selectPrinterPopup();
    EXPECT_EQ(AppPreference::sharedInstance().getDestinationInfo(), first);
    popup->setCurrentIndex(1);
    window->selectPrinterPopup();
    EXPECT_EQ(AppPreference::sharedInstance().getDestinationInfo(), first);
    control<QPushButton>("_cancelButton")->click();
}

TEST_F(OptionPopups, TheSameFavoriteTwiceAppliesOnceAndItsOptionsReachThePanes)
{
    favoriteFile(QStringLiteral("Gloss"), QStringLiteral("7"));
    start({document("a.pdf")});
    ASSERT_TRUE(waitForDialog());
    const int gloss = favorites()->findText(QStringLiteral("Gloss"));
    ASSERT_GT(gloss, 0);
    const int before = noPanes.restores;
    choose(gloss);
    choose(gloss);
    EXPECT_EQ(noPanes.restores, before + 1);
    EXPECT_EQ(noPanes.lastRestored.value(QStringLiteral("Copies")), QStringLiteral("7"));
    control<QPushButton>("_cancelButton")->click();
}

TEST_F(OptionPopups, AltClickWithTheDefaultFavoriteSavesTheDefaultSettingsInSortedPlace)
{
    favoriteFile(QStringLiteral("Zinc"), QStringLiteral("2"));
    start({document("a.pdf")});
    ASSERT_TRUE(waitForDialog());
    favorites()->setCurrentIndex(0);
    TestEnvironment::presenter().answerModals({1});
    window->clickedDistinationSetting(Qt::AltModifier);
    EXPECT_TRUE(favorites()->isVisible());
    SaveFavoriteWindowController::sharedInstance().window()->findChild<QLineEdit *>(QStringLiteral("_favoriteName"))
        ->setText(QStringLiteral("Matte"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return favorites()->findText(QStringLiteral("Matte")) > 0; }, runTimeoutMs));
    const int matte = favorites()->findText(QStringLiteral("Matte"));
    EXPECT_EQ(favorites()->currentIndex(), matte);
    EXPECT_LT(matte, favorites()->findText(QStringLiteral("Zinc")));
    const FavoriteFile saved = FavoriteFile::favoriteFileWithContentsOfFile(favorites()->itemData(matte).toString(),
                                                                            AppPreference::sharedInstance().destinationIotType());
    EXPECT_EQ(PrintOptionConverter::sharedInstance().toPpdKeywordFormat(saved.options().toDictionary()).value(QStringLiteral("Copies")),
              QStringLiteral("3"));
    control<QPushButton>("_cancelButton")->click();
}

TEST_F(OptionPopups, RemovingAChangeItemAboveTheSelectionKeepsTheSameFavorite)
{
    favoriteFile(QStringLiteral("Gloss"), QStringLiteral("7"));
    start({document("a.pdf")});
    ASSERT_TRUE(waitForDialog());
    const QString change = Bundle::mainBundle().localizedString(QStringLiteral("Change Setting"));
    favorites()->insertItem(0, change + QStringLiteral("Gloss"), favorites()->itemData(favorites()->findText("Gloss")));
    favorites()->setCurrentIndex(favorites()->findText(QStringLiteral("Gloss")));
    EXPECT_EQ(window->_indexOfChangePreset(), 0);
    window->_removeChangedPresetTitleFromFavoritePopup();
    EXPECT_EQ(window->_indexOfChangePreset(), -1);
    EXPECT_EQ(favorites()->currentText(), QStringLiteral("Gloss"));
    control<QPushButton>("_cancelButton")->click();
}

} // namespace

// Print refused: the dialog stays on the same document, one alert says why, nothing is queued and
// the run goes on until Cancel. A job password is refused when it cannot be encoded (no encode library), and
// the panes' consistency check is then never asked.
struct PrintRefusalCase {
    const char *name;
    const char *passwordKeyword;   // nullptr: no job password
    bool consistent;
    int consistencyChecks;
};

class PrintRefusal : public OptionRun, public ::testing::WithParamInterface<PrintRefusalCase> {};

TEST_P(PrintRefusal, KeepsTheDialogOpenAndQueuesNothing)
{
    ASSERT_TRUE(startServer());
    EncDecBridge::unloadEncDec();
    if (GetParam().passwordKeyword)
        noPanes.gathered.set(QLatin1String(GetParam().passwordKeyword), QStringLiteral("1234"));
    noPanes.consistent = GetParam().consistent;
    start({handOverFile(), document("a.pdf"), document("b.pdf")});
    ASSERT_TRUE(waitForDialog());

    pressPrint();

    EXPECT_EQ(TestEnvironment::presenter().alerts().size(), 1u);
    EXPECT_TRUE(window->isShown());
    EXPECT_EQ(control<QLabel>("_fileName")->text(), QStringLiteral("a.pdf"));
    EXPECT_EQ(ProgressWinController::sharedInstance()->jobCount(), 0u);
    EXPECT_TRUE(host.handedBack.empty());
    EXPECT_EQ(noPanes.consistencyChecks, GetParam().consistencyChecks);
    control<QPushButton>("_cancelButton")->click();
    ASSERT_TRUE(waitForRunEnd());
    EXPECT_EQ(ProgressWinController::sharedInstance()->jobCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Reasons, PrintRefusal,
                         ::testing::Values(PrintRefusalCase{"SecurePrintPasswordNotEncodable", "SecPrintPassword", true, 0},
                                           PrintRefusalCase{"AuthenticationPasswordNotEncodable", "AuthJobPassword", true, 0},
                                           PrintRefusalCase{"RequiredValueEmpty", nullptr, false, 1}),
                         [](const auto &row) { return std::string(row.param.name); });
