// The settings window driving runs with the real classes: the job queue sending to the print-server
// simulator, the converter and file types of the product's bundle, a defaults folder of the test's.
#include "OptionRunFixture.h"

#include "ByteNamedFile.h"
#include "EncDecBridge.h"
#include "FileName.h"
#include "Console.h"
#include "../../Tonquil/DrivingPresenter.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// Where the hand-over file stands in the list; it is never a document.
struct HandOverCase {
    // Becomes the readable part of the generated test name, so it has to be unique in the table
    // and limited to characters gtest accepts in a name.
    const char *name;
    // Used as a QStringList insert position into a list of three, so 0 to 3 are valid; 3 equals
    // the list's size and therefore appends.
    int position;   // index among the three documents; 3 is last
    // Adds a second hand-over file at the end of the list, so that one run meets two of them and
    // must still offer a single destination.
    bool twice;
};

// Runs the same test body once for each row below; the fixture supplies the server, the window and
// the host, the row supplies only where the hand-over file goes.
class HandOverPlace : public OptionRun, public ::testing::WithParamInterface<HandOverCase> {};

// Follows three documents from the list to the print server and checks that the hand-over file
// influences the destination but never becomes a job. One Print is enough for all three, because
// the same-settings box is ticked first.
TEST_P(HandOverPlace, IsTakenOutAndGivesTheDestination)
{
    ASSERT_TRUE(startServer());
    QStringList paths = {document("a.pdf"), document("b.pdf"), document("c.pdf")};
    const QString file = handOverFile();
    // With position 1 the list becomes a.pdf, the hand-over file, b.pdf, c.pdf. The full list is
    // kept in this variable, since the host is later expected to get back exactly what it gave.
    paths.insert(GetParam().position, file);
    if (GetParam().twice)
        paths.append(handOverFile(QStringLiteral("-1")));
    start(paths);
    ASSERT_TRUE(waitForDialog());
    // One entry is expected in the row with two hand-over files as well: the second one must not
    // add its destination again.
    EXPECT_EQ(control<QComboBox>("_distinationPopup")->count(), 1);
    EXPECT_TRUE(control<QPushButton>("_printButton")->isEnabled());
    // Without this tick the run would open a dialog for b.pdf after the first Print, and the wait
    // for the run's end would time out.
    control<QCheckBox>("_isSameSettingForNext")->setChecked(true);
    pressPrint();
    ASSERT_TRUE(waitForRunEnd());
    ASSERT_TRUE(waitForJobs(3));
    // Picks the documents out of the mixed list in their original order, so that job i can be
    // compared with document i. This relies on a hand-over file's path not containing ".pdf".
    const QStringList pdfs = paths.filter(".pdf");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(jobFile(i, QStringLiteral("document")), bytesOf(pdfs.at(i))) << i;
        // The automatic job name is the document's name.
        EXPECT_TRUE(jobFile(i, QStringLiteral("ticket")).contains(QFileInfo(pdfs.at(i)).fileName().toUtf8()))
            << jobFile(i, QStringLiteral("ticket")).toStdString();
        // The printer name can only have come from the hand-over file, as the test sets no other
        // destination.
        EXPECT_EQ(jobFile(i, QStringLiteral("printer")).trimmed(), QByteArray("PX100-Press1"));
    }
    // The host gets the whole list back, hand-over files included, although those were taken out
    // before the documents were shown.
    EXPECT_EQ(host.handedBack.front(), paths);
    // Reading the destination must leave the file on disk; the run takes it out of the list only.
    EXPECT_TRUE(QFileInfo::exists(file));
}

// The lambda turns each row's name into the test's suffix, so a failure reads as "Middle" or
// "Last" instead of a bare row number.
INSTANTIATE_TEST_SUITE_P(Places, HandOverPlace,
                         ::testing::Values(HandOverCase{"First", 0, false}, HandOverCase{"Middle", 1, false},
                                           HandOverCase{"Last", 3, false}, HandOverCase{"TwiceWithSuffix", 0, true}),
                         [](const auto &row) { return std::string(row.param.name); });

// A hand-over file that cannot be trusted is taken out but gives no destination.
TEST_F(OptionRun, HandOverThatIsALinkOrUnreadableGivesNoDestinationAndIsNotQueued)
{
    // The server is up, so a disabled Print button in this test comes from the lack of a
    // destination and not from a missing server.
    ASSERT_TRUE(startServer());
    const QString target = documents.filePath("line");
    QFile(target).open(QIODevice::WriteOnly);
    // The link's name starts with the hand-over prefix, so by its name it counts as a hand-over
    // file. What sets it apart is that it is a link, even though its target is an ordinary file.
    const QString link = OptionWinController::handOverPrefix() + QStringLiteral("_link");
    ASSERT_TRUE(QFile::link(target, link));
    // Root reads any file: for root the file is another user's instead.
    const QString untrusted = handOverFile(QStringLiteral("-2"));
    // Permission bits do not stop root from reading, so clearing them would prove nothing there.
    // Changing the owner gives root a file that is not its own; other users get a file of their
    // own with no permissions left.
    if (::geteuid() == 0)
        ASSERT_EQ(::chown(QFile::encodeName(untrusted).constData(), 65534, 65534), 0);
    else
        QFile::setPermissions(untrusted, QFileDevice::Permissions());
    const QString doc = document("a.pdf");
    start({link, untrusted, doc});
    ASSERT_TRUE(waitForDialog());
    // Neither file may add an entry. The link comes first in the list and the other second, so one
    // bad file must not make the next one acceptable either.
    EXPECT_EQ(control<QComboBox>("_distinationPopup")->count(), 0);
    // The dialog opens on the third path, which shows that both rejected files were removed from
    // the documents as well and not offered for printing.
    EXPECT_EQ(control<QLabel>("_fileName")->text(), QStringLiteral("a.pdf"));
    // No destination: Print stays disabled.
    EXPECT_FALSE(control<QPushButton>("_printButton")->isEnabled());
    control<QPushButton>("_cancelButton")->click();
    ASSERT_TRUE(waitForRunEnd());
    // Cancel ends the run with an empty queue: none of the three paths, the two rejected ones
    // included, has turned into a job.
    EXPECT_EQ(ProgressWinController::sharedInstance()->jobCount(), 0u);
}

TEST_F(OptionRun, CancelAtTheSecondOfThreeQueuesNothingAndAsksToQuit)
{
    // One document has already been confirmed with Print when Cancel comes. The test holds the
    // rule that a run's jobs reach the queue together at its end, so cancelling later also drops
    // the documents confirmed before.
    ASSERT_TRUE(startServer());
    start({handOverFile(), document("a.pdf"), document("b.ps"), document("c.pdf")});
    ASSERT_TRUE(waitForDialog());
    // Confirms a.pdf only. The same-settings box is left off, so the run goes on with a dialog for
    // b.ps.
    pressPrint();
    ASSERT_TRUE(waitForDialog());
    EXPECT_EQ(control<QLabel>("_fileName")->text(), QStringLiteral("b.ps"));
    control<QPushButton>("_cancelButton")->click();
    ASSERT_TRUE(waitForRunEnd());
    // Would be 1 if a.pdf had been queued as soon as its Print was pressed.
    EXPECT_EQ(ProgressWinController::sharedInstance()->jobCount(), 0u);
    // A cancelled run asks to quit exactly once, although it had gone through two dialogs.
    EXPECT_EQ(host.quitRequests, 1);
    EXPECT_FALSE(ProgressWinController::sharedInstance()->isSending());
}

