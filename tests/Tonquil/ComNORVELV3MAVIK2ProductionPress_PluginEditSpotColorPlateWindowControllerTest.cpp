/*
 * Drives a dialog that edits a comma-separated list of spot colour names, using its real buttons,
 * text field and table. Questions the dialog asks go to a presenter that replays queued answers
 * and records the alerts, so an answer has to be queued before the click that needs it. Outcomes
 * are read from spotNames(), the table's rows, the recorded alerts and the dialog's finished
 * signal. The last two tests cover the colour shown beside a name and picking a name from a
 * library.
 */
#include "ComNORVELV3MAVIK2ProductionPress_PluginEditSpotColorPlateWindowController.h"

#include "ColorReplaceBox.h"
#include "DrivingPresenter.h"
#include "TestEnvironment.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

using Editor = ComNORVELV3MAVIK2ProductionPress_PluginEditSpotColorPlateWindowController;

// The editor as the user meets it: opened on a value (the scripted presenter ends the modal run
// at once, leaving the editor as it was opened), then driven through its own controls. Without a
// bundle every text is its key.
class EditSpotColorPlateTest : public ::testing::Test {
protected:
    // The presenter lives outside the fixture and outlasts each test, so answers and alerts left
    // by an earlier one must go first.
    void SetUp() override { presenter().clear(); }

    static ScriptedPresenter &presenter() { return TestEnvironment::presenter(); }

    // The answer is queued before the modal run, which would otherwise have nothing to end it.
    // Clearing afterwards leaves only the alerts that the test itself causes.
    void open(const QString &value)
    {
        presenter().answerModals({0});
        editor.runModalWithSpotNames(value);
        presenter().clear();
    }
    // Looks a widget up by type and object name and gives null if none matches, so the names used
    // in these tests must stay the same as those the editor sets.
    template <typename T> T *child(const char *name) { return editor.findChild<T *>(QString::fromLatin1(name)); }
    QPushButton *button(const char *name) { return child<QPushButton>(name); }
    void add(const QString &name)
    {
        child<QLineEdit>("spotColorText")->setText(name);
        button("buttonAdd")->click();
    }
    // Joins the index and label columns of each row, so the first row for the name A reads "1
    // (LABEL_SPOTCOLOR) = (A)".
    QStringList rows()
    {
        QAbstractItemModel *model = child<QTableView>("tableReplace")->model();
        QStringList texts;
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, 0).data().toString() + " " + model->index(row, 1).data().toString();
        return texts;
    }
    QStringList alertTitles()
    {
        QStringList titles;
        for (const AlertSpec &alert : presenter().alerts())
            titles << alert.title;
        return titles;
    }

    // Built anew for each test, so no names carry over. The second argument, which supplies
    // library rows in the last test, is empty here.
    Editor editor{nullptr, {}};
};

TEST_F(EditSpotColorPlateTest, OpensOnTheNonEmptyNamesWithOkDisabledUntilAChange)
{
    // The empty piece between the commas is dropped and the numbering closes up to 1 and 2.
    // Dropping it does not count as a change, so OK stays disabled.
    open("A,,B");
    EXPECT_EQ(rows(), QStringList({"1 (LABEL_SPOTCOLOR) = (A)", "2 (LABEL_SPOTCOLOR) = (B)"}));
    EXPECT_FALSE(button("okButton")->isEnabled());
    EXPECT_FALSE(button("buttonDel")->isEnabled());

    add("C");
    EXPECT_TRUE(button("okButton")->isEnabled());
    EXPECT_EQ(editor.spotNames(), "A,B,C");
}

// The operator reads the name entered, in full, under a titled column, and has room to type it.
TEST_F(EditSpotColorPlateTest, ShowsTheNameInFullUnderTitledColumnsWithARoomyField)
{
    open("PANTONE 186 C Red");
    // The dialog has to be shown so that its layout is applied before the widths are measured.
    editor.show();
    auto *table = child<QTableView>("tableReplace");
    EXPECT_EQ(table->model()->headerData(0, Qt::Horizontal).toString(), "LABEL_INDEX");
    EXPECT_FALSE(table->model()->headerData(1, Qt::Horizontal).toString().isEmpty());
    EXPECT_FALSE(table->verticalHeader()->isVisible());
    const QString text = table->model()->index(0, 1).data().toString();
    // The cell draws its swatch first, 22 pixels wide.
    EXPECT_GE(table->columnWidth(1), 22 + table->fontMetrics().horizontalAdvance(text)) << text.toStdString();
    EXPECT_GE(child<QLineEdit>("spotColorText")->width(), 180);
    editor.hide();
}

