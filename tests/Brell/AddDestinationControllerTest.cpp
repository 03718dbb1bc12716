/*
 * Drives the add-destination window through its widgets and checks what arrives in the list of the
 * preferences window. The fixture builds the preferences window first; a test then calls make,
 * which creates the controller with a browser factory and an AppleTalk tool of the test's
 * choosing. Tests that need a server start it before typeDestination, which copies the server's
 * address into the field. Lookups and requests end later, in the event loop, so the tests poll
 * with eventually before they look at rows, alerts or request counts.
 */
#include "AddDestinationController.h"

#include "AppleTalkNetwork.h"
#include "DestinationWindowFixture.h"
#include "FakeServiceBrowser.h"
#include "PreferenceWinController.h"

#include "ConsoleLines.h"

#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>

namespace {

using Service = ServiceBrowser::Service;

// The window with the fake browser, the AppleTalk tool of the test (none unless given), the
// simulator for the HTTP tab, and the real preferences window as the list it adds to.
class AddDestinationWindow : public DestinationWindowFixture {
protected:
    void SetUp() override
    {
        DestinationWindowFixture::SetUp();
        preferences = std::make_unique<PreferenceWinController>(Bundle::mainBundle(), AppPreference::sharedInstance(),
                                                                [] {});
        preferences->window();
    }
    // Kept apart from SetUp so that a test can first start its server, open its console capture or
    // build its AppleTalk network. The lookup program given as the second path does not exist in
    // either case.
    void make(const QString &tool = QStringLiteral("/nonexistent/AppleTalkCommand"))
    {
        // The factory gives the fake away as a unique_ptr and keeps a plain pointer to it, through
        // which the test plays the network's part. That pointer is null until the factory has run
        // and owns nothing.
        AddDestinationController::Services services{
            [this] {
                auto fake = std::make_unique<FakeServiceBrowser>();
                browser = fake.get();
                return fake;
            },
            AppleTalkCommandWrapper(tool, QStringLiteral("/nonexistent/atlookup"))};
        controller = std::make_unique<AddDestinationController>(Bundle::mainBundle(), AppPreference::sharedInstance(),
                                                                *preferences, std::move(services));
        controller->window();
    }
    QPushButton *addButton() { return controller->window()->findChild<QPushButton *>("_addButton"); }
    QTabWidget *tabs() { return controller->window()->findChild<QTabWidget *>("_tabView"); }
    // Switches tabs as a user does, by triggering the action whose object name is the identifier.
    // An identifier that matches no action changes nothing.
    void showTab(const QString &identifier)
    {
        for (QAction *item : controller->window()->findChildren<QAction *>())
            if (item->objectName() == identifier)
                item->trigger();
    }
    // Waits until the condition holds, the event loop running meanwhile.
    template <typename Condition>
    static bool eventually(Condition condition, int ms = waitMs)
    {
        // The condition is tried before any event is processed, so one that already holds costs no
        // time. It is tried once more after the loop, so a change made by the last round of events
        // still counts even when the time is up.
        QElapsedTimer clock;
        clock.start();
        while (!condition() && clock.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return condition();
    }
    QStringList browserRows()
    {
        // One text per row, name|type|protocol. An empty column stays visible this way: a service
        // without a resolved name reads "|Silent|Bonjour".
        QStringList rows;
        for (int row = 0; row < controller->numberOfRowsInTableView(); ++row)
            rows << controller->objectValueForTableColumn("name", row) + "|"
                        + controller->objectValueForTableColumn("type", row) + "|"
                        + controller->objectValueForTableColumn("protocol", row);
        return rows;
    }
    QStringList listed()
    {
        QStringList rows;
        for (int row = 0; row < preferences->numberOfRowsInTableView(); ++row)
            rows << preferences->objectValueForTableColumn("name", row);
        return rows;
    }
    // Add is enabled once the first lookup has ended.
    void typeDestination(const QString &name)
    {
        // A failed ASSERT leaves this helper but not the test that called it, so the test would go
        // on with empty fields.
        ASSERT_TRUE(eventually([&] { return addButton()->isEnabled(); }));
        showTab(AddDestinationController::httpTabIdentifier);
        QWidget *window = controller->window();
        auto *nameField = window->findChild<QLineEdit *>("mSettingName");
        auto *address = window->findChild<QLineEdit *>("mServerAddress");
        nameField->setText(name);
        // Without a simulator, an address where nothing listens.
        address->setText(server ? server->host() : QStringLiteral("127.0.0.1:1"));
    }

    // Declared before the controller, which is constructed with a reference to it: members are
    // destroyed in reverse order, so the controller goes first.
    std::unique_ptr<PreferenceWinController> preferences;
    std::unique_ptr<AddDestinationController> controller;
    FakeServiceBrowser *browser = nullptr;
};

// Finding a service starts a resolve with a limit of 5000, and the test then decides how each one
// ends. An answer fills in the name column; giving up leaves the row in place with that column
// empty.
TEST_F(AddDestinationWindow, AnnouncedServicesAreListedAndOneThatNeverResolvesKeepsAnEmptyName)
{
    make();
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->searchedTypes, QStringList({"_http._tcp"}));
    const Service press{"Press Server", "_http._tcp", "local"};
    const Service silent{"Silent", "_http._tcp", "local"};
    browser->find(press);
    browser->find(silent);
    ASSERT_EQ(browser->resolving.size(), 2u);
    EXPECT_EQ(browser->resolveTimeouts, std::vector<int>({5000, 5000}));
    browser->answer(press, "press.local");
    browser->giveUp(silent);
    EXPECT_EQ(browserRows(), QStringList({"press.local|Press Server|Bonjour", "|Silent|Bonjour"}));