TEST_F(OptionRun, DetailsLineOfA2048BytePdf)
{
    // No server is started, since the details line is filled when the dialog opens and nothing is
    // printed.
    start({document("a.pdf")});
    ASSERT_TRUE(waitForDialog());
    const QString type = AppFileType::sharedInstance().stringFromFileType(AppFileType::sharedInstance().fileTypeFromPath(documents.filePath("a.pdf")));
    // Guards the next check: with an empty type name on both sides, the comparison would pass
    // while the line showed no type at all.
    EXPECT_FALSE(type.isEmpty());
    // The size is shown in units of 1024 bytes, so 2048 / 1024 gives "2 KB"; the tool tip keeps
    // the exact count of bytes.
    EXPECT_EQ(control<QLabel>("_fileInfo")->text(), QStringLiteral("Size: 2 KB  Type: ") + type);
    EXPECT_EQ(control<QLabel>("_fileInfo")->toolTip(), QStringLiteral("2048byte"));
    control<QPushButton>("_cancelButton")->click();
}

// The details are those of the file under the name's own bytes, not of a missing one.
TEST_F(OptionRun, DetailsLineOfADocumentWhoseNameIsNotUtf8)
{
    // The type text is taken from an ordinary PDF whose name is plain ASCII, so the expected value
    // does not depend on the name handling under test.
    const QString pdfType = AppFileType::sharedInstance().stringFromFileType(AppFileType::sharedInstance().fileTypeFromPath(document("a.pdf")));
    // The byte E9 followed by a dot is not valid UTF-8, so an ordinary decoding of the name would
    // lose it and the path would lead to no file. The content is 9 bytes of header plus 2039 of
    // filler, 2048 in all, which gives the same "2 KB" as the test before.
    const ByteNamedFile pdf(documents.path(), "caf\xe9.pdf", "%PDF-1.4\n" + QByteArray(2039, 'x'));
    // The name enters the run in the program's own QString form, made from the raw bytes; the
    // window has to turn it back into those same bytes to find the size and type.
    start({FileName::fromSystem(pdf.path())});
    ASSERT_TRUE(waitForDialog());
    EXPECT_EQ(control<QLabel>("_fileInfo")->text(), QStringLiteral("Size: 2 KB  Type: ") + pdfType);
    EXPECT_EQ(control<QLabel>("_fileInfo")->toolTip(), QStringLiteral("2048byte"));
    control<QPushButton>("_cancelButton")->click();
}

// A script that skips the settings dialog still gets the print order unless it asks to pass that
// too. Here it does not ask, so the order is the one thing shown, and cancelling it has to drop
// both documents.
TEST_F(OptionRun, ScriptedDirectRunOfTwoShowsThePrintOrderAndItsCancelQueuesNothing)
{
    ASSERT_TRUE(startServer());
    // Queued before the run starts, because the modal opens during the run and the scripted
    // presenter answers it at once. The answer 0 stands for Cancel.
    TestEnvironment::presenter().answerModals({0});
    PlistDictionary arguments;
    arguments.set(ScriptCommandKey::toPrinter, PlistValue(destinationLine()));
    arguments.set(ScriptCommandKey::isPrintWithoutDlg, PlistValue(true));
    // The arguments have to be loaded before start, as they decide whether that run opens a
    // dialog.
    window->loadAppleScriptArguments(arguments);
    start({document("a.pdf"), document("b.pdf")});
    ASSERT_TRUE(waitForRunEnd());
    // Exactly one thing is shown: the print order. An alert or a settings dialog would raise the
    // count, and the next line would not catch an extra one.
    ASSERT_EQ(TestEnvironment::presenter().shown().size(), 1u);
    EXPECT_EQ(TestEnvironment::presenter().shown().front().kind, ScriptedPresenter::Shown::Kind::Modal);
    EXPECT_EQ(ProgressWinController::sharedInstance()->jobCount(), 0u);
    EXPECT_FALSE(window->isShown());
    // A run that queued nothing ends as one that sent: a script waiting for the application is
    // not left hanging.
    EXPECT_EQ(host.quitRequests, 1);
}

// The same settings for documents of two types: one dialog, and each job gathered with its own
// document's file type; the types differ, so the settings are not unified.
TEST_F(OptionRun, SameSettingsForDocumentsOfTwoTypesGatherEachWithItsOwnType)
{
    // The order pdf, ps, pdf matters: the third gather has to go back to the first type, so a type
    // remembered from the document before would show up in the list of gathers.
    ASSERT_TRUE(startServer());
    const QStringList paths = {document("a.pdf"), document("b.ps"), document("c.pdf")};
    start(QStringList{handOverFile()} + paths);
    ASSERT_TRUE(waitForDialog());
    control<QCheckBox>("_isSameSettingForNext")->setChecked(true);
    pressPrint();
    ASSERT_TRUE(waitForRunEnd());
    ASSERT_TRUE(waitForJobs(3));
    const AppFileType &types = AppFileType::sharedInstance();
    // If both files resolved to the same type, the expected list below would hold three equal
    // entries and could not tell a correct gather from one using the first document's type.
    ASSERT_NE(types.fileTypeFromPath(paths[0]), types.fileTypeFromPath(paths[1]));
    // Each pair is the file type passed to the gather and whether the settings were unified. For
    // these documents that is the pdf type, the ps type and the pdf type again, each with false.
    std::vector<std::pair<int, bool>> expected;
    for (const QString &path : paths)
        expected.emplace_back(types.fileTypeFromPath(path), false);
    EXPECT_EQ(noPanes.printingGathers, expected);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(jobFile(i, QStringLiteral("document")), bytesOf(paths[i])) << i;
}

// A document gathered without a dialog that the panes refuse gets its dialog, which sets the boxes
// from the run's flags again (so the same-settings box is off); every document arrives.
TEST_F(OptionRun, ADocumentRefusedWhileGatheringSilentlyGetsItsDialog)
{
    // The run starts silent after the first Print, falls back to a dialog for b.pdf and stays with
    // dialogs for c.pdf. Three Prints are therefore needed, although the same-settings box was
    // ticked at the start.
    ASSERT_TRUE(startServer());
    const QStringList paths = {document("a.pdf"), document("b.pdf"), document("c.pdf")};
    start(QStringList{handOverFile()} + paths);
    ASSERT_TRUE(waitForDialog());
    control<QCheckBox>("_isSameSettingForNext")->setChecked(true);
    // The first check belongs to a.pdf and passes; the second is that of b.pdf, made without a
    // dialog, and is refused. Set before Print, because both checks happen within that one press.
    noPanes.refusedCheck = 2;
    pressPrint();
    EXPECT_EQ(TestEnvironment::presenter().alerts().size(), 1u);
    // The run must stop at b.pdf with a visible window; going on silently would leave the user no
    // place to correct the settings.
    ASSERT_TRUE(window->isShown());
    EXPECT_EQ(control<QLabel>("_fileName")->toolTip(), QStringLiteral("b.pdf"));
    // An empty list means that the run has not ended: the refusal pauses it and does not give the
    // documents back to the host.
    EXPECT_TRUE(host.handedBack.empty());
    EXPECT_FALSE(control<QCheckBox>("_isSameSettingForNext")->isChecked());
    pressPrint();
    // With the box off again, b.pdf's Print covers b.pdf alone, so c.pdf gets a dialog of its own.
    ASSERT_TRUE(waitForDialog());
    EXPECT_EQ(control<QLabel>("_fileName")->toolTip(), QStringLiteral("c.pdf"));
    pressPrint();
    ASSERT_TRUE(waitForRunEnd());
    ASSERT_TRUE(waitForJobs(3));
    // Comparing by index also shows that the detour through b.pdf's dialog has not changed the
    // order of the jobs or sent one of them twice.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(jobFile(i, QStringLiteral("document")), bytesOf(paths[i])) << i;
}

