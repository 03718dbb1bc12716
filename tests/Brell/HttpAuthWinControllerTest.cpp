// The HTTP destination dialog against the print-server simulator, worked by a scripted user.
#include "DestinationWindowFixture.h"

#include "PrinterListQuery.h"

#include <QTableWidget>

namespace {

using namespace std::chrono_literals;

// A test stores a script in presenter->users under a window's name before it opens the dialog. The
// script runs while showHttpAuthWin is still busy, so it may capture the test's locals by
// reference, and the test checks results after the call has returned.
class HttpDialog : public DestinationWindowFixture {
protected:
    // Adds a destination through the dialog; answers what the dialog answered.
    bool add(DestinationInfo &added, const DestinationInfoList &list = {})
    {
        // The last argument is true for adding and false for editing. The empty default list holds
        // no names, so the duplicate check cannot interfere.
        return dialog->showHttpAuthWin(added, list, true);
    }
    // The user waits for the alert with this text, sees the fields enabled again and cancels.
    std::function<void(QDialog *)> waitsForAlertThenCancels(const QString &text, bool *fieldsEnabledAgain)
    {
        // The text is captured by value because the lambda outlives this call. The bool is written
        // through a pointer and has to live until the dialog has closed.
        return [this, text, fieldsEnabledAgain](QDialog *window) {
            if (QTest::qWaitFor([&] { return alertTexts().contains(text); }, waitMs))
                *fieldsEnabledAgain = child<QLineEdit>(window, "mServerAddress")->isEnabled()
                                   && child<QLineEdit>(window, "mSettingName")->isEnabled();
            // Cancel is clicked even when the alert never came. The dialog then still closes, the
            // flag keeps its starting value and the test fails instead of hanging.
            click(window, "_cancelButton");
        };
    }
};

TEST_F(HttpDialog, OneMatchingPrinterCompletesAtOnceNamedWithoutItsProductCode)
{
    // Only names starting with PX100 count as the product. QX900-Other drops out, which leaves one
    // printer and nothing to choose.
    ASSERT_TRUE(startServer({"--printers", "QX900-Other/PX100-Press1"}));
    presenter->users[dialogName] = typesAndConfirms("Press");
    DestinationInfo added;
    added.setNbpType("http");
    ASSERT_TRUE(add(added));
    // PX100-Press1 without its prefix PX100 leaves "-Press1"; the hyphen is part of the rest and
    // stays.
    EXPECT_EQ(added.nbpObject(), "-Press1");
    EXPECT_EQ(added.nbpZone(), server->host());
    EXPECT_EQ(added.hostName(), server->host());
    EXPECT_EQ(added.nbpType(), "http");
    EXPECT_EQ(added.httpDestinationName(), "Press");
    // A single window in the record shows that the choice window was skipped.
    EXPECT_EQ(presenter->modalWindows, QStringList{dialogName});
    EXPECT_EQ(printerListRequests(), 1);
    EXPECT_TRUE(presenter->alerts().empty());
}

// Two printers of the product: the choice window opens with its first row selected.
struct ChoiceCase {
    const char *name;
    int rowChosen;            // -1: Cancel
    bool completed;
    // After a cancel this is the value set before the dialog opened; after OK it is the name in
    // the chosen row.
    const char *printer;      // the destination's printer afterwards
};

class HttpDialogChoice : public HttpDialog, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(HttpDialogChoice, FirstRowSelectedAndTheChoiceDecides)
{
    // The foreign printer stands between the two matching ones, so rows differ from positions in
    // the server's list: Beta is third there but sits in row 1.
    ASSERT_TRUE(startServer({"--printers", "PX100Alpha/QX900Other/PX100Beta"}));
    presenter->users[dialogName] = typesAndConfirms("Press");
    QStringList rows;
    // Starts at -1 so that a choice window that never opened cannot pass the later check for row
    // 0.
    int selectedAtStart = -1;
    presenter->users[choiceName] = [&](QDialog *window) {
        auto *table = child<QTableWidget>(window, "mPrinterListView");
        for (int row = 0; row < table->rowCount(); ++row)
            rows << table->item(row, 0)->text();
        // Has to be read before selectRow below, which changes the current row.
        selectedAtStart = table->currentRow();
        if (GetParam().rowChosen < 0) {
            click(window, "_selectPrinterDialogCancelButton");
            return;
        }
        table->selectRow(GetParam().rowChosen);
        click(window, "_selectPrinterDialogOkButton");
    };
    DestinationInfo edited;
    // A value that is not empty lets the cancel case show that the old printer name is kept, not
    // just that none was written.
    edited.setNbpObject("Before");
    edited.setNbpType("http");
    EXPECT_EQ(add(edited), GetParam().completed);
    EXPECT_EQ(rows, (QStringList{"Alpha", "Beta"}));
    EXPECT_EQ(selectedAtStart, 0);
    EXPECT_EQ(edited.nbpObject(), GetParam().printer);
    // The user had already typed "Press" and confirmed the first window. Cancelling the choice
    // must still keep that name and the server address out of the caller's destination.
    if (!GetParam().completed) {
        EXPECT_TRUE(edited.httpDestinationName().isEmpty());
        EXPECT_TRUE(edited.nbpZone().isEmpty());
    }
    EXPECT_EQ(presenter->modalWindows, (QStringList{dialogName, choiceName}));
}

// The OK case picks row 1 because row 0 is selected from the start; choosing row 0 could not tell
// the user's choice from the default.
INSTANTIATE_TEST_SUITE_P(All, HttpDialogChoice,
                         ::testing::Values(ChoiceCase{"CancelLeavesTheDestinationUnchanged", -1, false, "Before"},
                                           ChoiceCase{"OkTakesTheSelectedPrinter", 1, true, "Beta"}),
                         test_support::CaseName());

// No printer of the product, no printer list, or no answer at all: a beep, the message, and the
// fields are enabled again for corrections.
struct NoPrinterCase {
    const char *name;
    // Handed to startServer unchanged: either a printer list or a fault for the list command.
    QStringList serverArguments;
};

class HttpDialogNoPrinter : public HttpDialog, public ::testing::WithParamInterface<NoPrinterCase> {};

TEST_P(HttpDialogNoPrinter, BeepsShowsTheMessageAndEnablesTheFieldsAgain)
{
    // The silent server is given up after the second limit, 1500ms without a reply. Limits set
    // here must stay well below waitMs, or the script cancels before the alert appears.
    KWHTTPRequest::setTimeLimits({500ms, 1500ms});
    ASSERT_TRUE(startServer(GetParam().serverArguments));
    bool enabledAgain = false;
    const QString message = localized("msgHttpCantGetPrinterList");
    presenter->users[dialogName] = [&](QDialog *window) {
        typesAndConfirms("Press")(window);
        // Checked right after OK, while the query is still running: the click returns before the
        // answer is in, and the fields are locked meanwhile.
        EXPECT_FALSE(child<QLineEdit>(window, "mServerAddress")->isEnabled());
        waitsForAlertThenCancels(message, &enabledAgain)(window);
    };
    DestinationInfo added;
    EXPECT_FALSE(add(added));
    EXPECT_TRUE(enabledAgain);
    // Comparing the whole list also proves that the message appears once, not again on cancel.
    EXPECT_EQ(alertTexts(), QStringList{message});
    EXPECT_EQ(presenter->beeps(), 1);
    EXPECT_TRUE(added.nbpZone().isEmpty());
}

// PX10 is close to the product code but one character short of PX100, so it fails the prefix check
// just as QX900-Other does.
INSTANTIATE_TEST_SUITE_P(All, HttpDialogNoPrinter,
                         ::testing::Values(NoPrinterCase{"NoPrinterOfTheProduct", {"--printers", "QX900-Other/PX10"}},
                                           NoPrinterCase{"ServerError", {"--fault", "VN_GETPRINTERLIST:status=500"}},
                                           NoPrinterCase{"SilentServer", {"--fault", "VN_GETPRINTERLIST:silent"}}),
                         test_support::CaseName());

// The empty checks in their order; each keeps the dialog open, sends nothing and puts the focus in
// the field at fault.
struct EmptyCase {
    const char *name;
    const char *settingName;
    const char *serverAddress;
    bool useProxy;
    // A key for localized(), not the text shown to the user.
    const char *message;
    // Object name of the line edit that should hold the focus after the refusal.
    const char *field;
};

class HttpDialogEmpty : public HttpDialog, public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(HttpDialogEmpty, RefusesWithTheMessageOfTheFirstEmptyField)
{
    ASSERT_TRUE(startServer());
    const EmptyCase &c = GetParam();
    bool focused = false;
    presenter->users[dialogName] = [&](QDialog *window) {
        type(window, "mSettingName", c.settingName);
        type(window, "mServerAddress", c.serverAddress);
        // The box is off for a new destination, so one click turns the proxy on.
        if (c.useProxy)
            click(window, "mIsUseProxy");
        click(window, "_okButton");
        // Read before Cancel, while the window is still open. QWidget::focusWidget gives the
        // window's own focus child, so the check does not need the window to be active on the
        // desktop.
        focused = window->focusWidget() == child<QLineEdit>(window, c.field);
        click(window, "_cancelButton");
    };
    DestinationInfo added;
    EXPECT_FALSE(add(added));
    EXPECT_EQ(alertTexts(), QStringList{localized(c.message)});
    EXPECT_EQ(presenter->beeps(), 1);
    EXPECT_TRUE(focused);
    // The server is running, so a count of zero means that the checks stopped the query before it
    // was sent.
    EXPECT_EQ(printerListRequests(), 0);
}

// In the first case both name and address are empty and the name's message wins, which fixes the
// order. The third fills both, so the check gets as far as the proxy host.
INSTANTIATE_TEST_SUITE_P(
    All, HttpDialogEmpty,
    ::testing::Values(EmptyCase{"Name", "", "", false, "msgHttpEmptyHttpSettingName", "mSettingName"},
                      EmptyCase{"ServerAddressHasTheProxyMessage", "Press", "", false, "msgHttpEmptyProxyAddress", "mServerAddress"},
                      EmptyCase{"ProxyHostWhileProxyIsOn", "Press", "192.0.2.1", true, "msgHttpEmptyProxyAddress", "mProxyHost"}),
    test_support::CaseName());

// Which proxy and login fields are enabled for each state of the two boxes.
struct EnablingCase {
    const char *name;
    bool useProxy;
    bool useAuthentication;
    bool proxyFields;
    // True only when both boxes are on; the authentication box is itself locked while the proxy is
    // off.
    bool loginFields;
};

class HttpDialogEnabling : public HttpDialog, public ::testing::WithParamInterface<EnablingCase> {};

TEST_P(HttpDialogEnabling, ProxyAndLoginFieldsFollowTheBoxes)
{
    const EnablingCase &c = GetParam();
    presenter->users[dialogName] = [&](QDialog *window) {
        EXPECT_EQ(child<QLineEdit>(window, "mProxyHost")->isEnabled(), c.proxyFields);
        EXPECT_EQ(child<QLineEdit>(window, "mProxyPort")->isEnabled(), c.proxyFields);
        EXPECT_EQ(child<QCheckBox>(window, "mIsUseAuthentication")->isEnabled(), c.proxyFields);
        EXPECT_EQ(child<QLineEdit>(window, "mUserName")->isEnabled(), c.loginFields);
        EXPECT_EQ(child<QLineEdit>(window, "mPassword")->isEnabled(), c.loginFields);
        EXPECT_EQ(child<QLineEdit>(window, "mPassword")->echoMode(), QLineEdit::Password);
        click(window, "_cancelButton");
    };
    // The boxes get their state from the destination passed in, not from clicks, so the test
    // covers how the dialog sets itself up on opening.
    DestinationInfo shown;
    shown.setIsUseProxy(c.useProxy);
    shown.setIsUseAuthentication(c.useAuthentication);
    EXPECT_FALSE(add(shown));
}

INSTANTIATE_TEST_SUITE_P(All, HttpDialogEnabling,
                         ::testing::Values(EnablingCase{"NeitherBox", false, false, false, false},
                                           EnablingCase{"AuthenticationWithoutProxyStaysDisabled", false, true, false, false},
                                           EnablingCase{"ProxyOnly", true, false, true, false},
                                           EnablingCase{"ProxyAndAuthentication", true, true, true, true}),
                         test_support::CaseName());

// With the proxy off its empty fields are not checked: the query goes out.
TEST_F(HttpDialog, ProxyOffLeavesItsFieldsUnchecked)
{
    ASSERT_TRUE(startServer());
    presenter->users[dialogName] = typesAndConfirms("Press");
    DestinationInfo added;
    // Authentication is switched on with no proxy, user or password given. With the proxy off none
    // of these may hold up the query.
    added.setIsUseAuthentication(true);
    EXPECT_TRUE(add(added));
    EXPECT_EQ(printerListRequests(), 1);
    EXPECT_FALSE(alertTexts().contains(localized("msgHttpEmptyProxyAddress")));
}

TEST_F(HttpDialog, PortOutOfRangeIsRefusedAndNothingIsSent)
{
    ASSERT_TRUE(startServer());
    bool stillEditingPort = false;
    presenter->users[dialogName] = [&](QDialog *window) {
        type(window, "mSettingName", "Press");
        type(window, "mServerAddress", server->host());
        click(window, "mIsUseProxy");
        type(window, "mProxyHost", "proxy.example");
        // 70000 lies above 65535, the highest TCP port. The other fields used here are filled, so
        // the port is the only reason left to refuse.
        type(window, "mProxyPort", "70000");
        click(window, "_okButton");
        stillEditingPort = window->focusWidget() == child<QLineEdit>(window, "mProxyPort");
        click(window, "_cancelButton");
    };
    DestinationInfo added;
    EXPECT_FALSE(add(added));
    EXPECT_TRUE(stillEditingPort);
    EXPECT_EQ(printerListRequests(), 0);
    // An ASSERT, because front() on an empty list in the next line would be undefined.
    ASSERT_EQ(alertTexts().size(), 1);
    EXPECT_TRUE(alertTexts().front().contains("65535")) << alertTexts().front().toStdString();
}

// Adding refuses a name already in the list; editing keeps the name (disabled) and checks nothing.
TEST_F(HttpDialog, DuplicateNameIsRefusedWhenAddingOnly)
{
    ASSERT_TRUE(startServer());
    const DestinationInfoList list{destination("Press", server->host(), "-Press1")};
    DestinationInfo added;
    presenter->users[dialogName] = [&](QDialog *window) {
        typesAndConfirms("Press")(window);
        // The refusal leaves the dialog open, so the script has to close it itself.
        click(window, "_cancelButton");
    };
    EXPECT_FALSE(dialog->showHttpAuthWin(added, list, true));
    EXPECT_EQ(alertTexts(), QStringList{localized("msgSameHttpSettingExists")});
    EXPECT_EQ(printerListRequests(), 0);

    // Drops the alert of the first half, so that the empty check at the end speaks for the editing
    // half alone.
    presenter->clear();
    bool nameEnabled = true;
    QString title;
    presenter->users[dialogName] = [&](QDialog *window) {
        nameEnabled = child<QLineEdit>(window, "mSettingName")->isEnabled();
        title = window->windowTitle();
        click(window, "_okButton");
    };
    // The edited destination is the list's own entry, so its name is certain to be found there.
    // Running the duplicate check while editing would refuse every unchanged name.
    DestinationInfo &edited = *list.front();
    EXPECT_TRUE(dialog->showHttpAuthWin(edited, list, false));
    EXPECT_FALSE(nameEnabled);
    EXPECT_EQ(title, localized("strEditHttpSetting"));
    EXPECT_TRUE(presenter->alerts().empty());
    EXPECT_EQ(edited.httpDestinationName(), "Press");
}

// Cancel while the server stays silent: the transfer is aborted at once (long before its time
// limit), and the abandoned query cannot end the next showing of the dialog.
TEST_F(HttpDialog, CancelDuringAQueryAbandonsItAndItCannotEndTheNextShowing)
{
    // The fault hits only the first list request; the second is answered, which lets the second
    // showing complete.
    ASSERT_TRUE(startServer({"--fault", "VN_GETPRINTERLIST:silent@1"}));
    presenter->users[dialogName] = [&](QDialog *window) {
        typesAndConfirms("Press")(window);
        // Cancelling before the request has reached the server would test a different case and
        // upset the count of two at the end.
        EXPECT_TRUE(QTest::qWaitFor([&] { return printerListRequests() == 1; }, waitMs));
        click(window, "_cancelButton");
    };
    DestinationInfo first;
    EXPECT_FALSE(add(first));

    bool openAfterTheOldQueryEnded = false;
    presenter->users[dialogName] = [&](QDialog *window) {
        // The abandoned query is gone only once its completion has come and done nothing.
        const bool ended = QTest::qWaitFor([&] { return dialog->findChildren<PrinterListQuery *>().isEmpty(); }, 5000);
        // Queries are children of the dialog, so an empty search means the old one has been
        // deleted. If that takes over five seconds, ended stays false and the test fails.
        openAfterTheOldQueryEnded = ended && window->isVisible();
        typesAndConfirms("Second")(window);
    };
    DestinationInfo second;
    // Called after the script was stored, so clear() drops the recorded alerts but leaves the
    // scripts in place.
    presenter->clear();
    EXPECT_TRUE(add(second));
    EXPECT_TRUE(presenter->alerts().empty());
    EXPECT_EQ(presenter->beeps(), 0);
    EXPECT_TRUE(openAfterTheOldQueryEnded);
    EXPECT_EQ(second.httpDestinationName(), "Second");
    EXPECT_EQ(printerListRequests(), 2);
    // The late end of the first query must not write into the destination of the cancelled showing
    // either.
    EXPECT_TRUE(first.nbpZone().isEmpty());
}

// The printer list's reading: pieces at "/", leading blanks dropped, each cut at its carriage return.
TEST(PrinterListQuery, ParsesNamesAndChecksTheirPrefix)
{
    // The pieces are " PX100A", "\tPX100B\r\n", "", "PX100C\rjunk" and "\r". The empty one and the
    // last, which is empty once cut at its carriage return, give no name, so three remain.
    EXPECT_EQ(PrinterListQuery::_parsePrinters(" PX100A/\tPX100B\r\n//PX100C\rjunk/\r"),
              (QStringList{"PX100A", "PX100B", "PX100C"}));
    EXPECT_EQ(PrinterListQuery::_parsePrinters(""), QStringList{});
    // Matching one of the prefixes is enough, whatever its place in the list.
    EXPECT_TRUE(PrinterListQuery::_checkName("PX100-Press1", {"QX900", "PX100"}));
    // A name shorter than the prefix does not match, though it is the beginning of it.
    EXPECT_FALSE(PrinterListQuery::_checkName("PX10", {"PX100"}));
    // Without prefixes nothing matches; an empty list does not mean that all printers are
    // accepted.
    EXPECT_FALSE(PrinterListQuery::_checkName("PX100-Press1", {}));
}

} // namespace
