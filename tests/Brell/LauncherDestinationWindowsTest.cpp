// The launcher's destination chooser and HTTP destination dialog, worked by a scripted user in a
// launcher bundle of the test's own: product "JX7" (caption "Jet X7") among the system's
// products, against the print-server simulator.
#include "AddDestinationController.h"
#include "PreferenceWinController.h"

#include "AppleTalkNetwork.h"
#include "DestinationWindowFixture.h"
#include "FakeServiceBrowser.h"
#include "ScopedProcessVariant.h"
#include "ScriptedHttpPeer.h"

#include "PropertyList.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QTableView>
#include <QTableWidget>

namespace {

using namespace std::chrono_literals;

// Base for the launcher tests below. The constructor writes the bundle's property lists, because
// the test framework constructs the fixture before it calls SetUp, so the files are on disk by the
// time SetUp needs them. Members are initialised before the constructor body, which is why
// bundleFolder can be used there.
class LauncherWindows : public DestinationWindowFixture {
protected:
    LauncherWindows()
    {
        const QString contents = bundleFolder.filePath("Orlick.app/Contents");
        QDir().mkpath(contents + "/Resources");
        PropertyList::writeFile(contents + "/Info.plist", PlistDictionary{{"CFBundleName", "Orlick"}});
        // The inner dictionary sits under "Orlick", the same text as CFBundleName above. The
        // printer names used later start with PX100, JX7 or QX900, and QX900 is absent here on
        // purpose: it plays the printer that belongs to none of the system's products.
        PropertyList::writeFile(contents + "/Resources/miscellaneous.plist",
                                PlistDictionary{{"Orlick", PlistDictionary{{"supportedIotTypes",
                                                                            PlistValue::fromStringList({"PX100", "JX7"})}}}});
        // Keys have the form type:subtype. A destination stored with iotType 13 and iotSubType 7
        // therefore shows as "Jet X7", and a printer called "JX7-Press" matches the prefix "JX7",
        // leaving "-Press" as the rest of its name.
        PropertyList::writeFile(contents + "/Resources/iotTypes.plist",
                                PlistDictionary{{"13:1", PlistDictionary{{"matchPrefix", "PX100"}, {"iotName", "Press X100"}}},
                                                {"13:7", PlistDictionary{{"matchPrefix", "JX7"}, {"iotName", "Jet X7"}}}});
    }
    QString mainBundlePath() const override { return bundleFolder.filePath("Orlick.app"); }
    void SetUp() override
    {
        DestinationWindowFixture::SetUp();
        // The lambda reads productCode when it is called, so a changed member takes effect without
        // installing the source again. It holds this fixture's address, so each fixture has to
        // install its own.
        AppPreference::sharedInstance().setSelectedProductCodeSource([this] { return productCode; });
    }

    // The scripted user for dialogName must be registered before this call: the dialog is worked
    // and closed inside it, and the tests read the result and the added destination straight
    // afterwards.
    bool add(DestinationInfo &added) { return dialog->showHttpAuthWin(added, {}, true); }
    // The user types a destination on the simulator's address (without a simulator, a loopback
    // address where nothing listens), presses OK, waits for the alert with this text, sees the
    // fields enabled again and cancels.
    std::function<void(QDialog *)> confirmsThenWaitsForAlert(const QString &text, bool *fieldsEnabledAgain)
    {
        // The text and the pointer are captured by value because the closure runs after this
        // function has returned. The bool it points to must live until the dialog has closed.
        return [this, text, fieldsEnabledAgain](QDialog *window) {
            type(window, "mSettingName", QStringLiteral("Press"));
            type(window, "mServerAddress", server ? server->host() : QStringLiteral("127.0.0.1"));
            click(window, "_okButton");
            // Waiting with qWaitFor keeps the event loop turning, so the reply or the timeout can
            // arrive. If the alert never comes, the flag keeps the caller's false and Cancel still
            // closes the dialog, so the test fails instead of hanging.
            if (QTest::qWaitFor([&] { return alertTexts().contains(text); }, waitMs))
                *fieldsEnabledAgain = child<QLineEdit>(window, "mServerAddress")->isEnabled()
                                   && child<QLineEdit>(window, "mSettingName")->isEnabled();
            click(window, "_cancelButton");
        };
    }