// Panes that fail to load are one alert; the window is usable with what was built and prints.
TEST_F(OptionRun, PanesThatFailToLoadAreAnAlertAndTheWindowStillPrints)
{
    ASSERT_TRUE(startServer());
    // Set ahead of start, so that the failure happens while the dialog is being prepared.
    noPanes.panesFail = true;
    start({handOverFile(), document("a.pdf")});
    ASSERT_TRUE(waitForDialog());
    // The alert must not be repeated for each step that finds the panes missing; the Print below
    // has to go through in spite of it.
    ASSERT_EQ(TestEnvironment::presenter().alerts().size(), 1u);
    EXPECT_TRUE(TestEnvironment::presenter().alerts().front().message.contains(QStringLiteral("could not be loaded")));
    pressPrint();
    ASSERT_TRUE(waitForJobs(1));
    EXPECT_EQ(jobFile(0, QStringLiteral("printer")).trimmed(), QByteArray("PX100-Press1"));
}

// The print order confirmed empty ends the run: the window closes and the application may quit.
TEST_F(OptionRun, PrintOrderConfirmedEmptyEndsTheRun)
{
    // An empty list still opens the dialog, which lets the user add documents through the print
    // order.
    start({});
    ASSERT_TRUE(waitForDialog());
    // The answer must be queued before the click, since the click opens the modal and returns only
    // after it is answered. OK on the untouched list confirms an order with no documents.
    TestEnvironment::presenter().answerModals({PrintOrderWinController::okCode});
    control<QPushButton>("_printOrderButton")->click();
    ASSERT_TRUE(waitForRunEnd());
    EXPECT_FALSE(window->isShown());
    // An empty run is closed like any other, with a single request to quit.
    EXPECT_EQ(host.quitRequests, 1);
    EXPECT_EQ(ProgressWinController::sharedInstance()->jobCount(), 0u);
}

// Two direct runs in a row. The first has a destination and passes the print order, so it sends
// without showing anything; the second lacks a destination, so it must say so in an alert, queue
// nothing and still ask to quit.
TEST_F(OptionRun, ScriptedDirectRunSendsEveryDocumentAndWithoutDestinationSaysWhy)
{
    ASSERT_TRUE(startServer());
    PlistDictionary arguments;
    arguments.set(ScriptCommandKey::toPrinter, PlistValue(destinationLine()));
    arguments.set(ScriptCommandKey::isPrintWithoutDlg, PlistValue(true));
    // Together with the flag above this leaves the run without any dialog. With this one missing,
    // the print order would be shown first.
    arguments.set(ScriptCommandKey::isPassPrintOrderDlg, PlistValue(true));
    window->loadAppleScriptArguments(arguments);
    const QStringList paths = {document("a.pdf"), document("b.ps")};
    start(paths);
    ASSERT_TRUE(waitForJobs(2));
    EXPECT_EQ(jobFile(1, QStringLiteral("document")), bytesOf(paths[1]));
    EXPECT_TRUE(TestEnvironment::presenter().alerts().empty());
    // No dialog showed a document: each is gathered with its own type all the same.
    const AppFileType &types = AppFileType::sharedInstance();
    // The two types must differ, or the comparison below would also accept a run that gathered
    // both documents with one type.
    ASSERT_NE(types.fileTypeFromPath(paths[0]), types.fileTypeFromPath(paths[1]));
    EXPECT_EQ(noPanes.printingGathers, (std::vector<std::pair<int, bool>>{{types.fileTypeFromPath(paths[0]), false},
                                                                          {types.fileTypeFromPath(paths[1]), false}}));
    // The quit request may come after the server has both jobs, so it is waited for. The second
    // run counts on from this 1.
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.quitRequests == 1; }, runTimeoutMs)) << "the run sent and quits";

    PlistDictionary noDestination;
    noDestination.set(ScriptCommandKey::isPrintWithoutDlg, PlistValue(true));
    // A fresh window: the popup of the earlier run must not stand in.
    window = std::make_unique<OptionWinController>(noPanes);
    // The assignment above destroyed the earlier controller, so the host's plain pointer has to be
    // moved to the new one before start uses it.
    host.window = window.get();
    window->loadAppleScriptArguments(noDestination);
    start({document("c.pdf")});
    // Run ends are counted over the whole test: 1 was the sending run, 2 is this one.
    ASSERT_TRUE(waitForRunEnd(2));
    // The list was empty after the first run, so this single alert belongs to the run without a
    // destination.
    EXPECT_EQ(TestEnvironment::presenter().alerts().size(), 1u);
    EXPECT_EQ(ProgressWinController::sharedInstance()->jobCount(), 0u);
    EXPECT_EQ(host.quitRequests, 2) << "a direct run that sent nothing quits too";
}

// Goes through the whole path of the settings: controls and panes, the defaults file on disk, then
// back into the same window at the next run. In between, the controls are set to other values, so
// that what is seen later must come from the file.
TEST_F(OptionRun, SaveSettingsIsRestoredByTheNextRun)
{
    ASSERT_TRUE(startServer());
    start({handOverFile(), document("a.pdf"), document("b.pdf")});
    ASSERT_TRUE(waitForDialog());
    control<QCheckBox>("_isUseServerSetting")->setChecked(true);
    control<QCheckBox>("_isSaveToFile")->setChecked(true);
    // The pointer stays usable over both runs, because the same window is kept and only its
    // content is set anew.
    QComboBox *profiles = control<QComboBox>("_profilePopup");
    profiles->addItem(QStringLiteral("Proof"), QStringLiteral("/profiles/Proof.plist"));
    profiles->setCurrentIndex(profiles->count() - 1);
    // Marks "Secret" as shown by a secure field. Its value is gathered like the others on the next
    // line, so it is up to the saving to leave it out.
    noPanes.secure = {QStringLiteral("Secret")};
    noPanes.gathered = {{QStringLiteral("Copies"), QStringLiteral("4")}, {QStringLiteral("Secret"), QStringLiteral("hunter2")}};
    // Saves without Print; the Cancel that follows ends the run and must not undo what was saved.
    window->saveOptSetting();
    EXPECT_TRUE(defaults->boolForKey(ScriptCommandKey::isUseServerSetting));
    EXPECT_TRUE(defaults->objectForKey(QStringLiteral("defaultDestination")).isDictionary());
    control<QPushButton>("_cancelButton")->click();
    ASSERT_TRUE(waitForRunEnd());

    // A second object on the same folder reads the file afresh. Checking the fixture's own object
    // would only show the values held in memory.
    UserDefaults reread(QStringLiteral("com.norvel.varnick"), defaultsFolder.path());
    EXPECT_TRUE(reread.boolForKey(ScriptCommandKey::isWriteToFile));
    // The raw bytes are searched rather than the parsed options, so the secret would be found
    // under whatever key it had been written.
    const QByteArray stored = bytesOf(reread.filePath());
    EXPECT_FALSE(stored.contains("Password"));
    EXPECT_FALSE(stored.contains("hunter2")) << "a secure field's value is never stored";
    EXPECT_EQ(PrintOptions::fromDictionary(reread.objectForKey(QStringLiteral("printOption")).toDictionary())
                  .value(QStringLiteral("Copies")),
              QStringLiteral("4"));

    // Undo the choices by hand. The window survives the first run, so without this the checks
    // below could pass on leftovers of the controls.
    control<QCheckBox>("_isUseServerSetting")->setChecked(false);
    profiles->setCurrentIndex(0);
    // Restarts the count, so that the 1 expected below belongs to the second run's dialog alone.
    noPanes.restores = 0;
    start({document("c.pdf")});
    ASSERT_TRUE(waitForDialog());
    // The profile is checked by the text of the selected item, which had been moved back to the
    // first entry.
    EXPECT_EQ(profiles->currentText(), QStringLiteral("Proof"));
    EXPECT_EQ(noPanes.restores, 1);
    EXPECT_EQ(noPanes.lastRestored.value(QStringLiteral("Copies")), QStringLiteral("4"));
    EXPECT_TRUE(control<QCheckBox>("_isUseServerSetting")->isChecked());
    EXPECT_TRUE(control<QCheckBox>("_isSaveToFile")->isChecked());
    // The button's label follows the restored save-to-file box: restoring the tick alone, without
    // updating the button, would leave it saying Print.
    EXPECT_EQ(control<QPushButton>("_printButton")->text(), Bundle::mainBundle().localizedString(QStringLiteral("Save")));
    control<QPushButton>("_cancelButton")->click();
}

