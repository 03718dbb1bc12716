/*
 * Drives the job name sheet as a user would, with clicks and keys on widgets found by object name,
 * and compares the controller's values with what the widgets show. The open() helper shows the
 * sheet over an opener window and passes a callback that copies the results into the fixture and
 * counts its calls. A count of zero therefore means the sheet has not ended with OK. The choice,
 * the plain name and the escaped name are checked separately, because quotes are stored with a
 * backslash. Values put in by restoreValues() before opening are the state that cancelling must
 * bring back.
 */
#include "JobNameWinController.h"

#include "SheetFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

class JobNameSheet : public SheetFixture {
protected:
    void open()
    {
        // The values are copied while the callback runs, so the tests compare what a caller would
        // receive at that moment and not what the controller holds later.
        controller.showSheet(&opener, [this](JobNameWinController &sheet) {
            ++calledBack;
            shownName = sheet.jobName();
            storedName = sheet.escapedJobName();
            choice = sheet.specificJobName();
        });
    }
    // The window is there before the first showing; some tests read its widgets without calling
    // open().
    QDialog *sheet() { return controller.window(); }
    template <typename T>
    T *find(const char *name) { return sheet()->findChild<T *>(name); }
    QLineEdit *field() { return find<QLineEdit>("_JobNameEdit"); }
    QLabel *caption() { return find<QLabel>("_JobNameCaption"); }
    // Looking for the base class QAbstractButton lets one helper serve whichever kind of button
    // bears the name.
    void click(const char *name) { QTest::mouseClick(find<QAbstractButton>(name), Qt::LeftButton); }
    // A radio button takes clicks on its mark and title only, not anywhere in its row.
    void choose(const char *name) { find<QRadioButton>(name)->click(); }

    JobNameWinController controller;
    int calledBack = 0;
    QString shownName;
    QString storedName;
    QString choice;
};

TEST_F(JobNameSheet, StartsAutomaticWithTheNameFieldDisabled)
{
    EXPECT_EQ(controller.specificJobName(), "Auto");
    EXPECT_EQ(controller.jobName(), "");
    EXPECT_EQ(controller.escapedJobName(), "");
    EXPECT_FALSE(field()->isEnabled());
    EXPECT_FALSE(caption()->isEnabled());
    EXPECT_EQ(caption()->text(), "Job name:");
    EXPECT_EQ(find<QRadioButton>("_autoRadio")->text(), "Automatic");
    EXPECT_EQ(sheet()->windowTitle(), "Job Name");
    EXPECT_EQ(field()->toolTip(), "Up to 255 characters");
}

// The typed text Proof "A" has 9 characters; each of its two quotes gains a backslash, so the
// stored name has 11.
TEST_F(JobNameSheet, ChoosingInputEnablesTheNameAndATypedQuoteIsStoredEscaped)
{
    open();
    choose("_inputRadio");
    EXPECT_TRUE(field()->isEnabled());
    EXPECT_TRUE(caption()->isEnabled());
    ASSERT_TRUE(focusIn(sheet(), field()));
    QTest::keyClicks(field(), "Proof \"A\"");
    click("_okButton");
    ASSERT_EQ(calledBack, 1);
    EXPECT_EQ(choice, "Input");
    EXPECT_EQ(shownName, "Proof \"A\"");
    EXPECT_EQ(storedName, "Proof \\\"A\\\"");
    EXPECT_FALSE(sheet()->isVisible());
}

TEST_F(JobNameSheet, InputWithAnEmptyNameKeepsTheSheetOpenWithItsMessageAndTheFieldFocused)
{
    open();
    choose("_inputRadio");
    ASSERT_TRUE(focusIn(sheet(), field()));
    // Focus is moved away from the field first, so finding it there afterwards proves that the
    // sheet put it back.
    find<QPushButton>("_okButton")->setFocus(Qt::OtherFocusReason);
    click("_okButton");
    // Focus changes arrive through the event loop, so the check waits up to five seconds for them.
    EXPECT_TRUE(QTest::qWaitFor([&] { return field()->hasFocus(); }, 5000)) << "back at the field at fault";
    const auto alerts = presenter->alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "");
    EXPECT_EQ(alerts[0].message, "Enter a job name of 1 to 255 characters.");
    EXPECT_EQ(alerts[0].buttons, QStringList{"OK"});
    EXPECT_TRUE(sheet()->isVisible());
    EXPECT_EQ(calledBack, 0);
}

TEST_F(JobNameSheet, AutoAlwaysEnds)
{
    // The name is handed over even though the choice is Auto, so a caller has to look at the
    // choice before using it.
    controller.restoreValues("Auto", "kept");
    open();
    click("_okButton");
    EXPECT_EQ(calledBack, 1);
    EXPECT_EQ(choice, "Auto");
    EXPECT_EQ(shownName, "kept");
    EXPECT_TRUE(presenter->alerts().empty());
}

// Cancelling by the button or by Escape brings back what the sheet opened with.
struct CancelCase {
    const char *name;
    // True sends Escape to the name field, false clicks the cancel button.
    bool escape;
};

void PrintTo(const CancelCase &c, std::ostream *os) { *os << c.name; }

// The fixture already derives from the GoogleTest base class, so only the parameter interface is
// added; TestWithParam would bring in that base a second time.
class JobNameCancel : public JobNameSheet, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(JobNameCancel, RestoresChoiceNameAndTheDisabledField)
{
    // Set before open(), because cancelling returns to the state at opening and not to the
    // controller's initial values.
    controller.restoreValues("Auto", "former");
    open();
    choose("_inputRadio");
    ASSERT_TRUE(focusIn(sheet(), field()));
    QTest::keyClicks(field(), " and more");
    if (GetParam().escape)
        QTest::keyClick(field(), Qt::Key_Escape);
    else
        click("_cancelButton");
    EXPECT_FALSE(sheet()->isVisible());
    EXPECT_EQ(calledBack, 0);
    EXPECT_EQ(controller.specificJobName(), "Auto");
    EXPECT_EQ(controller.jobName(), "former");
    EXPECT_FALSE(field()->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Ways, JobNameCancel,
                         ::testing::Values(CancelCase{"CancelButton", false}, CancelCase{"EscapeKey", true}),
                         [](const ::testing::TestParamInfo<CancelCase> &row) { return std::string(row.param.name); });

TEST_F(JobNameSheet, RestoredValuesHoldBeforeTheFirstShowing)
{
    // restoreValues() takes the escaped form: the four characters x\"y come back from jobName() as
    // the three characters x"y.
    controller.restoreValues("Input", "x\\\"y");
    EXPECT_EQ(controller.specificJobName(), "Input");
    EXPECT_EQ(controller.jobName(), "x\"y");
    EXPECT_EQ(controller.escapedJobName(), "x\\\"y");
    EXPECT_TRUE(field()->isEnabled());

    // An unknown choice leaves the former one, Input, in place, while the name is still replaced,
    // here by an empty one.
    controller.restoreValues("Unknown", QString());
    EXPECT_EQ(controller.specificJobName(), "Input");
    EXPECT_EQ(controller.jobName(), "");
}

} // namespace
