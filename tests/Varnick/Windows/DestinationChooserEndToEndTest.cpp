// End to end: the user opens "Recipient Settings..." in the settings window, adds a destination
// that the print-server simulator offers, confirms, and a later scripted direct run of the
// program prints to that destination.
#include "OptionRunFixture.h"

#include "ChooserSheetConroller.h"
#include "HttpAuthWinController.h"
#include "ModalUserPresenter.h"

#include <QProcess>

namespace {

// Replaces the presenter, the authentication dialog and the chooser sheet by fresh ones, so that
// the test can work the dialogs like a user. runDirectly() then starts the built program as a
// process of its own.
class DestinationChooserEndToEnd : public OptionRun {
protected:
    void SetUp() override
    {
        OptionRun::SetUp();
        auto user = std::make_shared<ModalUserPresenter>();
        // A plain pointer for scripting the dialogs; the installed shared pointer keeps the object
        // alive until TearDown.
        presenter = user.get();
        previousPresenter = Presenter::install(user);
        previousDialog = HttpAuthWinController::install(std::make_shared<HttpAuthWinController>());
        previousChooser = ChooserSheetConroller::install(std::make_shared<ChooserSheetConroller>());
    }
    void TearDown() override
    {
        // Puts the earlier objects back in the reverse order of SetUp, before the base fixture is
        // taken down.
        ChooserSheetConroller::install(previousChooser);
        HttpAuthWinController::install(previousDialog);
        Presenter::install(previousPresenter);
        OptionRun::TearDown();
    }

    // The program, started as a scripted direct run over the document, to its end.
    bool runDirectly(const QString &line, const QString &path, QString *output)
    {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The direct run has to manage without a display: both display variables go and Qt's
        // offscreen platform is chosen.
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        // Channel, defaults and hand-over folder are the test's own, so the process shares no
        // state with the test program. The destination reaches it only through the --printer line.
        environment.insert("VARNICK_CHANNEL_DIR", scratch.filePath("channel"));
        environment.insert("VARNICK_DEFAULTS_DIR", scratch.filePath("defaults"));
        environment.insert("VARNICK_HANDOVER_DIR", scratch.path());
        environment.insert(VarnickHttpCmdExtensionMethods::serverPortVariable, QString::number(server->port()));
        environment.remove("VARNICK_MAIN_BUNDLE");
        // A proxy set in the environment could take the requests away from the simulator.
        environment.remove("http_proxy");
        environment.remove("HTTP_PROXY");
        program.setProcessEnvironment(environment);
        // Error output joins the normal output, so a failed check can print everything the program
        // said.
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(TestEnvironment::buildDir() + "/Varnick.app/Contents/MacOS/Varnick",
                      {"--drop-files", "--direct", "--printer", line, path});
        const bool ended = program.waitForFinished(runTimeoutMs);
        *output = QString::fromLocal8Bit(program.readAll());
        // Succeeds only if the program ended in time, did not crash and returned 0.
        return ended && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
    }

    ModalUserPresenter *presenter = nullptr;
    std::shared_ptr<Presenter> previousPresenter;
    std::shared_ptr<HttpAuthWinController> previousDialog;
    std::shared_ptr<ChooserSheetConroller> previousChooser;
    QTemporaryDir scratch;
};

TEST_F(DestinationChooserEndToEnd, AddedDestinationIsStoredAndAScriptedRunPrintsToIt)
{
    ASSERT_TRUE(startServer());
    start({handOverFile(), document("a.pdf")});
    ASSERT_TRUE(waitForDialog());
    ASSERT_TRUE(control<QPushButton>("_printButton")->isEnabled());

    // Has to be set before the add button is clicked: the authentication dialog is modal, and this
    // function works it while that click is still being handled.
    presenter->users["HttpAuthentication"] = [this](QDialog *dialog) {
        QTest::keyClicks(dialog->findChild<QLineEdit *>("mSettingName"), "Press one");
        QTest::keyClicks(dialog->findChild<QLineEdit *>("mServerAddress"), server->host());
        dialog->findChild<QPushButton *>("_okButton")->click();
    };
    control<QPushButton>("_setDestinationButton")->click();
    QDialog *sheet = ChooserSheetConroller::sharedInstance().window();
    ASSERT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->parentWidget(), window->window());
    sheet->findChild<QPushButton *>("_addHttpSettingButton")->click();
    sheet->findChild<QPushButton *>("_okButton")->click();
    EXPECT_FALSE(sheet->isVisible());
    // The popup is built anew and Print follows the dialog's rule at once.
    EXPECT_EQ(control<QComboBox>("_distinationPopup")->count(), 1);
    EXPECT_TRUE(control<QPushButton>("_printButton")->isEnabled());

    const DestinationInfoList stored = AppPreference::sharedInstance().destinationInfoListForKey(AppPreference::destinationsHttpKey);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front()->httpDestinationName(), "Press one");
    EXPECT_EQ(stored.front()->nbpZone(), server->host());
    // The name of the simulator's printer. The job that arrives at the end has to carry the same
    // one.
    EXPECT_EQ(stored.front()->nbpObject(), "-Press1");
    // Ends the open run without printing, so that the single session counted below can only be the
    // direct run's.
    control<QPushButton>("_cancelButton")->click();
    ASSERT_TRUE(waitForRunEnd());

    QString output;
    const QString path = document("b.pdf");
    // Passes on the stored destination as a line of text, which shows that what the sheet saved is
    // enough to print with.
    ASSERT_TRUE(runDirectly(stored.front()->toString(), path, &output)) << output.toStdString();
    ASSERT_EQ(server->finishedSessions().size(), 1) << output.toStdString();
    EXPECT_EQ(jobFile(0, "printer").trimmed(), QByteArray("-Press1"));
    EXPECT_EQ(jobFile(0, "document"), bytesOf(path));
}

} // namespace
