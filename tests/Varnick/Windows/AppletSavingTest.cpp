// Saving an applet from the settings window: the script, the save panel's boxes, the hand-off to
// the built applet maker, and the re-signing road with a recording stand-in for sudo.
#include "OptionRunFixture.h"

#include "AppletScriptReader.h"
#include "AppletScriptWriter.h"
#include "Console.h"
#include "LoginPasswordCheck.h"
#include "StringUtil.h"
#include "SystemInfo.h"

#include <QAction>
#include <mutex>

namespace {

// Five tab-separated fields, one fewer than the printer line in glossTerms(). The save test
// expects a tab added at its end in the script, which is an empty sixth field.
const QString printerLine = QStringLiteral("127.0.0.2\thttp\tPX100-Press1\t13\t0");

// ---- the script

AppletScriptWriter::Terms glossTerms()
{
    AppletScriptWriter::Terms terms;
    // The quotes are there to be escaped: Gloss "A" has to stand in the script as Gloss \"A\", or
    // the string would end early.
    terms.profile = QStringLiteral("Gloss \"A\"");
    terms.printer = QStringLiteral("10.1.2.3\thttp\tPX100-Press1\t13\t0\tDaily");
    terms.option = QStringLiteral("<dict><key>JCP</key><string>2</string></dict>");
    // The colon path of an application bundle, with the closing colon that marks a folder.
    terms.application = QStringLiteral("Disk:opt:Varnick.app:");
    return terms;
}

// Pins the whole text, so a change of one tab or line end in the writer shows here. bundleForm is
// left as Terms sets it, and the text expected has the loop that fills thisItemList.
TEST(AppletScript, IsWrittenByteForByte)
{
    AppletScriptWriter::Terms terms = glossTerms();
    terms.direct = true;
    terms.passPrintOrderDlg = true;
    // Each script line ends in a bare carriage return, not a line feed. Tabs inside the printer
    // string are written as they are, while quotes get a backslash, and two flags are joined by
    // "and" alone.
    EXPECT_EQ(AppletScriptWriter::script(terms),
              "on open (theList)\r\r"
              "\tset theProfile to \"Gloss \\\"A\\\"\"\r"
              "\tset thePrinter to \"10.1.2.3\thttp\tPX100-Press1\t13\t0\tDaily\"\r"
              "\tset theTabIndex to 0\r"
              "\tset theOption to \"\"\r"
              "\tset theOption to theOption & \"<dict><key>JCP</key><string>2</string></dict>\"\r"
              "\tignoring application responses\r"
              "\tset thisItemList to {}\r"
              "\trepeat with thisObj in theList\r"
              "\t\tset end of thisItemList to thisObj as alias\r"
              "\tend repeat\r"
              "\ttell application \"Disk:opt:Varnick.app:\"\r"
              "\t\tactivate\r"
              "\t\tdrop files every item of thisItemList option theOption printer thePrinter profile theProfile "
              "currentTab theTabIndex with direct and passPrintOrderDlg\r"
              "\tend tell\r\tend ignoring\r\rend open\r");
}

TEST(AppletScript, FlagsAndFormsEndTheDropLineAsWorkedOutByHand)
{
    // The part of the drop line that is the same in all cases; the item list goes before it and
    // the flags after it.
    const QString drop = QStringLiteral(" option theOption printer thePrinter profile theProfile currentTab theTabIndex");
    const struct {
        const char *what;
        // The columns of the rows below, in the order in which they are copied into the terms. The
        // row "three" sets server, file and all, which gives "useServerSettings , writeToFile and
        // applyToAllFiles": a comma with a space on both sides, and "and" before the last flag.
        bool bundle, server, file, all, direct, order;
        QString line;
    } cases[] = {
        {"none", true, false, false, false, false, false, "\t\tdrop files every item of thisItemList" + drop + "\r"},
        {"one", true, false, false, false, true, false, "\t\tdrop files every item of thisItemList" + drop + " with direct\r"},
        {"three", true, true, true, true, false, false,
         "\t\tdrop files every item of thisItemList" + drop + " with useServerSettings , writeToFile and applyToAllFiles\r"},
        {"no bundle", false, false, false, false, false, false, "\ttell application \"Disk:opt:Varnick.app:\"\r\t\tactivate\r"
                                                                "\t\tdrop files every item of theList" + drop + "\r"},
    };
    for (const auto &c : cases) {
        AppletScriptWriter::Terms terms = glossTerms();
        // Without the bundle form the script hands theList to the application directly. That row's
        // text runs from the tell line to the drop line, so it also shows that nothing stands
        // between them.
        terms.bundleForm = c.bundle;
        terms.useServerSettings = c.server;
        terms.writeToFile = c.file;
        terms.applyToAllFiles = c.all;
        terms.direct = c.direct;
        terms.passPrintOrderDlg = c.order;
        const QString script = AppletScriptWriter::script(terms);
        EXPECT_TRUE(script.contains(c.line)) << c.what << "\n" << script.toStdString();
        // Checks the whole script, not just the drop line: the loop that builds thisItemList has
        // to go together with its use.
        EXPECT_EQ(script.contains("thisItemList"), c.bundle) << c.what;
    }
}

// What the settings window writes, the applets read back: quotes and backslashes included.
TEST(AppletScript, ReadsBackWhatWasWritten)
{
    AppletScriptWriter::Terms terms = glossTerms();
    terms.profile = QStringLiteral("Matt \\ \"B\"");
    // Line feeds, tabs, quotes and a backslash in one value. The line feeds can stay in the string
    // because script lines end in carriage returns.
    terms.option = QStringLiteral("<?xml version=\"1.0\"?>\n<dict>\n\t<key>JJN</key><string>a \\ b</string>\n</dict>\n");
    terms.application = QStringLiteral("Disk:Tools \"x\":Varnick.app:");
    terms.writeToFile = terms.direct = true;
    const Result<AppletScript> read = AppletScriptReader::read(AppletScriptWriter::script(terms).toUtf8());
    // Stops here on a failed read, because the checks below look into the result.
    ASSERT_TRUE(read) << read.error().toStdString();
    EXPECT_EQ(read->profile, terms.profile);
    EXPECT_EQ(read->printer, terms.printer);
    EXPECT_EQ(read->option, terms.option);
    EXPECT_EQ(read->application, terms.application);
    // The flags come back in the order of the script, and those that were false are missing from
    // the list.
    EXPECT_EQ(read->flags, QStringList({"writeToFile", "direct"}));
}

// ---- the settings window

// A login-password check that knows one password and counts its calls.
struct FakePasswordCheck : LoginPasswordCheck {
    // The method is const in the interface, so the mutex and the list it changes are mutable.
    bool isPasswordOfUser(const QString &userName, const QString &password) const override
    {
        // Guards the list in case the check is called from another thread than the test's. The
        // tests read users without the lock, so they have to do it once the checks are over.
        std::lock_guard lock(mutex);
        users << userName;
        return password == QLatin1String("s3cret pass");
    }
    mutable std::mutex mutex;
    mutable QStringList users;
};

// A system where applets are re-signed, whose sudo is the test's.
struct ResigningSystem : SystemInfo {
    explicit ResigningSystem(QString sudo) : sudo_(std::move(sudo)) {}
    double appKitVersionNumber() const override { return 2299.4; }
    // The program that re-signing runs in place of the system's sudo, so a test can give a
    // recording script or a path where nothing is.
    QString sudoPath() const override { return sudo_; }
    QString sudo_;
};

// Fixture for saving from the settings window. It sends user data to a scratch folder, gives the
// password sheet a fake check, collects the console lines and writes a sudo script that records
// its runs. Re-signing is up to the test: it starts with resignWithRecordingSudo().
class AppletSaving : public OptionRun {
protected:
    void SetUp() override
    {
        OptionRun::SetUp();
        qputenv("XDG_DATA_HOME", QFile::encodeName(scratch.filePath("data")));
        // install() hands back the sheet that was there, and TearDown puts it back for the tests
        // that follow.
        previousSheet = popoverInputPwdController::install(std::make_shared<popoverInputPwdController>(check));
        // The sink captures the fixture, so it must be removed before the fixture goes. It locks
        // because lines can come from a re-signing that runs beside the test.
        Console::setSink([this](const QString &line) {
            std::lock_guard lock(consoleMutex);
            console << line;
        });
        // A sudo that records its arguments, its standard input and whether its environment holds
        // the password, one block per run.
        sudo = scratch.filePath("sudo");
        QFile program(sudo);
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        // The brackets show where an argument begins and ends, so "First one.app" can be told from
        // two arguments. cat adds no line end, so one after the password in the record came
        // through standard input. grep -c prints 0 when the password is not in the environment,
        // and >> keeps the runs in order.
        program.write(QStringLiteral("#!/bin/sh\n{ printf 'args:'; for a in \"$@\"; do printf ' [%s]' \"$a\"; done\n"
                                     "  printf '\\nstdin:'; cat; printf 'env:'; env | grep -c 's3cret'; } >> '%1'\nexit 0\n")
                          .arg(record())
                          .toUtf8());
        // Without the execute permission the script could not be started. The file is closed when
        // program goes out of scope at the end of SetUp, before a test runs it.
        program.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    void TearDown() override
    {
        // Has to come first: a re-signing still under way may use the console sink, the installed
        // system and the scratch folder, which go away after this.
        window->waitForResignings();
        Console::setSink(nullptr);
        // Set only in tests that asked for re-signing; in the others the system was never
        // replaced.
        if (previousSystem)
            SystemInfo::install(previousSystem);
        popoverInputPwdController::install(previousSheet);
        qunsetenv("XDG_DATA_HOME");
        OptionRun::TearDown();
    }

    // The file comes into being with the first run of the recording sudo, so tests take its
    // absence as proof that nothing ran.
    QString record() const { return scratch.filePath("sudo-record"); }
    // Call it once per test at most. A second call would keep the first replacement as the
    // previous system, and TearDown would then put that one back.
    void resignWithRecordingSudo(const QString &sudoPath)
    {
        previousSystem = SystemInfo::install(std::make_shared<ResigningSystem>(sudoPath));
    }
    // A run with the destination shown, so that the popup has it.
    void showDialog()
    {
        const QString handOverPath = OptionWinController::handOverPrefix() + QStringLiteral("_20260102030405");
        QFile file(handOverPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(printerLine.toUtf8());
        // Closed before the run starts, so that the whole printer line is on disk when it is read.
        file.close();
        start({document("a.pdf"), handOverPath});
        ASSERT_TRUE(waitForDialog());
    }
    // The save button's second action. value(1) gives null when there is none, where at(1) would
    // fail, so the first test can check for it.
    QAction *saveAppletItem() { return control<QPushButton>("_saveSettingsButton")->actions().value(1); }
    // Copies what the presenter has shown of one kind, in the order shown. The copy stays as it is
    // when more is shown later.
    std::vector<ScriptedPresenter::Shown> shownOf(ScriptedPresenter::Shown::Kind kind) const
    {
        std::vector<ScriptedPresenter::Shown> found;
        for (const auto &shown : TestEnvironment::presenter().shown())
            if (shown.kind == kind)
                found.push_back(shown);
        return found;
    }
    // Types the password in the sheet and presses OK, as the user.
    void enterPassword(const QString &password)
    {
        // The shared instance is the sheet installed in SetUp, which asks the fake check. The
        // click does not bring the result at once: callers wait for the save panel or an alert.
        QDialog *sheet = popoverInputPwdController::shareInstance().window();
        sheet->findChild<QLineEdit *>("_pwdTextField")->setText(password);
        sheet->findChild<QPushButton *>("_okButton")->click();
    }
    // A folder apart from scratch, so that "nothing was saved" can be tested as an empty folder.
    QString applet(const QString &name) const { return applets.filePath(name); }
    QByteArray appletScript(const QString &path) const { return bytesOf(path + "/Contents/Resources/Script.txt"); }
    QStringList consoleLines()
    {
        // Returns a copy made under the lock, so callers can go through it while the sink is still
        // adding lines.
        std::lock_guard lock(consoleMutex);
        return console;
    }

    QTemporaryDir scratch;
    QTemporaryDir applets;
    QString sudo;
    // Shared with the password sheet, so the test can read which users were asked about.
    std::shared_ptr<FakePasswordCheck> check = std::make_shared<FakePasswordCheck>();
    std::shared_ptr<popoverInputPwdController> previousSheet;
    std::shared_ptr<SystemInfo> previousSystem;
    std::mutex consoleMutex;
    QStringList console;
};

} // namespace

TEST_F(AppletSaving, IsEnabledExactlyWhileTheDestinationPopupHasItems)
{
    // Asks for the window before any run, so that the controls exist while the destination popup
    // is still empty.
    window->window();
    auto *button = control<QPushButton>("_saveAppletButton");
    ASSERT_TRUE(saveAppletItem());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(saveAppletItem()->isEnabled());
    showDialog();
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(saveAppletItem()->isEnabled());
    // Empties the popup behind the window's back. Both controls have to follow at once, as no
    // events are processed before the checks.
    control<QComboBox>("_distinationPopup")->clear();
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(saveAppletItem()->isEnabled());
}

// The user saves with the direct box turned on in the panel: the built applet carries the script of
// the window's state, and the boxes are remembered. Here no password is asked and nothing runs.
TEST_F(AppletSaving, ThePanelsBoxesGoIntoTheScriptOfTheBuiltApplet)
{
    noPanes.gathered = PrintOptions{{QStringLiteral("Copies"), QStringLiteral("2")}};
    // The two remembered values set the panel's boxes: direct off, order on. The click in the
    // panel then changes the first, so the test can tell a stored value from an untouched one.
    defaults->setObject("last_IsPrintWithoutDlg", false);
    defaults->setObject("last_isPassPrintOrderDlg", true);
    showDialog();
    control<QCheckBox>("_isSaveToFile")->setChecked(true);
    // Filled in while the panel is up and checked afterwards. It also stays false, and the test
    // fails, if the panel is never shown.
    bool orderBoxWasDisabled = false;
    TestEnvironment::presenter().answerSavePanel(applet("Daily.app"), [&](const SavePanelSpec &panel) {
        auto *direct = panel.accessoryView->findChild<QCheckBox *>("_isPrintWithoutSettingsWindow");
        auto *order = panel.accessoryView->findChild<QCheckBox *>("_isPassPrintOrderDlg");
        // While direct is off, the order box keeps its tick but cannot be changed. Clicking direct
        // enables it.
        orderBoxWasDisabled = order->isChecked() && !order->isEnabled() && !direct->isChecked();
        direct->click();
        EXPECT_TRUE(order->isEnabled());
    });
    // With no password to ask for, the save is over when trigger() returns, so the checks below
    // need no waiting.
    saveAppletItem()->trigger();

    const auto panels = shownOf(ScriptedPresenter::Shown::Kind::SavePanel);
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0].savePanel.fileName, "Untitled");
    EXPECT_EQ(panels[0].savePanel.requiredFileType, "app");
    EXPECT_EQ(panels[0].savePanel.window, window->window());
    EXPECT_TRUE(orderBoxWasDisabled);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(TestEnvironment::presenter().alerts().empty()) << TestEnvironment::presenter().alerts().front().message.toStdString();
    EXPECT_TRUE(shownOf(ScriptedPresenter::Shown::Kind::Sheet).empty());