    // Deleted from disk together with the fixture, so a test leaves no bundle behind for the next
    // one.
    QTemporaryDir bundleFolder;
    // Makes the process count as the launcher for the lifetime of the fixture. As a member it
    // takes effect before SetUp runs.
    ScopedProcessVariant launcherProcess{ProcessVariant::Value::Launcher};
    QString productCode = QStringLiteral("JX7");
};

// ---- the HTTP destination dialog

TEST_F(LauncherWindows, APrinterOfTheProductGivesItsCodeAndTheRestOfItsName)
{
    // Names are separated by a slash. QX900-Other is passed over although it comes first, since it
    // is no product of this system, and JX7-Press is then split into "JX7" and "-Press".
    ASSERT_TRUE(startServer({"--printers", "QX900-Other/JX7-Press"}));
    // Starts as true so that the test also fails if the scripted user never gets to look at the
    // dialog.
    bool proxyShown = true;
    presenter->users[dialogName] = [&](QDialog *window) {
        // isVisibleTo tells whether the widget would show when the window does, so a field hidden
        // through one of its parents counts as hidden too.
        proxyShown = child<QCheckBox>(window, "mIsUseProxy")->isVisibleTo(window)
                  || child<QLineEdit>(window, "mPassword")->isVisibleTo(window);
        typesAndConfirms("Press")(window);
    };
    DestinationInfo added;
    added.setIotType(13);
    ASSERT_TRUE(add(added));
    EXPECT_FALSE(proxyShown);
    EXPECT_EQ(added.nbpProduct(), "JX7");
    EXPECT_EQ(added.nbpObject(), "-Press");
    EXPECT_EQ(added.nbpZone(), server->host());
    EXPECT_EQ(added.nbpType(), "http");
    EXPECT_EQ(added.httpDestinationName(), "Press");
    EXPECT_EQ(added.iotType(), 13);   // the device type is not carried
    EXPECT_TRUE(presenter->alerts().empty());
}

TEST_F(LauncherWindows, TheNameFieldTakesAsciiFromSpaceToTildeOnly)
{
    // Seven characters are sent. The blank and the tilde are the two ends of the permitted range
    // and stay, while the accented letter and the katakana are dropped, which leaves "A b~c".
    QString typed;
    presenter->users[dialogName] = [&](QDialog *window) {
        QLineEdit *name = child<QLineEdit>(window, "mSettingName");
        // The literal in the loop below is cut in two before its last letter because a hex escape
        // swallows all hex digits that follow it, and c is one. sendEvent delivers each key before
        // it returns, so the text can be read right after the loop.
        name->setFocus(Qt::OtherFocusReason);
        // One key event per character, as a keyboard of any layout sends them.
        for (const QChar c : QString::fromUtf8("A b~\xC3\xA9\xE3\x83\x97" "c")) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(name, &press);
        }
        typed = name->text();
        click(window, "_cancelButton");
    };
    DestinationInfo added;
    EXPECT_FALSE(add(added));
    EXPECT_EQ(typed, "A b~c");
}

// No reply at all, an HTTP error, a silent server, no printer of the system's products, or a
// printer of another of them first (even when one of the selected product follows): a beep, the
// message, and the fields enabled again.
struct LauncherFailureCase {
    const char *name;
    // Empty means that no server is started for the case.
    QStringList serverArguments;
    // A key and not the text itself, because the parameters are built before a fixture has set up
    // the bundle from which the text is looked up.
    const char *messageKey;
};

class LauncherDialogFailure : public LauncherWindows, public ::testing::WithParamInterface<LauncherFailureCase> {};