// The print order after a Print reorders only the documents not queued yet: each is sent once.
TEST_F(OptionRun, PrintOrderAfterAPrintLeavesTheQueuedDocumentsQueuedOnce)
{
    // After a.pdf is confirmed, the order is opened and accepted unchanged. If it still held
    // a.pdf, accepting it would bring that document back and send it a second time.
    ASSERT_TRUE(startServer());
    const QStringList paths = {document("a.pdf"), document("b.pdf"), document("c.pdf")};
    start(QStringList{handOverFile()} + paths);
    ASSERT_TRUE(waitForDialog());
    pressPrint();
    ASSERT_TRUE(waitForDialog());
    TestEnvironment::presenter().answerModals({PrintOrderWinController::okCode});
    control<QPushButton>("_printOrderButton")->click();
    // With a.pdf confirmed, the order must hold b.pdf and c.pdf, in that sequence.
    EXPECT_EQ(PrintOrderWinController::sharedInstance().editedFilePathArray(), paths.mid(1)) << "the order shows what is left";
    // Accepting the order leads back to the first document left, so b.pdf is neither skipped nor
    // confirmed by it.
    EXPECT_EQ(control<QLabel>("_fileName")->text(), QStringLiteral("b.pdf"));
    pressPrint();
    ASSERT_TRUE(waitForDialog());
    pressPrint();
    ASSERT_TRUE(waitForRunEnd());
    ASSERT_TRUE(waitForJobs(3));
    // Waiting for three jobs would also succeed with more of them; the exact count of sessions
    // shows that a.pdf was not sent twice.
    EXPECT_EQ(server->finishedSessions().size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(jobFile(i, QStringLiteral("ticket")).contains(QFileInfo(paths[i]).fileName().toUtf8())) << i;
}

// A dialog opened with no document gets its documents through the print order: Print is enabled
// at once and prints them.
TEST_F(OptionRun, DocumentsAddedThroughThePrintOrderCanBePrinted)
{
    ASSERT_TRUE(startServer());
    // The hand-over file is taken out, which leaves a destination but no document. Print is then
    // disabled for the lack of documents alone.
    start({handOverFile()});
    ASSERT_TRUE(waitForDialog());
    EXPECT_FALSE(control<QPushButton>("_printButton")->isEnabled());
    const QString added = document("a.pdf");
    // The scripted presenter only answers a modal, whereas here something has to be done inside
    // it. This one runs a function while the dialog is open.
    auto driving = std::make_shared<DrivingPresenter>();
    // Prepared before the dialog opens, since the Add button asks for files through the presenter
    // and takes this answer.
    driving->answerOpenPanel({added});
    // Plays the user: Add puts a.pdf into the order, OK then closes it with the new list. The
    // dialog argument is not needed, because the order's controller is reached through its shared
    // instance.
    driving->user = [](QDialog *) {
        PrintOrderWinController::sharedInstance().clickedAdd();
        PrintOrderWinController::sharedInstance().clickedOK();
    };
    // install returns the presenter that was in place, which is kept so that it can be put back.
    const std::shared_ptr<Presenter> scripted = Presenter::install(driving);
    control<QPushButton>("_printOrderButton")->click();
    // The click has returned, so the order is closed. The scripted presenter goes back in before
    // Print, and whatever the rest of the run shows is recorded there again.
    Presenter::install(scripted);
    EXPECT_EQ(control<QLabel>("_fileName")->text(), QStringLiteral("a.pdf"));
    // An assertion that ends the test, because pressing a disabled button would do nothing and
    // only show as a time-out later.
    ASSERT_TRUE(control<QPushButton>("_printButton")->isEnabled());
    pressPrint();
    ASSERT_TRUE(waitForRunEnd());
    ASSERT_TRUE(waitForJobs(1));
    EXPECT_EQ(jobFile(0, QStringLiteral("document")), bytesOf(added));
}

// Without its convert table a job would carry nothing of its settings: Print is refused, the
// alert and the console name the table.
TEST_F(OptionRun, WithoutTheConvertTablePrintIsRefused)
{
    ASSERT_TRUE(startServer());
    // Replaces the shared converter by one whose table name matches no file in the bundle. The
    // messages below are expected to name the table with its extension, "NoSuchTable.plist".
    PrintOptionConverter::install(std::make_shared<PrintOptionConverter>(Bundle::mainBundle(), QStringLiteral("NoSuchTable")));
    QStringList console;
    Console::setSink([&](const QString &line) { console << line; });
    start({handOverFile(), document("a.pdf")});
    ASSERT_TRUE(waitForDialog());
    pressPrint();
    Console::setSink(nullptr);
    ASSERT_EQ(TestEnvironment::presenter().alerts().size(), 1u);
    EXPECT_TRUE(TestEnvironment::presenter().alerts().front().message.contains(QStringLiteral("NoSuchTable.plist")));
    // At least one line is asked for, as the console may carry other lines and may name the table
    // more than once.
    EXPECT_TRUE(console.filter(QStringLiteral("NoSuchTable.plist")).size() >= 1) << console.join(u'\n').toStdString();
    // The refusal leaves the dialog open, so the run is still going and has to be ended with
    // Cancel.
    EXPECT_TRUE(window->isShown());
    EXPECT_EQ(ProgressWinController::sharedInstance()->jobCount(), 0u);
    control<QPushButton>("_cancelButton")->click();
}

// Return and Enter press Print, Escape presses Cancel, from wherever the focus is that does not
// use the key itself.
struct KeyCase {
    // Forms the test's suffix, so it has to differ from row to row.
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // Jobs expected at the server after the key; 0 marks the key that cancels.
    int jobs;
};

// One run with one document per key; the row says what is pressed and whether a job has to come of
// it.
class DialogKeys : public OptionRun, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(DialogKeys, PressTheirButton)
{
    ASSERT_TRUE(startServer());
    start({handOverFile(), document("a.pdf")});
    ASSERT_TRUE(waitForDialog());
    // The key goes to a check box and not to one of the buttons, so the button can only be pressed
    // if the dialog itself handles the key. Both outcomes end the run, which is why the wait below
    // serves all rows.
    QTest::keyClick(control<QCheckBox>("_isUseServerSetting"), GetParam().key, GetParam().modifiers);
    ASSERT_TRUE(waitForRunEnd());
    // For Escape there is no job to wait for: the empty queue and the single quit request show
    // that the key acted as Cancel.
    if (GetParam().jobs == 0) {
        EXPECT_EQ(ProgressWinController::sharedInstance()->jobCount(), 0u);
        EXPECT_EQ(host.quitRequests, 1);
        return;
    }
    ASSERT_TRUE(waitForJobs(GetParam().jobs));
}

// Qt reports the two Enter keys differently: the main one as Key_Return, the keypad's as Key_Enter
// with the keypad modifier. Both have to print, so each has its row.
INSTANTIATE_TEST_SUITE_P(Keys, DialogKeys,
                         ::testing::Values(KeyCase{"Return", Qt::Key_Return, Qt::NoModifier, 1},
                                           KeyCase{"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier, 1},
                                           KeyCase{"Escape", Qt::Key_Escape, Qt::NoModifier, 0}),
                         [](const auto &row) { return std::string(row.param.name); });

// The window keeps its frame from one opening to the next, and a frame larger than the screen
// (another screen, another scale) is brought within it.
TEST_F(OptionRun, KeepsItsFrameWithinTheScreen)
{
    QWidget *shown = window->window();
    // The available geometry leaves out panels and docks and need not start at 0,0, so positions
    // below are taken relative to its corner.
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    // Lies wholly inside the screen, so it must come back unchanged. On a room of 1920 by 1080 at
    // 0,0 it is 1890 by 1040 at 10,20, which leaves 20 pixels free at the right and at the bottom.
    const QRect frame(room.x() + 10, room.y() + 20, room.width() - 30, room.height() - 40);
    shown->show();
    shown->setGeometry(frame);
    shown->hide();
    // A new controller with a window of its own: the frame can only reach it through the stored
    // defaults, not through the widget that was just hidden.
    window = std::make_unique<OptionWinController>(noPanes);
    host.window = window.get();
    EXPECT_EQ(window->window()->geometry(), frame);

    // The frame is stored as text, "x y width height". On a 1920 by 1080 screen this writes "-50
    // -40 3840 3240": too large both ways and with its corner outside a screen that starts at 0,0.
    defaults->setObject(QStringLiteral("NSWindow Frame MainWindow"),
                        PlistValue(QStringLiteral("-50 -40 %1 %2").arg(room.width() * 2).arg(room.height() * 3)));
    // The changed default takes effect only in a window built after it, hence another controller.
    window = std::make_unique<OptionWinController>(noPanes);
    host.window = window.get();
    const QRect bounded = window->window()->geometry();
    EXPECT_LE(bounded.width(), room.width());
    EXPECT_LE(bounded.height(), room.height());
    // Size and corner are checked apart: a window cut to the screen's size could still keep the
    // stored corner outside it, where its title bar could not be reached.
    EXPECT_TRUE(room.contains(bounded.topLeft())) << bounded.x() << "," << bounded.y();
}

// Every run starts from its own stored settings, also after a Print of an earlier run.
TEST_F(OptionRun, EachRunRestoresItsStoredSettingsAfterAnEarlierPrint)
{
    ASSERT_TRUE(startServer());
    // Stored before the first run and not changed afterwards, so both runs have the same settings
    // to restore.
    defaults->setObject(QStringLiteral("printOption"), PlistValue(PrintOptions{{QStringLiteral("Copies"), QStringLiteral("4")}}.toDictionary()));
    start({handOverFile(), document("a.pdf")});
    ASSERT_TRUE(waitForDialog());
    // The base for the second count: opening one dialog restores once.
    EXPECT_EQ(noPanes.restores, 1);
    pressPrint();
    ASSERT_TRUE(waitForRunEnd());
    // The suffix gives the second hand-over file a name of its own, beside the one from the first
    // run.
    start({handOverFile(QStringLiteral("-2")), document("b.pdf")});
    ASSERT_TRUE(waitForDialog());
    // Would stay at 1 if the window took the settings left in the panes by the first run's Print
    // as still valid.
    EXPECT_EQ(noPanes.restores, 2) << "the second run's dialog restores the stored settings again";
    EXPECT_EQ(noPanes.lastRestored.value(QStringLiteral("Copies")), QStringLiteral("4"));
    control<QPushButton>("_cancelButton")->click();
}

// Documents that arrive while a dialog is open wait for the next run: each is handled once.
TEST_F(OptionRun, DocumentsArrivingDuringARunMakeTheNextRun)
{
    // The second start comes while the first dialog is open. The new document must not join the
    // run in progress; it waits in the host's drop list and gets a run and a dialog of its own
    // afterwards.
    ASSERT_TRUE(startServer());
    const QString first = document("a.pdf");
    start({handOverFile(), first});
    ASSERT_TRUE(waitForDialog());
    const QString later = document("b.pdf");
    // Does not change the open dialog: the Print that follows still applies to a.pdf alone.
    start({later});
    pressPrint();
    // The order of the two waits matters: first the end of the first run, then the dialog the
    // second run opens by itself, with no further start from the test.
    ASSERT_TRUE(waitForRunEnd());
    ASSERT_TRUE(waitForDialog());
    EXPECT_EQ(control<QLabel>("_fileName")->text(), QStringLiteral("b.pdf"));
    // The first run's end does not quit under the second run's dialog.
    ASSERT_TRUE(waitForJobs(1));
    EXPECT_EQ(host.quitRequests, 0);
    // The second run brings no hand-over file; the destination is the one the popup of this same
    // window still holds.
    pressPrint();
    // The count includes the first run's end, so 2 means that the second has ended too.
    ASSERT_TRUE(waitForRunEnd(2));
    ASSERT_TRUE(waitForJobs(2));
    // Exactly two sessions: b.pdf was not sent along with the first run and again in its own.
    EXPECT_EQ(server->finishedSessions().size(), 2);
    EXPECT_EQ(jobFile(1, QStringLiteral("document")), bytesOf(later));
    // The waiting document was taken off the list when its run started, so no third run can come
    // of it.
    EXPECT_TRUE(host.dropList.isEmpty());
}

// The popups above the panes.
class OptionPopups : public OptionRun {
protected:
    // Saves a favorite that holds just a number of copies and returns its path. The value is given
    // under its PPD keyword and converted to the form favorites are stored in. Tests call this
    // before start, so that the popup finds the favorite when the dialog is filled.
    QString favoriteFile(const QString &name, const QString &copies)
    {
        const QString folder = AppPreference::sharedInstance().favoriteFolderPathArray(true).first();
        const Result<QString> saved = AppPreference::sharedInstance().saveFavoriteOnFavoriteDirectory(
            name, QString(), PrintOptions::fromDictionary(PrintOptionConverter::sharedInstance().toInputMgrFormat(
                                 PrintOptions{{QStringLiteral("Copies"), copies}})), {});
        // Records a failure without ending the test, since gtest's ASSERT macros cannot be used in
        // a function that returns a value; the caller then gets an empty path.
        EXPECT_TRUE(saved) << saved.error().toStdString();
        (void)folder;
        return saved ? saved.value() : QString();
    }
    QComboBox *favorites() { return control<QComboBox>("_favoritePopup"); }
    // Imitates a user's choice. Setting the index in code is not a user's activation to QComboBox,
    // so the handler is called explicitly after it.
    void choose(int index)
    {
        favorites()->setCurrentIndex(index);
        window->selectFavoritePopup();
    }
};

// Two printers on different hosts that agree in the last two fields of their lines, 21 and 4.
// Choosing the second after the first must leave the stored destination as it was, because the
// window compares that pair and not the host or the printer.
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
    // Shows that a selection is stored at all; otherwise the unchanged value further down would
    // mean nothing.
    EXPECT_EQ(AppPreference::sharedInstance().getDestinationInfo(), first);
    popup->setCurrentIndex(1);
    window->selectPrinterPopup();
    // Still the entry with h1, although the popup now shows "two".
    EXPECT_EQ(AppPreference::sharedInstance().getDestinationInfo(), first);
    control<QPushButton>("_cancelButton")->click();
}

TEST_F(OptionPopups, TheSameFavoriteTwiceAppliesOnceAndItsOptionsReachThePanes)
{
    favoriteFile(QStringLiteral("Gloss"), QStringLiteral("7"));
    start({document("a.pdf")});
    ASSERT_TRUE(waitForDialog());
    const int gloss = favorites()->findText(QStringLiteral("Gloss"));
    // findText gives -1 for a missing entry, and 0 is the default favorite, so a saved favorite
    // must stand above 0.
    ASSERT_GT(gloss, 0);
    // Opening the dialog may have restored settings already, so only the difference is compared.
    const int before = noPanes.restores;
    choose(gloss);
    // The same entry again: had it been applied a second time, changes made in the panes since the
    // first choice would be overwritten.
    choose(gloss);
    EXPECT_EQ(noPanes.restores, before + 1);
    EXPECT_EQ(noPanes.lastRestored.value(QStringLiteral("Copies")), QStringLiteral("7"));
    control<QPushButton>("_cancelButton")->click();
}

// With the default favorite selected, the modifier turns the click on the destination setting into
// saving a favorite. What is saved are the default settings, and the new entry has to be put in by
// name, ahead of "Zinc".
TEST_F(OptionPopups, AltClickWithTheDefaultFavoriteSavesTheDefaultSettingsInSortedPlace)
{
    favoriteFile(QStringLiteral("Zinc"), QStringLiteral("2"));
    start({document("a.pdf")});
    ASSERT_TRUE(waitForDialog());
    favorites()->setCurrentIndex(0);
    // The answer 1 accepts the save window.
    TestEnvironment::presenter().answerModals({1});
    window->clickedDistinationSetting(Qt::AltModifier);
    EXPECT_TRUE(favorites()->isVisible());
    // The name is filled in after the call above has returned: saving goes on only when the event
    // loop runs, in the wait below, and reads the field then. Waiting before this line would save
    // under another name.
    SaveFavoriteWindowController::sharedInstance().window()->findChild<QLineEdit *>(QStringLiteral("_favoriteName"))
        ->setText(QStringLiteral("Matte"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return favorites()->findText(QStringLiteral("Matte")) > 0; }, runTimeoutMs));
    const int matte = favorites()->findText(QStringLiteral("Matte"));
    EXPECT_EQ(favorites()->currentIndex(), matte);
    EXPECT_LT(matte, favorites()->findText(QStringLiteral("Zinc")));
    // The popup item carries the path of the favorite's file, so the saved content is read from
    // disk.
    const FavoriteFile saved = FavoriteFile::favoriteFileWithContentsOfFile(favorites()->itemData(matte).toString(),
                                                                            AppPreference::sharedInstance().destinationIotType());
    // The default settings hold 3 copies; 2 would mean that the values of "Zinc" had been saved.
    EXPECT_EQ(PrintOptionConverter::sharedInstance().toPpdKeywordFormat(saved.options().toDictionary()).value(QStringLiteral("Copies")),
              QStringLiteral("3"));
    control<QPushButton>("_cancelButton")->click();
}