    // The option line carries the gathered settings as job-ticket tags, escaped; the rest is fixed.
    QStringList lines = QString::fromUtf8(appletScript(applet("Daily.app"))).split(u'\r');
    // Index 6 is the option line: the open line, an empty line, profile, printer, tab index and
    // the empty theOption take 0 to 5. takeAt() removes it, and the rest is compared as a whole.
    ASSERT_GT(lines.size(), 6);
    const QString optionLine = lines.takeAt(6);
    EXPECT_TRUE(optionLine.startsWith("\tset theOption to theOption & \"<?xml version=\\\"1.0\\\"")) << optionLine.toStdString();
    EXPECT_TRUE(optionLine.contains("<key>JCP</key>\n\t<string>2</string>")) << optionLine.toStdString();
    const QString profile = control<QComboBox>("_profilePopup")->currentText();
    // The last empty string comes from the carriage return that ends the script. Of the flags,
    // writeToFile comes from the window's own box and the other two from the panel.
    EXPECT_EQ(lines, QStringList({"on open (theList)", "", "\tset theProfile to \"" + profile + "\"",
                                  "\tset thePrinter to \"" + printerLine + "\t\"", "\tset theTabIndex to 0",
                                  "\tset theOption to \"\"", "\tignoring application responses",
                                  "\tset thisItemList to {}", "\trepeat with thisObj in theList",
                                  "\t\tset end of thisItemList to thisObj as alias", "\tend repeat",
                                  "\ttell application \"" + toClassicPath(Bundle::mainBundle().bundlePath()) + "\"",
                                  "\t\tactivate",
                                  "\t\tdrop files every item of thisItemList option theOption printer thePrinter profile "
                                  "theProfile currentTab theTabIndex with writeToFile , direct and passPrintOrderDlg",
                                  "\tend tell", "\tend ignoring", "", "end open", ""}));
    // Was false before the panel, so the click on the direct box has been stored.
    EXPECT_TRUE(defaults->boolForKey("last_IsPrintWithoutDlg"));
    EXPECT_TRUE(defaults->boolForKey("last_isPassPrintOrderDlg"));
    EXPECT_FALSE(QFileInfo::exists(record()));
    EXPECT_TRUE(check->users.isEmpty());
}