TEST_P(LauncherDialogFailure, BeepsShowsItsMessageAndEnablesTheFieldsAgain)
{
    // Shortened before the dialog opens, since the SilentServer case gets its alert by running out
    // of time and the scripted user waits for that alert no longer than waitMs.
    KWHTTPRequest::setTimeLimits({500ms, 1500ms});
    const LauncherFailureCase &c = GetParam();
    if (!c.serverArguments.isEmpty())
        ASSERT_TRUE(startServer(c.serverArguments));
    else   // nothing listens on this address and port
        qputenv(VarnickHttpCmdExtensionMethods::serverPortVariable, "9");
    bool enabledAgain = false;
    const QString message = localized(c.messageKey);
    presenter->users[dialogName] = confirmsThenWaitsForAlert(message, &enabledAgain);
    DestinationInfo added;
    // False because the scripted user leaves the dialog with Cancel after the alert.
    EXPECT_FALSE(add(added));
    EXPECT_TRUE(enabledAgain);
    // Comparing the whole list shows that one failure raises one alert, and the beep count that it
    // beeps once.
    EXPECT_EQ(alertTexts(), QStringList{message});
    EXPECT_EQ(presenter->beeps(), 1);
    // The failed query must leave nothing behind in the caller's destination.
    EXPECT_TRUE(added.nbpZone().isEmpty());
}

// The last two cases differ in what the server offers. "QX900-Other" and "Proof" match no prefix,
// so no printer is left to choose from. "PX100-Press" does match a product of the system, but not
// the selected JX7, and it decides the outcome although "JX7-Press" comes after it.
INSTANTIATE_TEST_SUITE_P(
    All, LauncherDialogFailure,
    ::testing::Values(LauncherFailureCase{"NoReply", {}, "msgNetworkHasBeenDisconnectedDuringTransfer"},
                      LauncherFailureCase{"ServerError", {"--fault", "VN_GETPRINTERLIST:status=500"},
                                          "msgNetworkHasBeenDisconnectedDuringTransfer"},
                      LauncherFailureCase{"SilentServer", {"--fault", "VN_GETPRINTERLIST:silent"},
                                          "msgNetworkHasBeenDisconnectedDuringTransfer"},
                      LauncherFailureCase{"NoPrinterOfTheProducts", {"--printers", "QX900-Other/Proof"},
                                          "msgHttpCantGetPrinterList"},
                      LauncherFailureCase{"AnotherProductFirst", {"--printers", "PX100-Press/JX7-Press"},
                                          "msgHttpInvalidProduct"}),
    test_support::CaseName());

// Printer names in the server encoding reach the choice window unchanged; its button is "select".
TEST_F(LauncherWindows, PrinterNamesInCodePage932ShowUnchangedInTheChoiceWindow)
{
    // "JX7-" followed by "Press" in katakana, in code page 932.
    ScriptedHttpPeer peer({{"HTTP/1.0 200 OK\r\n\r\nY_RESULT=0\r\nY_PRINTER=JX7-\x83v\x83\x8C\x83X/JX7-Proof\r\n"}});
    // The peer has a port of its own, which must be in the environment before OK is pressed,
    // because the query goes out then.
    qputenv(VarnickHttpCmdExtensionMethods::serverPortVariable, QByteArray::number(peer.port()));
    // This user stops after OK. Two printers match the product, so the choice window opens next
    // and has a scripted user of its own; once a printer is chosen there, the dialog ends without
    // another click.
    presenter->users[dialogName] = [&](QDialog *window) {
        type(window, "mSettingName", QStringLiteral("Press"));
        type(window, "mServerAddress", QStringLiteral("127.0.0.1"));
        click(window, "_okButton");
    };
    QStringList rows;
    QString buttonTitle;
    presenter->users[choiceName] = [&](QDialog *window) {
        // No row is clicked, so the button takes the row that is current when the window opens.
        // The check on nbpObject below shows that this is the first one.
        auto *table = child<QTableWidget>(window, "mPrinterListView");
        for (int row = 0; row < table->rowCount(); ++row)
            rows << table->item(row, 0)->text();
        buttonTitle = child<QPushButton>(window, "_selectPrinterDialogOkButton")->text();
        click(window, "_selectPrinterDialogOkButton");
    };
    DestinationInfo added;
    ASSERT_TRUE(add(added));
    // The same three katakana as in the peer's reply, here in UTF-8, with the hyphen that remains
    // once "JX7" has been split off. Equality proves that the reply was decoded as code page 932.
    const QString press = QString::fromUtf8("-\xE3\x83\x97\xE3\x83\xAC\xE3\x82\xB9");
    EXPECT_EQ(rows, (QStringList{press, "-Proof"}));
    EXPECT_EQ(buttonTitle, localized("select"));
    EXPECT_EQ(added.nbpObject(), press);
    EXPECT_EQ(added.nbpProduct(), "JX7");
}