// A favorite holds canonical values: the controls are given internal ones (a colour replacement
// of 12.50 % is stored as 1250).
TEST_F(OptionPopups, AChosenFavoriteReachesThePanesInInternalForm)
{
    // Saved directly, as the helper of this fixture writes only a number of copies.
    const Result<QString> saved = AppPreference::sharedInstance().saveFavoriteOnFavoriteDirectory(
        QStringLiteral("Trim"), QString(),
        PrintOptions::fromDictionary(PrintOptionConverter::sharedInstance().toInputMgrFormat(
            PrintOptions{{QStringLiteral("SpTonerColorReplaceCyanFront"), QStringLiteral("1250")}})), {});
    ASSERT_TRUE(saved) << saved.error().toStdString();
    // Reads the favorite back first. If the convert table did not know the keyword, it would be
    // lost on saving, and the check at the end would fail for a reason that has nothing to do with
    // the panes.
    ASSERT_EQ(PrintOptionConverter::sharedInstance().toPpdKeywordFormat(
                  FavoriteFile::favoriteFileWithContentsOfFile(saved.value(), AppPreference::sharedInstance().destinationIotType())
                      .options().toDictionary()).value(QStringLiteral("SpTonerColorReplaceCyanFront")),
              QStringLiteral("1250")) << "the table carries the keyword";
    start({document("a.pdf")});
    ASSERT_TRUE(waitForDialog());
    choose(favorites()->findText(QStringLiteral("Trim")));
    // The stored 1250 counts hundredths, so the panes must receive 1250 / 100 written with two
    // decimals, "12.50".
    EXPECT_EQ(noPanes.lastRestored.value(QStringLiteral("SpTonerColorReplaceCyanFront")), QStringLiteral("12.50"));
    control<QPushButton>("_cancelButton")->click();
}