// A secure field's value (here a pane's secure user-name field) stays out of the script.
TEST_F(AppletSaving, TheScriptLeavesOutSecureValues)
{
    // Marks the option as secure by its name. Its value is still gathered below, so leaving it out
    // is the work of the save.
    noPanes.secure = QStringList{QStringLiteral("KWUserName")};
    noPanes.gathered = PrintOptions{{QStringLiteral("Copies"), QStringLiteral("2")},
                                    {QStringLiteral("KWUserName"), QStringLiteral("secret-name")}};
    showDialog();
    TestEnvironment::presenter().answerSavePanel(applet("Secure.app"));
    saveAppletItem()->trigger();
    const QByteArray script = appletScript(applet("Secure.app"));
    // An ordinary option has to be there, or an empty script would pass the two checks that
    // follow.
    EXPECT_TRUE(script.contains("<key>JCP</key>")) << script.toStdString();
    EXPECT_FALSE(script.contains("<key>JUN</key>")) << script.toStdString();
    EXPECT_FALSE(script.contains("secret-name"));
}

TEST_F(AppletSaving, CancelInThePanelAndARefusedCheckSaveNothing)
{
    showDialog();
    saveAppletItem()->trigger();   // nothing scripted: the panel is cancelled
    // Settings that fail the consistency check stop the save before the panel, so the count below
    // stays at the one panel that was cancelled.
    noPanes.consistent = false;
    TestEnvironment::presenter().answerSavePanel(applet("Never.app"));
    saveAppletItem()->trigger();
    EXPECT_EQ(shownOf(ScriptedPresenter::Shown::Kind::SavePanel).size(), 1u);
    EXPECT_TRUE(QDir(applets.path()).isEmpty());
}