// The earlier entry is taken out and the name appended, so A,B,C becomes A,C,B: no duplicate and
// no alert.
TEST_F(EditSpotColorPlateTest, AddingANameAlreadyListedMovesItToTheEnd)
{
    open("A,B,C");
    add("B");
    EXPECT_EQ(editor.spotNames(), "A,C,B");
    EXPECT_TRUE(alertTitles().isEmpty());
    // The added row is selected, so Delete is offered for it.
    EXPECT_TRUE(button("buttonDel")->isEnabled());
}

// A comma inside a name would split it in two when the value is read back; semicolons and equals
// signs are refused with the same alert. An empty name has an alert title of its own.
TEST_F(EditSpotColorPlateTest, RefusesEmptyNamesAndNamesThatWouldBreakTheValue)
{
    struct Refused {
        QString name;
        QString title;
    };
    const Refused cases[] = {{"", "LABEL_ALERT_COLOR_ERR"},
                             {"X,Y", "LABEL_ALERT_SELECT_SPOTCOLOR_SPTEXT"},
                             {"X;Y", "LABEL_ALERT_SELECT_SPOTCOLOR_SPTEXT"},
                             {"X=Y", "LABEL_ALERT_SELECT_SPOTCOLOR_SPTEXT"}};
    open("A");
    for (const Refused &refused : cases) {
        SCOPED_TRACE(refused.name.toStdString());
        // Clears the alerts of the case before, so the comparison sees exactly one title.
        presenter().clear();
        add(refused.name);
        EXPECT_EQ(alertTitles(), QStringList{refused.title});
        EXPECT_EQ(editor.spotNames(), "A");
    }
}

TEST_F(EditSpotColorPlateTest, DeletingTheLastNameThenOkWritesTheEmptyValue)
{
    open("A");
    QSignalSpy finished(&editor, &QDialog::finished);
    child<QTableView>("tableReplace")->selectRow(0);
    ASSERT_TRUE(button("buttonDel")->isEnabled());

    presenter().answerAlerts({AlertAnswer::Default});
    button("buttonDel")->click();
    EXPECT_EQ(alertTitles(), QStringList{"LABEL_ASK_DELETE"});
    // Once the row is gone nothing is selected, so Delete is disabled again, while the change
    // itself enables OK.
    EXPECT_FALSE(button("buttonDel")->isEnabled());
    ASSERT_TRUE(button("okButton")->isEnabled());

    button("okButton")->click();
    ASSERT_EQ(finished.size(), 1);
    // The finished signal carries the dialog's result: 1 after OK, 0 after Cancel.
    EXPECT_EQ(finished.first().first().toInt(), 1);
    EXPECT_EQ(editor.spotNames(), "");
}

TEST_F(EditSpotColorPlateTest, DeleteAnsweredWithCancelKeepsTheName)
{
    open("A,B");
    child<QTableView>("tableReplace")->selectRow(0);
    // Alternate is the answer that declines, Default the one that goes ahead.
    presenter().answerAlerts({AlertAnswer::Alternate});
    button("buttonDel")->click();
    EXPECT_EQ(editor.spotNames(), "A,B");
}

// Cancels twice on the same unsaved change: the first answer declines, so the dialog stays open
// with its names intact, and the second lets it close with result 0.
TEST_F(EditSpotColorPlateTest, CancelAsksBeforeDiscardingChangesAndCanGoOnEditing)
{
    open("A");
    QSignalSpy finished(&editor, &QDialog::finished);
    add("B");

    presenter().answerAlerts({AlertAnswer::Alternate});
    button("cancelButton")->click();
    EXPECT_EQ(alertTitles(), QStringList{"LABEL_ASK_DISCARDCHANGE"});
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_EQ(editor.spotNames(), "A,B");

    presenter().answerAlerts({AlertAnswer::Default});
    button("cancelButton")->click();
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.first().first().toInt(), 0);
}