// Saving under a name the popup holds replaces that favorite's file and its item.
TEST_F(OptionPopups, SavingUnderAnExistingNameReplacesItsItem)
{
    const QString path = favoriteFile(QStringLiteral("Gloss"), QStringLiteral("7"));
    // Opens the file anew at each call, so the wait below sees the moment at which its content is
    // replaced.
    const auto copiesIn = [&path] {
        return PrintOptionConverter::sharedInstance().toPpdKeywordFormat(
            FavoriteFile::favoriteFileWithContentsOfFile(path, AppPreference::sharedInstance().destinationIotType())
                .options().toDictionary()).value(QStringLiteral("Copies"));
    };
    start({document("a.pdf")});
    ASSERT_TRUE(waitForDialog());
    // Taken before saving: a replaced favorite must leave the count as it is.
    const int items = favorites()->count();
    favorites()->setCurrentIndex(0);
    TestEnvironment::presenter().answerModals({1});
    // Ctrl-click as well as Alt-click: most window managers take Alt-click for moving windows.
    window->clickedDistinationSetting(Qt::ControlModifier);
    SaveFavoriteWindowController::sharedInstance().window()->findChild<QLineEdit *>(QStringLiteral("_favoriteName"))
        ->setText(QStringLiteral("Gloss"));
    // The name is in the popup from the start, so waiting for it would end at once. The change of
    // the file from 7 copies to 3 is what shows that the save has taken place.
    ASSERT_TRUE(QTest::qWaitFor([&] { return copiesIn() == QStringLiteral("3"); }, runTimeoutMs))
        << "the default settings replace the favorite";
    EXPECT_EQ(favorites()->count(), items);
    // The popup must select the entry that carries the same path, so the file was overwritten and
    // not written beside the old one.
    EXPECT_EQ(favorites()->findData(path), favorites()->currentIndex());
    // Counts by title, because an equal total could also hide a second "Gloss" that took another
    // entry's place.
    int glosses = 0;
    for (int i = 0; i < favorites()->count(); ++i)
        glosses += favorites()->itemText(i) == QStringLiteral("Gloss") ? 1 : 0;
    EXPECT_EQ(glosses, 1);
    control<QPushButton>("_cancelButton")->click();
}