// The job name has 200 * 1024 = 204,800 characters, more than the 131,072 bytes Linux usually
// takes as one argument. The user gets an alert, and neither an applet nor a sudo run nor a held
// password may be left.
TEST_F(AppletSaving, AHandOffTheMakerRefusesIsTheFailureAlert)
{
    // Settings longer than one argument can be: the maker refuses them.
    noPanes.gathered = PrintOptions{{QStringLiteral("JobName"), QString(200 * 1024, u'x')}};
    showDialog();
    resignWithRecordingSudo(sudo);
    saveAppletItem()->trigger();
    enterPassword("s3cret pass");
    // Can be scripted after OK is pressed, because the panel opens only when events run again in
    // the wait below.
    TestEnvironment::presenter().answerSavePanel(applet("Long.app"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !TestEnvironment::presenter().alerts().empty(); }, runTimeoutMs));
    EXPECT_TRUE(TestEnvironment::presenter().alerts().front().message.contains("The applet could not be saved."))
        << TestEnvironment::presenter().alerts().front().message.toStdString();
    window->waitForResignings();
    EXPECT_FALSE(QFileInfo::exists(applet("Long.app")));
    EXPECT_FALSE(QFileInfo::exists(record()));
    EXPECT_FALSE(window->isHoldingPassword());
}

