/*
 * Drives the required text fields with real key presses and mouse clicks in an active window, and
 * checks when an empty field holds on to the focus and which alert it raises. The alerts go to a
 * scripted presenter that the whole test run shares, so each test starts by clearing it and then
 * reads back what was recorded.
 */
#include "ComNORVELV3MAVIK2ProductionPress_PluginMailAddressTextField.h"
#include "ComNORVELV3MAVIK2ProductionPress_PluginNoEmptyTextField.h"
#include "ComNORVELV3MAVIK2ProductionPress_PluginZultPasswordTextField.h"
#include "ui_PromotedFields.h"

#include "EmptyMainBundle.h"
#include "RepresentedObject.h"
#include "ScriptedPresenter.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// The required fields as an interface file places them, in a shown, active window: the name
// field titled "Name", the mail field, the password field and a Cancel button.
class RequiredFieldsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestEnvironment::presenter().clear();
        ui.setupUi(&window);
        // The title in the represented object is what the alert quotes: Name becomes "Enter the
        // Name."
        setRepresentedObject(ui.nameField, PlistDictionary{{"title", "Name"}});
        QObject::connect(ui.cancelButton, &QPushButton::clicked, &window, &QWidget::close);
        window.show();
        QApplication::setActiveWindow(&window);
        // Keyboard focus is only given inside an active window, so a test that went on without one
        // would fail for the wrong reason.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    bool focus(QWidget *field)
    {
        field->setFocus(Qt::OtherFocusReason);
        // Focus may arrive later through the event loop, hence the wait of up to five seconds;
        // false means it never came.
        return QTest::qWaitFor([&] { return field->hasFocus(); }, 5000);
    }
    static std::vector<AlertSpec> alerts() { return TestEnvironment::presenter().alerts(); }

    EmptyMainBundle bundle;
    QWidget window;
    Ui::PromotedFields ui;
};

TEST_F(RequiredFieldsFixture, InterfaceFilesPlaceTheFieldClasses)
{
    EXPECT_STREQ(ui.nameField->metaObject()->className(), "ComNORVELV3MAVIK2ProductionPress_PluginNoEmptyTextField");
    EXPECT_STREQ(ui.mailField->metaObject()->className(), "ComNORVELV3MAVIK2ProductionPress_PluginMailAddressTextField");
    EXPECT_EQ(ui.passwordField->echoMode(), QLineEdit::Password);
    EXPECT_NE(ui.nameField->fieldEditor(), nullptr);
    EXPECT_EQ(ui.nameField->fieldEditor()->delegate(), ui.nameField);
}

// The first Tab is refused with one alert. After a character is typed the second Tab passes, and
// the count of one shows that leaving a filled field adds no alert.
TEST_F(RequiredFieldsFixture, AnEmptyFieldKeepsTheFocusAndSaysWhatIsMissingOnce)
{
    ASSERT_TRUE(focus(ui.nameField));
    QTest::keyClick(ui.nameField, Qt::Key_Tab);
    EXPECT_TRUE(ui.nameField->hasFocus());
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].message, "Enter the Name.");

    QTest::keyClicks(ui.nameField, "x");
    QTest::keyClick(ui.nameField, Qt::Key_Tab);
    EXPECT_TRUE(ui.mailField->hasFocus());
    EXPECT_EQ(alerts().size(), 1u);
}

TEST_F(RequiredFieldsFixture, AnEmptyMailFieldAsksForAnAddressAndBlanksAreNotEmpty)
{
    // An empty name field would refuse to give up the focus if it held it, so it is filled before
    // the mail field is tried.
    ui.nameField->setText("x");
    ASSERT_TRUE(focus(ui.mailField));
    QTest::keyClick(ui.mailField, Qt::Key_Tab);
    EXPECT_TRUE(ui.mailField->hasFocus());
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].message, "Enter a valid E-mail address.");

    // Two blanks are enough to leave: the field tests for empty text and does not trim it.
    QTest::keyClicks(ui.mailField, "  ");
    QTest::keyClick(ui.mailField, Qt::Key_Tab);
    EXPECT_TRUE(ui.passwordField->hasFocus());
}

TEST_F(RequiredFieldsFixture, WithoutATitleTheMessageShowsDashes)
{
    setRepresentedObject(ui.nameField, PlistValue());
    ASSERT_TRUE(focus(ui.nameField));
    // Going backwards triggers the same check as Tab does.
    QTest::keyClick(ui.nameField, Qt::Key_Backtab);
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].message, "Enter the --.");
}

TEST_F(RequiredFieldsFixture, CancelStillWorksAndAHiddenWindowDoesNotTrap)
{
    ASSERT_TRUE(focus(ui.nameField));
    QTest::mouseClick(ui.cancelButton, Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(alerts().empty());
    // The name field is still empty here, yet it gives way because its window is hidden.
    EXPECT_TRUE(ui.nameField->fieldEditor()->resignFirstResponder());
}

} // namespace