// ---- the destination chooser

class LauncherChooser : public LauncherWindows {
protected:
    // Saves "Press" as row 0 and "Proof" as row 1 of the JX7 list; the row numbers in the tests
    // below rely on this order. The list is saved before a test opens the sheet, so the sheet
    // finds both rows.
    void SetUp() override
    {
        LauncherWindows::SetUp();
        auto stored = [](const QString &name, const QString &printer) {
            DestinationInfoPtr info = destination(name, "192.0.2.7", printer);
            info->setNbpProduct("JX7");
            return info;
        };
        ASSERT_TRUE(AppPreference::sharedInstance().saveDestinationInfoList(
            {stored("Press", "-Press"), stored("Proof", "-Proof")}, AppPreference::destinationListKeyForProduct("JX7")));
        // Each call is recorded, so an empty vector means that the sheet never touched the Next
        // button, which differs from having disabled it.
        chooser->setNextButtonControl([this](bool enabled) { nextEnabled.push_back(enabled); });
    }
    // Opens the sheet over the opener; the user acts in it with ACT.
    void showSheet(const std::function<void(QDialog *)> &act)
    {
        opener.show();
        // Unlike the HTTP dialog, the sheet does not block: the call returns with the sheet open,
        // and the test's user is run directly on its window. The callback marks the end of the
        // sheet; Cancel does not trigger it.
        chooser->showSheet(&opener, [this] { ended = true; });
        act(chooser->window());
    }
    static QString caption(QDialog *sheet, const char *name) { return child<QLabel>(sheet, name)->text(); }
    // Gives -1 when no row or more than one is selected. The tests start their variable at -2, so
    // a user that never ran cannot be mistaken for an empty selection.
    static int selectedRow(QDialog *sheet)
    {
        const QModelIndexList rows = child<QTableView>(sheet, "_dstListView")->selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.front().row() : -1;
    }
    qint64 storedIndex() const
    {
        return UserDefaults::standard().integerForKey(AppPreference::destinationIndexKeyForProduct("JX7"));
    }
    // Reads the saved list, not the rows in the sheet, so changes that the sheet has not saved
    // stay invisible here.
    QStringList storedProductNames() const
    {
        QStringList names;
        for (const DestinationInfoPtr &info :
             AppPreference::sharedInstance().destinationInfoListForKey(AppPreference::destinationListKeyForProduct("JX7")))
            names << info->httpDestinationName();
        return names;
    }

    QWidget opener;
    std::vector<bool> nextEnabled;
    bool ended = false;
};