// Where applets are re-signed: the password sheet first, then each save re-signs its own applet
// under sudo, the password on sudo's standard input only.
TEST_F(AppletSaving, EachSaveReSignsItsOwnAppletWithThePasswordOnStandardInputOnly)
{
    resignWithRecordingSudo(sudo);
    showDialog();
    for (const QString &name : {QStringLiteral("First one.app"), QStringLiteral("Second.app")}) {
        // The number of panels before this save. Waiting for a higher number makes sure that this
        // round's panel was shown, not an earlier one.
        const size_t panels = shownOf(ScriptedPresenter::Shown::Kind::SavePanel).size();
        control<QPushButton>("_saveAppletButton")->click();
        TestEnvironment::presenter().answerSavePanel(applet(name));
        enterPassword("s3cret pass");
        ASSERT_TRUE(QTest::qWaitFor([&] { return shownOf(ScriptedPresenter::Shown::Kind::SavePanel).size() > panels; },
                                    runTimeoutMs));
    }
    // The panel is shown before re-signing is done, so the record is complete only after this
    // wait.
    window->waitForResignings();
    EXPECT_EQ(shownOf(ScriptedPresenter::Shown::Kind::Sheet).size(), 2u);
    // The password is asked for and checked at each save, for the current user; it is not kept
    // from the first save to the second.
    EXPECT_EQ(check->users, QStringList({SystemInfo::instance().userName(), SystemInfo::instance().userName()}));
    QString expected;
    for (const QString &name : {QStringLiteral("First one.app"), QStringLiteral("Second.app")}) {
        // Two runs for each applet: xattr -cr clears the extended attributes first, then codesign
        // signs with "-", an ad-hoc signature. The exact text also fixes the order: the first
        // applet's runs are over before the second's begin.
        expected += "args: [-S] [xattr] [-cr] [" + applet(name) + "]\nstdin:s3cret pass\nenv:0\n";
        expected += "args: [-S] [codesign] [--sign] [-] [--force] [--deep] [" + applet(name) + "]\nstdin:s3cret pass\nenv:0\n";
    }
    EXPECT_EQ(QString::fromUtf8(bytesOf(record())), expected);
    EXPECT_FALSE(window->isHoldingPassword());
    // The console is a second way the password could leak, beside the arguments and the
    // environment that the record covers.
    for (const QString &line : consoleLines())
        EXPECT_FALSE(line.contains("s3cret")) << line.toStdString();
}