// The change item is a temporary entry whose title puts a localized prefix before the favorite's
// name. Placed above the selected entry, its removal moves that entry up by one row, and the
// selection has to follow.
TEST_F(OptionPopups, RemovingAChangeItemAboveTheSelectionKeepsTheSameFavorite)
{
    favoriteFile(QStringLiteral("Gloss"), QStringLiteral("7"));
    start({document("a.pdf")});
    ASSERT_TRUE(waitForDialog());
    const QString change = Bundle::mainBundle().localizedString(QStringLiteral("Change Setting"));
    favorites()->insertItem(0, change + QStringLiteral("Gloss"), favorites()->itemData(favorites()->findText("Gloss")));
    // findText looks for the whole text by default, so this selects the real "Gloss" and not the
    // change item, whose title merely ends in it.
    favorites()->setCurrentIndex(favorites()->findText(QStringLiteral("Gloss")));
    EXPECT_EQ(window->_indexOfChangePreset(), 0);
    window->_removeChangedPresetTitleFromFavoritePopup();
    // The value -1 says that the popup holds no change item.
    EXPECT_EQ(window->_indexOfChangePreset(), -1);
    // Checked by text and not by index: the selected row is one lower than before, and keeping the
    // old number would point to the next entry or to none.
    EXPECT_EQ(favorites()->currentText(), QStringLiteral("Gloss"));
    control<QPushButton>("_cancelButton")->click();
}

// A changed setting marks the favorite; saving a favorite then saves the settings shown, without
// the values of secure fields.
TEST_F(OptionPopups, ChangeItemStandsForItsFavoriteAndSavingThenSavesTheCurrentSettings)
{
    favoriteFile(QStringLiteral("Gloss"), QStringLiteral("7"));
    start({document("a.pdf")});
    ASSERT_TRUE(waitForDialog());
    const int gloss = favorites()->findText(QStringLiteral("Gloss"));
    choose(gloss);
    // As text "7.0" and the stored "7" would differ, and the favorite would be marked as changed
    // without a change.
    EXPECT_FALSE(window->_isDifferFromCurrentFavorite({{QStringLiteral("Copies"), QStringLiteral("7.0")}}))
        << "numbers are compared as numbers";
    EXPECT_FALSE(window->_isDifferFromCurrentFavorite({{QStringLiteral("Unknown"), QStringLiteral("x")}}))
        << "a keyword the favorite does not hold is skipped";
    EXPECT_TRUE(window->_isDifferFromCurrentFavorite({{QStringLiteral("Copies"), QStringLiteral("8")}}));

    // Called twice on purpose: each change of a control may ask for the mark, and only the first
    // may add an entry.
    window->_insertChangingPreset();
    window->_insertChangingPreset();
    const QString change = Bundle::mainBundle().localizedString(QStringLiteral("Change Setting"));
    // The change item takes the favorite's own row and pushes the favorite down by one.
    EXPECT_EQ(window->_indexOfChangePreset(), gloss);
    // "Gloss" was the last entry, so there were gloss + 1 of them and one more makes gloss + 2.
    // With gloss at 1, that is the default, the change item and "Gloss": 3 in all.
    EXPECT_EQ(favorites()->count(), gloss + 2) << "one change item only";
    EXPECT_EQ(favorites()->currentText(), change + QStringLiteral("Gloss"));
    // The name comes back without the prefix, so the change item can stand in for its favorite
    // wherever the name is needed.
    EXPECT_EQ(window->_currentFavoriteName(), QStringLiteral("Gloss"));

    // A keyword the job ticket carries, here shown by a secure field.
    noPanes.secure = {QStringLiteral("KWUserName")};
    // Differs from the favorite's 7 copies, so the saved file tells whether the settings shown or
    // those of the favorite were written.
    noPanes.gathered = {{QStringLiteral("Copies"), QStringLiteral("4")}, {QStringLiteral("KWUserName"), QStringLiteral("hunter2")}};
    TestEnvironment::presenter().answerModals({1});
    window->clickedDistinationSetting(Qt::AltModifier);
    SaveFavoriteWindowController::sharedInstance().window()->findChild<QLineEdit *>(QStringLiteral("_favoriteName"))
        ->setText(QStringLiteral("Proof"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return favorites()->findText(QStringLiteral("Proof")) > 0; }, runTimeoutMs));
    // Once the settings are saved under a name of their own nothing is pending, so the change item
    // is gone and the new favorite is selected.
    EXPECT_EQ(window->_indexOfChangePreset(), -1);
    EXPECT_EQ(favorites()->currentText(), QStringLiteral("Proof"));
    const QString path = favorites()->currentData().toString();
    const PrintOptions saved = PrintOptionConverter::sharedInstance().toPpdKeywordFormat(
        FavoriteFile::favoriteFileWithContentsOfFile(path, AppPreference::sharedInstance().destinationIotType()).options().toDictionary());
    // The 4 comes from the panes; 7 would be a copy of "Gloss" and 3 the default settings.
    EXPECT_EQ(saved.value(QStringLiteral("Copies")), QStringLiteral("4"));
    // Searches the whole file, so the value must not appear under a converted keyword either.
    EXPECT_FALSE(bytesOf(path).contains("hunter2"));
    control<QPushButton>("_cancelButton")->click();
}

// Choosing a profile hands its file to the panes ("none": the empty path); a profile the panes
// cannot apply is one alert, and the dialog stays usable.
TEST_F(OptionPopups, ChoosingAProfileAppliesItsFileAndAFailureIsAnAlert)
{
    start({document("a.pdf")});
    ASSERT_TRUE(waitForDialog());
    QComboBox *profiles = control<QComboBox>("_profilePopup");
    // The path need not exist: the test's panes only record what they are handed.
    profiles->addItem(QStringLiteral("Proof"), QStringLiteral("/profiles/Proof.plist"));
    profiles->setCurrentIndex(profiles->count() - 1);
    window->selectProfilePopup();
    profiles->setCurrentIndex(0);
    window->selectProfilePopup();
    // Both choices are recorded in order: first the profile's path, then the empty one for the
    // first entry. An empty path is passed on like any other, which is how the panes learn that no
    // profile applies.
    EXPECT_EQ(noPanes.profilePaths, (QStringList{QStringLiteral("/profiles/Proof.plist"), QString()}));
    EXPECT_TRUE(noPanes.profilePaths.last().isEmpty());
    EXPECT_TRUE(TestEnvironment::presenter().alerts().empty());

    // From here on the panes refuse a profile. The alert list was empty just before, so the one
    // alert counted below belongs to this choice.
    noPanes.profileFails = true;
    profiles->setCurrentIndex(profiles->count() - 1);
    window->selectProfilePopup();
    ASSERT_EQ(TestEnvironment::presenter().alerts().size(), 1u);
    EXPECT_TRUE(window->isShown());
    control<QPushButton>("_cancelButton")->click();
}