TEST_F(LauncherChooser, TheStoredRowIsSelectedAtStartWithItsCaptions)
{
    // Set before the sheet opens, because the selection is checked as soon as the sheet is there,
    // before any click.
    UserDefaults::standard().setObject(AppPreference::destinationIndexKeyForProduct("JX7"), 1);
    int selected = -2;
    QStringList captions;
    showSheet([&](QDialog *sheet) {
        selected = selectedRow(sheet);
        captions = {caption(sheet, "_httpAddressCaption"), caption(sheet, "_productCaption"),
                    caption(sheet, "_logicalPrinterCaption")};
        click(sheet, "_cancelButton");
    });
    EXPECT_EQ(selected, 1);
    // The middle caption comes from the product table: the stored code JX7 is looked up by its
    // prefix and shows as "Jet X7".
    EXPECT_EQ(captions, (QStringList{"192.0.2.7", "Jet X7", "-Proof"}));
    EXPECT_FALSE(ended);
    EXPECT_TRUE(nextEnabled.empty());
}

TEST_F(LauncherChooser, AStoredRowOutsideTheListSelectsNothing)
{
    // Rows 0 and 1 exist, so 2 is the first index past the end.
    UserDefaults::standard().setObject(AppPreference::destinationIndexKeyForProduct("JX7"), 2);
    int selected = -2;
    QString product;
    showSheet([&](QDialog *sheet) {
        selected = selectedRow(sheet);
        product = caption(sheet, "_productCaption");
        click(sheet, "_okButton");
    });
    EXPECT_EQ(selected, -1);
    EXPECT_EQ(product, "");
    // Pressing OK without a selection replaces the stale 2 by -1, and Next is told once that it is
    // disabled.
    EXPECT_EQ(storedIndex(), -1);
    EXPECT_EQ(nextEnabled, std::vector<bool>{false});
}

TEST_F(LauncherChooser, OkStoresTheSelectedRowAndEnablesNext)
{
    showSheet([&](QDialog *sheet) {
        child<QTableView>(sheet, "_dstListView")->selectRow(1);
        click(sheet, "_okButton");
    });
    EXPECT_TRUE(ended);
    EXPECT_EQ(storedIndex(), 1);
    EXPECT_EQ(nextEnabled, std::vector<bool>{true});
    // Written at once: a new start reads it from disk.
    EXPECT_EQ(UserDefaults(QStringLiteral("com.norvel.varnick"), defaultsFolder.path())
                  .integerForKey(AppPreference::destinationIndexKeyForProduct("JX7")),
              1);
}

TEST_F(LauncherChooser, CancelAfterDeleteKeepsTheList)
{
    // Delete changes just the sheet's rows, and Cancel drops that change: both names are still
    // stored, and Next hears nothing.
    showSheet([&](QDialog *sheet) {
        child<QTableView>(sheet, "_dstListView")->selectRow(0);
        click(sheet, "_deleteButton");
        click(sheet, "_cancelButton");
    });
    EXPECT_EQ(storedProductNames(), (QStringList{"Press", "Proof"}));
    EXPECT_TRUE(nextEnabled.empty());
}

TEST_F(LauncherChooser, AddTakesADestinationAlreadyListedAndStoresItUnderTheProduct)
{
    ASSERT_TRUE(startServer({"--printers", "JX7-Press"}));
    productCode = QStringLiteral("JX7");
    // Registered before the sheet is used, because the click on the add button opens the HTTP
    // dialog, which needs its user at once.
    presenter->users[dialogName] = [this](QDialog *window) {
        type(window, "mSettingName", QStringLiteral("Again"));
        type(window, "mServerAddress", server->host());
        click(window, "_okButton");
    };
    // The sheet is left with Cancel, yet "Again" stays in the stored list. An addition is saved at
    // once, whereas a deletion is lost on Cancel.
    showSheet([&](QDialog *sheet) {
        click(sheet, "_addHttpSettingButton");
        click(sheet, "_cancelButton");
    });
    // The new entry has the same printer name "-Press" as the first row, and is appended without a
    // beep all the same.
    EXPECT_EQ(storedProductNames(), (QStringList{"Press", "Proof", "Again"}));
    EXPECT_EQ(presenter->beeps(), 0);
    // The product's own list receives the entry; the general HTTP list must stay empty.
    EXPECT_TRUE(AppPreference::sharedInstance().destinationInfoListForKey(AppPreference::destinationsHttpKey).empty());
}