TEST_F(AppletSaving, AWrongPasswordOrCancelInTheSheetSavesNothing)
{
    resignWithRecordingSudo(sudo);
    showDialog();
    saveAppletItem()->trigger();
    // Scripted although it should not be used: if a panel did open, it would save an applet and
    // the last check would fail.
    TestEnvironment::presenter().answerSavePanel(applet("Never.app"));
    enterPassword("wrong");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !TestEnvironment::presenter().alerts().empty(); }, runTimeoutMs));
    EXPECT_EQ(TestEnvironment::presenter().alerts().front().style, AlertStyle::Critical);
    popoverInputPwdController::shareInstance().window()->findChild<QPushButton *>("_cancelButton")->click();
    // Gives a panel that opens late the time to do so. The checks for absence below would prove
    // little right after the click.
    QTest::qWait(100);
    EXPECT_TRUE(shownOf(ScriptedPresenter::Shown::Kind::SavePanel).empty());
    EXPECT_FALSE(window->isHoldingPassword());
    EXPECT_TRUE(QDir(applets.path()).isEmpty());
}

TEST_F(AppletSaving, AMissingSudoIsOneConsoleLineWithoutThePassword)
{
    // A path in the scratch folder where no file is, so the program cannot be started.
    resignWithRecordingSudo(scratch.filePath("no-sudo-here"));
    showDialog();
    saveAppletItem()->trigger();
    TestEnvironment::presenter().answerSavePanel(applet("Daily.app"));
    enterPassword("s3cret pass");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shownOf(ScriptedPresenter::Shown::Kind::SavePanel).empty(); }, runTimeoutMs));
    window->waitForResignings();
    const QStringList lines = consoleLines().filter("re-signed");
    // One line for the whole re-signing, although it consists of two commands. It names the
    // missing program and not the password.
    ASSERT_EQ(lines.size(), 1) << consoleLines().join("\n").toStdString();
    EXPECT_TRUE(lines.front().contains("no-sudo-here"));
    EXPECT_FALSE(lines.front().contains("s3cret"));
    // The applet was built before re-signing failed, and it is kept.
    EXPECT_TRUE(QFileInfo::exists(applet("Daily.app")));
}

TEST_F(AppletSaving, AnAppletThatNeverAppearsRunsNothing)
{
    resignWithRecordingSudo(sudo);
    // Calls the command runner directly for an applet that nobody builds, with a limit of 1,200
    // ms. It has to give up without running sudo and without a console line.
    OptionWinController::toRunCmd(applet("Never.app"), "s3cret pass", std::chrono::milliseconds(1200));
    EXPECT_FALSE(QFileInfo::exists(record()));
    EXPECT_TRUE(consoleLines().filter("re-signed").isEmpty());
}