// No answer is queued, because without a change no question may be asked.
TEST_F(EditSpotColorPlateTest, CancelWithoutChangesClosesAtOnce)
{
    open("A");
    QSignalSpy finished(&editor, &QDialog::finished);
    button("cancelButton")->click();
    EXPECT_TRUE(alertTitles().isEmpty());
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.first().first().toInt(), 0);
}

TEST_F(EditSpotColorPlateTest, SwatchColourOfARowText)
{
    // Spot data strings: fields 3 to 6 are C, M, Y, K in percent, written in the C locale.
    editor.setSpotDataDictionary({{"Gold", QString("1,2,3,50,25.5,0,10,0,7,0,0").split(',')}, {"Short", {"only"}}});
    // Opaque colour without any ink, which is not the same as QColor(), an invalid colour; the
    // cases below tell the two apart.
    const QColor none = QColor::fromCmykF(0, 0, 0, 0, 1.0f);
    struct Case {
        const char *text;
        QColor expected;
    };
    // A text with exactly one " = " gives a valid colour: that of the name if the label matches
    // and its data is long enough, otherwise none. With no separator, or with two, the result is
    // invalid. For Gold the fields 50, 25.5, 0 and 10 become 0.5, 0.255, 0 and 0.1.
    const Case cases[] = {
        {"(LABEL_SPOTCOLOR) = (Gold)", QColor::fromCmykF(0.5f, 0.255f, 0, 0.1f, 1.0f)},
        {"(LABEL_SPOTCOLOR) = (Unknown)", none},
        {"(LABEL_SPOTCOLOR) = (Short)", none},
        {"(Other) = (Gold)", none},
        {"(LABEL_SPOTCOLOR) (Gold)", QColor()},
        {"(LABEL_SPOTCOLOR) = (Gold) = (Gold)", QColor()},
        {"(LABEL_SPOTCOLOR) = ", none},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(editor.iconColorWithString(c.text), c.expected);
    }
}

TEST_F(EditSpotColorPlateTest, SelectTakesTheLibrarysNameAndColourOnOkOnly)
{
    // Library rows: number, category, name, three fields, then C, M, Y, K percentages.
    Editor picking{nullptr, [] {
                       return PanePlugInCallbackProtocol::ServerList(
                           QList<QStringList>{{"7", "DIC", "Gold", "a", "b", "c", "50", "0", "100", "0"}});
                   }};
    // Installing hands over ownership, so a raw pointer is kept to change the scripted user later.
    // The presenter that install returns is held so it can be put back.
    auto driving = std::make_unique<DrivingPresenter>();
    DrivingPresenter *user = driving.get();
    std::shared_ptr<Presenter> scripted = Presenter::install(std::move(driving));
    // Builds the user's steps for the picker: update the list, select the first row, then press
    // the named button. Only that last button differs between the two runs.
    const auto pickFirst = [](const char *closeWith) {
        return [closeWith](QDialog *picker) {
            picker->findChild<QPushButton *>("_updateButton")->click();
            picker->findChild<QTableView *>("_tableView")->selectRow(0);
            picker->findChild<QPushButton *>(QString::fromLatin1(closeWith))->click();
        };
    };
    auto *name = picking.findChild<QLineEdit *>("spotColorText");
    // Set before the click, because the picker opens and is driven while the click is still being
    // handled. Cancelling must leave the name field empty although a row was selected.
    user->user = pickFirst("_cansel");
    picking.findChild<QPushButton *>("selectButton")->click();
    EXPECT_EQ(name->text(), "");

    user->user = pickFirst("_ok");
    picking.findChild<QPushButton *>("selectButton")->click();
    // Puts the shared presenter back before the checks, so the tests that follow find it in place.
    Presenter::install(std::move(scripted));
    EXPECT_EQ(name->text(), "Gold");
    EXPECT_EQ(picking.findChild<ColorReplaceBox *>("boxColor")->fillColor(), QColor::fromCmykF(0.5f, 0, 1.0f, 0, 1.0f));
    // The picked colour must also have joined the editor's own spot data, since this test never
    // calls setSpotDataDictionary. The row's 50, 0, 100, 0 become 0.5, 0, 1 and 0.
    EXPECT_EQ(picking.iconColorWithString("(LABEL_SPOTCOLOR) = (Gold)"), QColor::fromCmykF(0.5f, 0, 1.0f, 0, 1.0f));
}

} // namespace