// ---- the add-destination and preferences windows (nothing in the launcher opens them)

class LauncherPreferenceWindows : public LauncherWindows {
protected:
    // Three lists get one destination each, so a window that reads the wrong list shows "Other" or
    // "Plain" instead of "Jet". They are saved before the preferences controller is made, and its
    // window is loaded before a test builds the add window on top of it.
    void SetUp() override
    {
        LauncherWindows::SetUp();
        AppPreference &shared = AppPreference::sharedInstance();
        // These destinations carry a device pair and no product code, so the caption has to be
        // found through the "13:7" key of the table rather than through the prefix.
        auto stored = [](const QString &name, const QString &printer, int iotSubType) {
            DestinationInfoPtr info = destination(name, "192.0.2.7", printer);
            info->setIotType(13);
            info->setIotSubType(iotSubType);
            return info;
        };
        ASSERT_TRUE(shared.saveDestinationInfoList({stored("Jet", "-Press", 7)}, AppPreference::destinationListKeyForProduct("JX7")));
        ASSERT_TRUE(shared.saveDestinationInfoList({stored("Other", "-Press", 1)}, AppPreference::destinationListKeyForProduct("PX100")));
        ASSERT_TRUE(shared.saveDestinationInfoList({stored("Plain", "-Press", 1)}, AppPreference::destinationsHttpKey));
        preferences = std::make_unique<PreferenceWinController>(Bundle::mainBundle(), shared, [] {});
        preferences->window();
    }
    // Called by the test itself, because the AppleTalk tool differs: one test passes a working
    // tool to prove that it is not run, the others a path that does not exist.
    void make(const QString &tool)
    {
        AddDestinationController::Services services{[] { return std::make_unique<FakeServiceBrowser>(); },
                                                    AppleTalkCommandWrapper(tool, QStringLiteral("/nonexistent/atlookup"))};
        controller = std::make_unique<AddDestinationController>(Bundle::mainBundle(), AppPreference::sharedInstance(),
                                                                *preferences, std::move(services));
        controller->window();
    }
    QPushButton *addButton() { return controller->window()->findChild<QPushButton *>("_addButton"); }
    // Asks the controller's table methods instead of the widget. Each entry is one text holding
    // name, address and, after a line feed, the caption.
    QStringList listed()
    {
        QStringList rows;
        for (int row = 0; row < preferences->numberOfRowsInTableView(); ++row)
            rows << preferences->objectValueForTableColumn("name", row);
        return rows;
    }
    // Types a destination in the HTTP tab and presses Add.
    void addTyped(const QString &name, const QString &address)
    {
        // The tab is switched through its action, found by object name, before the fields are
        // filled. The function returns right after the click, while the query may still be
        // running, so callers wait with eventually.
        for (QAction *item : controller->window()->findChildren<QAction *>())
            if (item->objectName() == AddDestinationController::httpTabIdentifier)
                item->trigger();
        controller->window()->findChild<QLineEdit *>("mSettingName")->setText(name);
        controller->window()->findChild<QLineEdit *>("mServerAddress")->setText(address);
        addButton()->click();
    }
    template <typename Condition>
    static bool eventually(Condition condition)
    {
        // Handles events in slices of up to 20 ms until the condition holds or waitMs has passed.
        // The condition is evaluated once more for the result, so one that comes true in the last
        // slice still counts.
        QElapsedTimer clock;
        clock.start();
        while (!condition() && clock.elapsed() < waitMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return condition();
    }

    // The add controller is built on *preferences. Members are destroyed in reverse order, so
    // declaring preferences first keeps it alive until the controller is gone.
    std::unique_ptr<PreferenceWinController> preferences;
    std::unique_ptr<AddDestinationController> controller;
};

TEST_F(LauncherPreferenceWindows, ThePreferencesListTheSelectedProductsDestinationsWithTheProductCaption)
{
    EXPECT_EQ(listed(), QStringList{"Jet (192.0.2.7)\nJet X7"});
}

TEST_F(LauncherPreferenceWindows, NoAppleTalkSearchNoProxySettingsAndAddAtOnce)
{
    // A network with one printer and a working tool, so that an empty table means no search took
    // place and not that a search found nothing.
    const AppleTalkNetwork network(PlistDictionary{
        {"myZone", "Press Room"},
        {"printers", PlistArray{AppleTalkNetwork::printer("Press1", "NorvelPress", "Press Room")}}});
    make(AppleTalkNetwork::toolPath());
    EXPECT_TRUE(addButton()->isEnabled());
    EXPECT_FALSE(controller->window()->findChild<QCheckBox *>("mIsUseProxy")->isVisibleTo(controller->window()));
    EXPECT_FALSE(controller->window()->findChild<QLineEdit *>("mUserName")->isVisibleTo(controller->window()));
    // Gives a search that starts with a delay the time to show up before the runs are counted.
    QTest::qWait(200);
    EXPECT_EQ(network.runsOf("nbp_lookup"), 0);
    EXPECT_EQ(controller->numberOfRowsInTableView(), 0);
}

TEST_F(LauncherPreferenceWindows, AReceivedPrinterTakesItsDevicePairFromTheProductTable)
{
    ASSERT_TRUE(startServer({"--printers", "JX7-Press2/QX900-Other"}));
    make(QStringLiteral("/nonexistent/AppleTalkCommand"));
    addTyped("Typed", server->host());
    // One destination was stored at the start, so the second row is the sign that the reply has
    // been handled. The caption "Jet X7" of the new row shows that "JX7-Press2" was given a pair
    // from the table; QX900-Other adds no row.
    ASSERT_TRUE(eventually([&] { return preferences->numberOfRowsInTableView() == 2; }));
    EXPECT_EQ(listed().last(), "Typed (" + server->host() + ")\nJet X7");
    EXPECT_TRUE(alertTexts().isEmpty());
}

// A query that gets no printer list, and one without a printer of the system's products.
struct LauncherAddFailureCase {
    const char *name;
    QStringList serverArguments;   // none: nothing listens
    const char *messageKey;
};

class LauncherAddFailure : public LauncherPreferenceWindows, public ::testing::WithParamInterface<LauncherAddFailureCase> {};

TEST_P(LauncherAddFailure, BeepsWithItsMessage)
{
    const LauncherAddFailureCase &c = GetParam();
    if (!c.serverArguments.isEmpty()) {
        ASSERT_TRUE(startServer(c.serverArguments));
    }
    make(QStringLiteral("/nonexistent/AppleTalkCommand"));
    // Here the port is part of the typed address, where the dialog's failure test sets it through
    // the environment.
    addTyped("Typed", server ? server->host() : QStringLiteral("127.0.0.1:1"));
    auto *name = controller->window()->findChild<QLineEdit *>("mSettingName");
    // Both conditions are needed: an enabled field alone could be the state before the query
    // began, and an alert alone could come before the fields are enabled again.
    ASSERT_TRUE(eventually([&] { return name->isEnabled() && !alertTexts().isEmpty(); }));
    EXPECT_EQ(alertTexts(), QStringList{localized(c.messageKey)});
    EXPECT_EQ(presenter->beeps(), 1);
    // The one row is the destination stored in SetUp, so the failed query has added nothing.
    EXPECT_EQ(preferences->numberOfRowsInTableView(), 1);
}

INSTANTIATE_TEST_SUITE_P(All, LauncherAddFailure,
                         ::testing::Values(LauncherAddFailureCase{"NoPrinterList", {}, "msgNetworkHasBeenDisconnectedDuringTransfer"},
                                           LauncherAddFailureCase{"NoPrinterOfTheProducts", {"--printers", "QX900-Other"},
                                                                  "msgHttpCantGetPrinterList"}),
                         test_support::CaseName());

} // namespace