// The panes tree, when the product has one: its column fits the first preferred language, known
// by its own code (so "Japanese" is not Spanish for holding "es").
struct TreeColumnCase {
    // Serves as the test's suffix; language codes such as "de-CH" could not, as gtest does not
    // accept a hyphen there.
    const char *name;
    // Written as the preferences may hold it: a code with a region after a hyphen or an
    // underscore, a bare code, or an old full name.
    const char *language;
    // Expected width of the first column, in pixels.
    int width;
};

// Varies only the first entry of the language list, and needs neither a server nor documents, as
// the window is looked at without a run.
class TabTreeColumn : public OptionRun, public ::testing::WithParamInterface<TreeColumnCase> {};

TEST_P(TabTreeColumn, FitsTheFirstPreferredLanguage)
{
    // Spanish always comes second. If a later entry counted, or a match anywhere in the text, rows
    // such as "it" or "Japanese" would give Spanish's 460 in place of their own width.
    defaults->setObject(QStringLiteral("AppleLanguages"), PlistValue::fromStringList({QLatin1String(GetParam().language), QStringLiteral("es")}));
    noPanes.tabTree = true;
    // Asking for the window builds it. The languages and the tree flag are read at that point, so
    // both have to be set before this line.
    window->window();
    EXPECT_FALSE(control<QTreeView>("_outlineView")->isHidden());
    EXPECT_EQ(control<QTreeView>("_outlineView")->columnWidth(0), GetParam().width);
    // Index 1 of the view style is the tree, 0 the tabs; the popup has to agree with what is
    // shown.
    EXPECT_EQ(control<QComboBox>("_viewStyle")->currentIndex(), 1);
    // The tab widget stays in use to hold the panes; only its bar is hidden, since the tree takes
    // over the choosing.
    EXPECT_TRUE(control<QTabWidget>("_tabView")->tabBar()->isHidden());
}

// The region is left out of the comparison: "de-CH" and the old name "German" both give 230,
// "es-419" gives 460 and "fr_CA" 415. Japanese and English share the width 185.
INSTANTIATE_TEST_SUITE_P(Languages, TabTreeColumn,
                         ::testing::Values(TreeColumnCase{"GermanWithARegion", "de-CH", 230},
                                           TreeColumnCase{"Spanish", "es-419", 460},
                                           TreeColumnCase{"Italian", "it", 365},
                                           TreeColumnCase{"FrenchWithUnderscore", "fr_CA", 415},
                                           TreeColumnCase{"LegacyGermanName", "German", 230},
                                           TreeColumnCase{"LegacyJapaneseName", "Japanese", 185},
                                           TreeColumnCase{"English", "en-US", 185}),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(OptionRun, WithoutATabTreeThePanesAreTabs)
{
    // Builds the window with the tree flag left at its default, the counterpart of the tests
    // above: tree hidden, tab bar visible, style popup on 0.
    window->window();
    EXPECT_TRUE(control<QTreeView>("_outlineView")->isHidden());
    EXPECT_EQ(control<QComboBox>("_viewStyle")->currentIndex(), 0);
    EXPECT_FALSE(control<QTabWidget>("_tabView")->tabBar()->isHidden());
}

} // namespace

// Print refused: the dialog stays on the same document, one alert says why, nothing is queued and
// the run goes on until Cancel. A job password is refused when it cannot be encoded (no encode library), and
// the panes' consistency check is then never asked.
struct PrintRefusalCase {
    // The reason for the refusal in words; it becomes the test's suffix.
    const char *name;
    const char *passwordKeyword;   // nullptr: no job password
    // The answer the panes give when asked for consistency; true in a row means that the refusal
    // has to come from somewhere else.
    bool consistent;
    // How often the panes must have been asked. 0 shows that the refusal came before that step, 1
    // that the step itself refused.
    int consistencyChecks;
    // Further settings the panes return. The default lets rows that need none leave the field out.
    PrintOptions gathered = {};
};

// Each row sets up one reason for refusing; the expected outcome is the same for all, apart from
// the number of consistency checks.
class PrintRefusal : public OptionRun, public ::testing::WithParamInterface<PrintRefusalCase> {};

TEST_P(PrintRefusal, KeepsTheDialogOpenAndQueuesNothing)
{
    ASSERT_TRUE(startServer());
    // With the encode library unloaded a password cannot be encoded. Rows without a password are
    // not affected by it.
    EncDecBridge::unloadEncDec();
    // The row's settings go in first and the password is added to them afterwards; the other way
    // round, the assignment would wipe the password out.
    noPanes.gathered = GetParam().gathered;
    if (GetParam().passwordKeyword)
        noPanes.gathered.set(QLatin1String(GetParam().passwordKeyword), QStringLiteral("1234"));
    noPanes.consistent = GetParam().consistent;
    // Two documents, so that a run that wrongly went on would show b.pdf in the file name checked
    // below.
    start({handOverFile(), document("a.pdf"), document("b.pdf")});
    ASSERT_TRUE(waitForDialog());

    pressPrint();

    EXPECT_EQ(TestEnvironment::presenter().alerts().size(), 1u);
    EXPECT_TRUE(window->isShown());
    EXPECT_EQ(control<QLabel>("_fileName")->text(), QStringLiteral("a.pdf"));
    EXPECT_EQ(ProgressWinController::sharedInstance()->jobCount(), 0u);
    // The documents have not been given back, so the run is still open, and the Cancel below is
    // what ends it.
    EXPECT_TRUE(host.handedBack.empty());
    EXPECT_EQ(noPanes.consistencyChecks, GetParam().consistencyChecks);
    control<QPushButton>("_cancelButton")->click();
    ASSERT_TRUE(waitForRunEnd());
    // Checked again after the end: nothing that was refused may be queued late, when the run
    // closes.
    EXPECT_EQ(ProgressWinController::sharedInstance()->jobCount(), 0u);
}

// The password rows and the crease row let the panes answer true, so their refusal cannot come
// from the consistency check. For the crease, position 120 lies beyond the sheet's length of 100,
// and the job is refused before the panes are asked.
INSTANTIATE_TEST_SUITE_P(Reasons, PrintRefusal,
                         ::testing::Values(PrintRefusalCase{"SecurePrintPasswordNotEncodable", "SecPrintPassword", true, 0},
                                           PrintRefusalCase{"AuthenticationPasswordNotEncodable", "AuthJobPassword", true, 0},
                                           PrintRefusalCase{"RequiredValueEmpty", nullptr, false, 1},
                                           // 120 mm on a 100 mm sheet: never moved to the edge.
                                           PrintRefusalCase{"CreaseBeyondTheSheet", nullptr, true, 0,
                                                            {{QStringLiteral("CreaseNum"), QStringLiteral("1")},
                                                             {QStringLiteral("ChgPrintPaperSizeLength"), QStringLiteral("100")},
                                                             {QStringLiteral("CreasePosition1"), QStringLiteral("120")}}}),
                         [](const auto &row) { return std::string(row.param.name); });
