// The destination chooser over the stored list, with the real HTTP destination dialog asking the
// print-server simulator.
#include "DestinationWindowFixture.h"

#include "DestinationListModel.h"

#include "Console.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QTableView>

namespace {

// Puts the chooser sheet over an opener window, with a print-server simulator running and a clock
// the test sets by hand. A test that needs records stores its list first, then calls open(), then
// works the sheet through the helpers as a user would.
class Chooser : public DestinationWindowFixture {
protected:
    void SetUp() override
    {
        DestinationWindowFixture::SetUp();
        ASSERT_TRUE(startServer({"--printers", "PX100-Press1"}));
        // The lambda reads now at each call, so a test moves time by assigning to that member,
        // without sleeping.
        chooser->setClock([this] { return now; });
        opener.show();
    }

    void open()
    {
        // Runs of the completion callback are counted, which lets a test tell OK (1) from Cancel
        // (0).
        chooser->showSheet(&opener, [this] { ++callbacks; });
    }
    QDialog *sheet() { return chooser->window(); }
    QTableView *list() { return child<QTableView>(sheet(), "_dstListView"); }
    DestinationListModel *model() { return static_cast<DestinationListModel *>(list()->model()); }
    void selectRows(std::initializer_list<int> rows)
    {
        // Select adds to what is already selected, so without clearing first an earlier selection
        // would stay in the result.
        list()->clearSelection();
        for (int row : rows)
            list()->selectionModel()->select(model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    std::vector<int> selected()
    {
        std::vector<int> rows;
        for (const QModelIndex &index : list()->selectionModel()->selectedRows())
            rows.push_back(index.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    QStringList shownNames()
    {
        QStringList names;
        for (int row = 0; row < model()->rowCount(); ++row)
            names << model()->index(row, 0).data().toString();
        return names;
    }
    int rowNamed(const QString &name) { return int(shownNames().indexOf(name)); }
    // Add through the dialog: the user types NAME and the simulator's address.
    void addThroughTheDialog(const QString &name)
    {
        presenter->users[dialogName] = typesAndConfirms(name);
        click(sheet(), "_addHttpSettingButton");
    }
    // Performs the steps "delete NAME", "add NAME", "ok", "cancel" in order.
    void perform(const QStringList &steps)
    {
        for (const QString &step : steps) {
            // Everything after the first space is the name: "delete A" gives "A", and "ok" gives
            // an empty string that goes unused.
            const QString name = step.section(u' ', 1);
            if (step.startsWith("delete")) {
                selectRows({rowNamed(name)});
                click(sheet(), "_deleteButton");
            } else if (step.startsWith("add")) {
                addThroughTheDialog(name);
            } else {
                click(sheet(), step == "ok" ? "_okButton" : "_cancelButton");
            }
        }
    }
    DestinationInfoPtr httpDestination(const QString &name)
    {
        // The last part of the address is the length of the name: "A" gives 1, "Bb" gives 2 and
        // "Ccc" gives 3. Names of equal length share an address but still differ in the object,
        // "-A" against "-B".
        return destination(name, QStringLiteral("192.0.2.%1").arg(name.size()), "-" + name);
    }

    QWidget opener;
    int callbacks = 0;
    double now = 100.0;
};

// What is stored when: Add stores its destination at once; deletions wait for OK.
struct StoreCase {
    const char *name;
    QStringList stored;
    QStringList steps;
    // Names in stored order, so a case also checks where an added record lands.
    QStringList storedAfter;
    int callbacks;
};

class ChooserStore : public Chooser, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(ChooserStore, AddStoresItsOwnChangeAndDeletionsWaitForOk)
{
    DestinationInfoList list;
    for (const QString &name : GetParam().stored)
        list.push_back(httpDestination(name));
    storeList(list);
    open();
    EXPECT_EQ(shownNames(), GetParam().stored);
    perform(GetParam().steps);
    EXPECT_EQ(storedNames(), GetParam().storedAfter);
    EXPECT_EQ(callbacks, GetParam().callbacks);
    EXPECT_FALSE(sheet()->isVisible());
}

// The third case is the subtle one: "delete A" is still pending when B is added, and storing B
// must not carry that deletion along, so Cancel leaves A and B stored. In the fourth, OK applies
// the deletion as well: A and B end up as B and C.
INSTANTIATE_TEST_SUITE_P(
    All, ChooserStore,
    ::testing::Values(StoreCase{"CancelAfterDeleteKeepsIt", {"A", "B"}, {"delete A", "cancel"}, {"A", "B"}, 0},
                      StoreCase{"CancelAfterAddKeepsTheAddition", {"A"}, {"add C", "cancel"}, {"A", "C"}, 0},
                      StoreCase{"DeleteAddCancelKeepsBoth", {"A"}, {"delete A", "add B", "cancel"}, {"A", "B"}, 0},
                      StoreCase{"OkStoresTheDeletionAndCallsBack", {"A", "B"}, {"delete A", "add C", "ok"}, {"B", "C"}, 1}),
    test_support::CaseName());

TEST_F(Chooser, AddingTheSameDestinationAgainBeepsAndAddsNothing)
{
    // The stored record has the same server and object as the one the dialog will produce, so the
    // different name "Other" does not make it a new destination.
    storeList({destination("A", server->host(), "-Press1")});
    open();
    addThroughTheDialog("Other");
    EXPECT_EQ(presenter->beeps(), 1);
    EXPECT_EQ(shownNames(), QStringList{"A"});
    EXPECT_EQ(chooser->_destinations().size(), 1u);
    EXPECT_EQ(storedNames(), QStringList{"A"});
}

TEST_F(Chooser, EditingARecordThatIsNotHttpBeepsAndOpensNothing)
{
    // The type "pap" is what rules out editing here. The row does get selected, so the refusal is
    // about the record and not about a missing selection.
    storeList({destination("Zone printer", "Zone", "Printer", "pap")});
    open();
    selectRows({0});
    click(sheet(), "_editHttpSettingButton");
    EXPECT_EQ(presenter->beeps(), 1);
    EXPECT_TRUE(presenter->modalWindows.isEmpty());
}

TEST_F(Chooser, DraggingTheFirstRowBelowTheThirdMovesItAndSelectsIt)
{
    storeList({httpDestination("1"), httpDestination("2"), httpDestination("3"), httpDestination("4")});
    open();
    std::unique_ptr<QMimeData> first(model()->mimeData({model()->index(0, 0)}));
    ASSERT_TRUE(first);
    // Qt counts the gaps between rows as drop positions: four rows have gaps 0 to 4, so 5 lies
    // outside. In the next check, row -1 with a valid parent index is Qt's way of saying that the
    // drop is on that item.
    EXPECT_FALSE(model()->canDropMimeData(first.get(), Qt::MoveAction, 5, 0, {})) << "past the end";
    EXPECT_FALSE(model()->canDropMimeData(first.get(), Qt::MoveAction, -1, -1, model()->index(2, 0))) << "onto a row";
    std::unique_ptr<QMimeData> two(model()->mimeData({model()->index(0, 0), model()->index(1, 0)}));
    EXPECT_FALSE(two) << "only one row is dragged";

    // Gap 3 is counted with the dragged row still in place. Once row 0 is taken out, the gap moves
    // up by one, so "1" lands in row 2, between "3" and "4".
    ASSERT_TRUE(model()->dropMimeData(first.get(), Qt::MoveAction, 3, 0, {}));
    EXPECT_EQ(shownNames(), (QStringList{"2", "3", "1", "4"}));
    EXPECT_EQ(selected(), std::vector<int>{2});
    // Moving up, to the top.
    std::unique_ptr<QMimeData> last(model()->mimeData({model()->index(3, 0)}));
    // Moving up needs no such correction: "4" goes from row 3 to gap 0 and lands in row 0. The
    // drag data is taken anew because the first move changed the rows.
    ASSERT_TRUE(model()->dropMimeData(last.get(), Qt::MoveAction, 0, 0, {}));
    EXPECT_EQ(shownNames(), (QStringList{"4", "2", "3", "1"}));
    EXPECT_EQ(selected(), std::vector<int>{0});
    // The new order waits for OK.
    EXPECT_EQ(storedNames(), (QStringList{"1", "2", "3", "4"}));
    click(sheet(), "_okButton");
    EXPECT_EQ(storedNames(), (QStringList{"4", "2", "3", "1"}));
}

TEST_F(Chooser, DeleteKeyRemovesTheSelectedRowsOnlyAndButtonsFollowTheSelection)
{
    storeList({httpDestination("A"), httpDestination("Bb"), httpDestination("Ccc")});
    open();
    QLabel *address = child<QLabel>(sheet(), "_httpAddressCaption");
    QAbstractButton *edit = child<QAbstractButton>(sheet(), "_editHttpSettingButton");
    EXPECT_FALSE(edit->isEnabled());
    QTest::keyClick(list(), Qt::Key_Backspace);
    EXPECT_EQ(shownNames().size(), 3);

    selectRows({1});
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_EQ(address->text(), "192.0.2.2");
    // Two selected rows have no single address to show, so the caption goes blank.
    selectRows({0, 2});
    EXPECT_TRUE(address->text().isEmpty());
    QTest::keyClick(list(), Qt::Key_Delete);
    // Rows 0 and 2 go in one keystroke. Removing row 0 first would shift the others up, so the
    // deletion has to allow for row numbers that change on the way.
    EXPECT_EQ(shownNames(), QStringList{"Bb"});
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(child<QAbstractButton>(sheet(), "_deleteButton")->isEnabled());
}

// Keys typed within a second of each other build one search text; a longer pause starts anew.
TEST_F(Chooser, TypeAheadJoinsKeysWithinASecondAndStartsAgainAfterAPause)
{
    storeList({httpDestination("Alpha"), httpDestination("Bravo"), httpDestination("Brick"), httpDestination("Charlie")});
    open();
    // The gaps are 0.4 and 0.5 seconds, so the keys join to "bri". That passes over "Bravo" in row
    // 1 and finds "Brick" in row 2, which "b" or "br" alone would not tell apart.
    for (const auto &[key, at] : {std::pair{'b', 100.0}, std::pair{'r', 100.4}, std::pair{'i', 100.9}}) {
        now = at;
        QTest::keyClicks(list(), QString(QChar(key)));
    }
    EXPECT_TRUE(selected().empty()) << "the search runs only after the last key";
    EXPECT_TRUE(QTest::qWaitFor([&] { return selected() == std::vector<int>{2}; }, waitMs));

    // This is 1.6 seconds after the last key. Joined to the old text, "c" would make "bric" and
    // stay on row 2, so row 3 shows that the text was started anew.
    now = 102.5;
    QTest::keyClicks(list(), "c");
    EXPECT_TRUE(QTest::qWaitFor([&] { return selected() == std::vector<int>{3}; }, waitMs));
}

// The sheet's texts are the localized ones, its title too (a window manager shows it in the
// frame), not the name of its interface file.
TEST_F(Chooser, LabelsAndTitleAreLocalized)
{
    open();
    const std::pair<const char *, const char *> buttons[] = {{"_okButton", "OK"},       {"_cancelButton", "Cancel"},
                                                             {"_deleteButton", "Delete"}, {"_addHttpSettingButton", "Add"},
                                                             {"_addButton", "Add"},       {"_editHttpSettingButton", "Edit"}};
    for (const auto &[button, key] : buttons)
        EXPECT_EQ(child<QAbstractButton>(sheet(), button)->text(), localized(key)) << button;
    EXPECT_EQ(child<QLabel>(sheet(), "_titleHttpAddress")->text(), localized("Address"));
    EXPECT_EQ(model()->headerData(0, Qt::Horizontal).toString(), localized("Destination"));
    EXPECT_EQ(sheet()->windowTitle(), localized("Chooser window title"));
    EXPECT_NE(sheet()->windowTitle(), "Chooser window title") << "the strings table has the key";
}

TEST_F(Chooser, MenuCommandsNeedTheFocusedListWithRowsAndASelection)
{
    storeList({httpDestination("A"), httpDestination("Bb")});
    open();
    QAction *deleteAction = sheet()->findChild<QAction *>("deleteAction");
    QAction *selectAll = sheet()->findChild<QAction *>("selectAll");
    ASSERT_TRUE(deleteAction && selectAll);
    list()->setFocus(Qt::OtherFocusReason);
    EXPECT_FALSE(chooser->validateMenuItem(deleteAction));
    EXPECT_TRUE(chooser->validateMenuItem(selectAll));
    selectRows({1});
    EXPECT_TRUE(chooser->validateMenuItem(deleteAction));
    // Row 1 stays selected while the focus moves to a button, so it is the focus alone that turns
    // both commands off.
    child<QAbstractButton>(sheet(), "_okButton")->setFocus(Qt::OtherFocusReason);
    EXPECT_FALSE(chooser->validateMenuItem(deleteAction));
    EXPECT_FALSE(chooser->validateMenuItem(selectAll));
}

// A destination with a proxy login: its password lives in the credential store only, and leaves
// no trace there once the destination is deleted with OK or moved to another server address.
TEST_F(Chooser, PasswordsStayInTheStoreAndGoWithTheirDestination)
{
    const QString secret = QStringLiteral("s3cret-Pw");
    QStringList console;
    Console::setSink([&console](const QString &line) { console << line; });
    open();
    presenter->users[dialogName] = [&](QDialog *window) {
        type(window, "mSettingName", "Guarded");
        type(window, "mServerAddress", server->host());
        click(window, "mIsUseProxy");
        type(window, "mProxyHost", "proxy.invalid");
        click(window, "mIsUseAuthentication");
        type(window, "mUserName", "operator");
        type(window, "mPassword", secret);
        // The proxy is unreachable: the request goes direct only without it.
        click(window, "mIsUseProxy");
        click(window, "_okButton");
    };
    click(sheet(), "_addHttpSettingButton");
    click(sheet(), "_okButton");
    // The sink refers to a local list, so it is taken away before the ASSERTs below, which may
    // leave the function early.
    Console::setSink(nullptr);

    ASSERT_EQ(storedNames(), QStringList{"Guarded"});
    EXPECT_EQ(store->password(server->host(), "Guarded"), secret);
    QFile file(defaults->filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains(secret.toUtf8()));
    EXPECT_FALSE(console.join('\n').contains(secret));
    for (const QString &name : shownNames())
        EXPECT_FALSE(name.contains(secret));
    EXPECT_FALSE(AppPreference::sharedInstance().destinationInfoListForKey(AppPreference::destinationsHttpKey).front()->toString().contains(secret));

    open();
    selectRows({0});
    click(sheet(), "_deleteButton");
    click(sheet(), "_okButton");
    EXPECT_EQ(store->count(), 0);
}

TEST_F(Chooser, EditingTheServerAddressLeavesNoPasswordUnderTheOldOne)
{
    DestinationInfoPtr guarded = destination("Guarded", "192.0.2.50", "-Press1");
    guarded->setIsUseAuthentication(true);
    guarded->setPassword("old-secret");
    storeList({guarded});
    // Without this check, the later one under the old address would also pass if the password had
    // not been stored at all.
    ASSERT_EQ(store->password("192.0.2.50", "Guarded"), QString("old-secret"));
    open();
    selectRows({0});
    // Only the address is typed; the password has to be carried over from the record being edited.
    presenter->users[dialogName] = [&](QDialog *window) {
        type(window, "mServerAddress", server->host());
        click(window, "_okButton");
    };
    click(sheet(), "_editHttpSettingButton");
    EXPECT_FALSE(store->password("192.0.2.50", "Guarded"));
    EXPECT_EQ(store->password(server->host(), "Guarded"), QString("old-secret"));
    // Cancel does not undo the edit: like an addition, it was stored when its dialog was
    // confirmed.
    click(sheet(), "_cancelButton");
    EXPECT_EQ(AppPreference::sharedInstance().destinationInfoListForKey(AppPreference::destinationsHttpKey).front()->nbpZone(),
              server->host());
}

} // namespace