    showTab(AddDestinationController::browserTabIdentifier);
    auto *table = controller->window()->findChild<QTableView *>("_defaultBrowser");
    ASSERT_TRUE(eventually([&] { return addButton()->isEnabled(); })) << "the lookups end without a tool";
    addButton()->click();
    EXPECT_TRUE(listed().isEmpty()) << "no row selected: nothing added";
    // Row 0 is the resolved service. Its entry in the preferences list joins the service name and
    // the resolved name, "Press Server (press.local)".
    table->selectRow(0);
    addButton()->click();
    EXPECT_EQ(listed(), QStringList({"Press Server (press.local)"}));
}

TEST_F(AddDestinationWindow, WithoutTheToolTheZoneIsAStarNothingIsFoundAndAddIsEnabled)
{
    make();
    // Looked at before eventually lets the event loop run, since the end of a lookup is what
    // enables the button.
    EXPECT_FALSE(addButton()->isEnabled()) << "until a lookup ends";
    ASSERT_TRUE(eventually([&] { return addButton()->isEnabled(); }));
    EXPECT_TRUE(browserRows().isEmpty());
    EXPECT_EQ(tabs()->currentWidget()->objectName(), "AddDestinationByDefaultBrowser");
}

TEST_F(AddDestinationWindow, PrintersOfTheProductsTypeAndOfTheFamilysTypesWithTheirDevicePairs)
{
    auto withDevice = [](PlistDictionary printer, int type, int subType) {
        printer.set("deviceType", type);
        printer.set("deviceSubType", subType);
        return printer;
    };
    // Five printers, of which three must appear. "Elsewhere" lies in another zone than myZone, and
    // the type of "Unknown" is not among those looked up. "Old" is of a known type but carries no
    // device type.
    const AppleTalkNetwork network(PlistDictionary{
        {"myZone", "Press Room"},
        {"printers", PlistArray{withDevice(AppleTalkNetwork::printer("Press1", "NorvelPress", "Press Room"), 13, 1),
                                withDevice(AppleTalkNetwork::printer("Proof", "LaserWriter", "Press Room"), 2, 7),
                                AppleTalkNetwork::printer("Old", "PressServer", "Press Room"),
                                AppleTalkNetwork::printer("Elsewhere", "NorvelPress", "Office"),
                                AppleTalkNetwork::printer("Unknown", "NotOurs", "Press Room")}}});
    make(AppleTalkNetwork::toolPath());
    // A row can be there before its device type is known, so the wait covers both. "Old" is left
    // out of the second condition because its type stays 0 and the wait would never end. The row
    // count is tested first, so that recordOfRow is asked only for rows that exist.
    ASSERT_TRUE(eventually([&] {
        if (controller->numberOfRowsInTableView() != 3)
            return false;
        for (int row = 0; row < 3; ++row) {
            const DestinationInfoPtr record = controller->recordOfRow(row);
            if (record->nbpObject() != "Old" && record->iotType() == 0)
                return false;
        }
        return true;
    }));
    // Collected by printer name, so the test does not depend on the order in which the lookups
    // deliver their rows.
    std::map<QString, std::pair<int, int>> devices;
    for (int row = 0; row < 3; ++row) {
        const DestinationInfoPtr record = controller->recordOfRow(row);
        EXPECT_EQ(record->nbpZone(), "Press Room");
        EXPECT_EQ(controller->objectValueForTableColumn("protocol", row), "AppleTalk");
        EXPECT_EQ(controller->objectValueForTableColumn("name", row), record->nbpObject());
        devices[record->nbpObject()] = {record->iotType(), record->iotSubType()};
    }
    EXPECT_EQ(devices["Press1"], std::make_pair(13, 1));
    EXPECT_EQ(devices["Proof"], std::make_pair(2, 7));
    EXPECT_EQ(devices["Old"], std::make_pair(0, 0)) << "no device type: the record keeps none";
    // The lookups of types that find nothing may still be running once the rows are there.
    EXPECT_TRUE(eventually([&] { return network.runsOf("nbp_lookup") == 6; }))
        << "the product's type and the five of the family: " << network.runsOf("nbp_lookup");
    EXPECT_TRUE(addButton()->isEnabled());
}

TEST_F(AddDestinationWindow, NoDaemonIsOneConsoleLine)
{
    // The capture starts before the window is made, so a line written during its creation would be
    // counted too.
    const ConsoleLines console;
    make();
    browser->fail("Daemon not running");
    browser->fail("Daemon not running");
    EXPECT_EQ(console.lines().filter("didNotSearch").size(), 1);
}

// One reply of the server and its outcome. In the listed texts HOST is a placeholder, replaced
// once the server runs, because its address is not known when the table is built.
struct HttpCase {
    const char *name;
    QStringList serverArguments;
    QStringList listed;            // what the preferences window lists afterwards
    bool choice;                   // the choice tab is shown
    bool cannotGetPrinters;        // "msgHttpCantGetPrinterList"
};

class AddDestinationHttp : public AddDestinationWindow, public ::testing::WithParamInterface<HttpCase> {};

// A single match is added at once, several matches lead to the choice tab, and no match brings an
// alert and adds nothing. The entry takes the typed name in the first two cases, not the
// printer's.
TEST_P(AddDestinationHttp, AsksTheServerTwiceAndAddsWhatMatches)
{
    const HttpCase &c = GetParam();
    ASSERT_TRUE(startServer(c.serverArguments));
    make();
    typeDestination("Typed");
    addButton()->click();
    auto *name = controller->window()->findChild<QLineEdit *>("mSettingName");
    // The second request reaching the server does not mean that its reply has been handled; the
    // name field being enabled again is the sign for that.
    ASSERT_TRUE(eventually([&] { return printerListRequests() == 2 && name->isEnabled(); }));
    EXPECT_EQ(printerListRequests(), 2) << "the command goes twice";
    if (c.choice) {
        EXPECT_EQ(tabs()->currentWidget()->objectName(), "AddDestinationSelectPrinter");
        EXPECT_EQ(controller->numberOfCandidates(), 2);
        auto *table = controller->window()->findChild<QTableWidget *>("_printerTable");
        // Picks the second candidate. The test expects the same "Typed (HOST)" as for a single
        // match, so the choice does not change the name in the list.
        table->selectRow(1);
        addButton()->click();
        EXPECT_EQ(tabs()->currentWidget()->objectName(), "AddDestinationByHttp") << "not left on the emptied choice";
    }
    QStringList expected = c.listed;
    expected.replaceInStrings("HOST", server->host());
    EXPECT_EQ(listed(), expected);
    EXPECT_EQ(alertTexts().contains(localized("msgHttpCantGetPrinterList")), c.cannotGetPrinters);
}

// The printers are separated by slashes. Names starting with PX100 match and PX999 does not, so
// the first case offers two printers but has one match, and adds it without a choice.
INSTANTIATE_TEST_SUITE_P(
    Replies, AddDestinationHttp,
    ::testing::Values(HttpCase{"OneMatching", {"--printers", "PX100-Press1/PX999-Other"}, {"Typed (HOST)"}, false, false},
                      HttpCase{"TwoMatching", {"--printers", "PX100-Press1/PX100-Proof"}, {"Typed (HOST)"}, true, false},
                      HttpCase{"NoneMatching", {"--printers", "PX999-Other"}, {}, false, true}),
    [](const auto &param) { return std::string(param.param.name); });

TEST_F(AddDestinationWindow, TheCandidateKeepsItsWholeNameAndTheTypedSettings)
{
    ASSERT_TRUE(startServer({"--printers", "PX100-Press1"}));
    make();
    typeDestination("Typed");
    addButton()->click();
    ASSERT_TRUE(eventually([&] { return preferences->numberOfRowsInTableView() == 1; }));
    EXPECT_TRUE(preferences->isSameNameExists("Typed"));

    // The same name again: the window refuses it before it contacts the server, so the count stays
    // at the 2 requests of the first Add.
    typeDestination("Typed");
    addButton()->click();
    EXPECT_EQ(alertTexts().count(localized("msgSameHttpSettingExists")), 1) << "a name the list holds";
    EXPECT_EQ(printerListRequests(), 2) << "nothing asked for a duplicate";
}

// The window has no default button of its own: Return in a field, or on a row, is Add.
TEST_F(AddDestinationWindow, ReturnOrEnterInTheWindowIsAdd)
{
    ASSERT_TRUE(startServer({"--printers", "PX100-Press1"}));
    make();
    typeDestination("Typed");
    auto *address = controller->window()->findChild<QLineEdit *>("mServerAddress");
    // The modified key comes first. Had it acted as Add, its requests would be in the count below
    // as well; one Add makes exactly 2.
    QTest::keyClick(address, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(address, Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_TRUE(eventually([&] { return preferences->numberOfRowsInTableView() == 1; }));
    EXPECT_EQ(printerListRequests(), 2) << "Enter asked once; a modified Return is not Add";
    EXPECT_EQ(listed(), QStringList{"Typed (" + server->host() + ")"});
}

TEST_F(AddDestinationWindow, ARefusedConnectionIsShownAndTheFieldsComeBack)
{
    const ConsoleLines console;
    make();
    typeDestination("Typed");   // no server listens there
    addButton()->click();
    auto *name = controller->window()->findChild<QLineEdit *>("mSettingName");
    // An enabled name field alone does not show that the attempt is over, as it could be read
    // before the connection has failed. The alert marks the failure, and the field shows that the
    // window can be used again.
    ASSERT_TRUE(eventually([&] { return name->isEnabled() && !alertTexts().isEmpty(); }));
    EXPECT_EQ(console.lines().filter("###did fail with error").size(), 1);
    EXPECT_TRUE(listed().isEmpty());
}

} // namespace
