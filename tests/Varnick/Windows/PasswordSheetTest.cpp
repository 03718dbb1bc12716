// The password sheet as the user works it: typing, OK with a wrong and a right password, Cancel.
#include "SheetFixture.h"

#include "LoginPasswordCheck.h"
#include "popoverInputPwdController.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Accepts exactly "right" for every user, so the outcome doesn't depend on a real login account.
struct OnePassword : LoginPasswordCheck {
    bool isPasswordOfUser(const QString &, const QString &password) const override { return password == QLatin1String("right"); }
};

// Collects passwords in a list, so an empty list proves that no call came and a repeated call
// would show as a second entry.
struct RecordingDelegate : EnterDelegate {
    void entered(const QString &password) override { passwords << password; }
    QStringList passwords;
};

class PasswordSheet : public SheetFixture {
protected:
    void SetUp() override
    {
        SheetFixture::SetUp();
        previous = popoverInputPwdController::install(sheet);
        sheet->setDelegate(&delegate);
        sheet->showSheet(&opener);
        field = sheet->window()->findChild<QLineEdit *>("_pwdTextField");
        ok = sheet->window()->findChild<QPushButton *>("_okButton");
        ASSERT_TRUE(focusIn(sheet->window(), field));
    }
    // Undoes SetUp in reverse: the former controller returns first, then the base puts back the
    // presenter and the bundle.
    void TearDown() override
    {
        popoverInputPwdController::install(previous);
        SheetFixture::TearDown();
    }
    // The check can outlast the click that started it, so this keeps events running until it ends
    // and gives false after ten seconds.
    bool waitForCheck() { return QTest::qWaitFor([&] { return !sheet->isChecking(); }, 10000); }

    std::shared_ptr<popoverInputPwdController> sheet = std::make_shared<popoverInputPwdController>(std::make_shared<OnePassword>());
    std::shared_ptr<popoverInputPwdController> previous;
    RecordingDelegate delegate;
    QLineEdit *field = nullptr;
    QPushButton *ok = nullptr;
};

} // namespace

TEST_F(PasswordSheet, AWrongPasswordKeepsItOpenWithTheAlertAndARightOneEndsIt)
{
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_EQ(sheet->window()->findChild<QLabel *>("_enterTextField")->text(), "Enter your login password to save the applet.");
    QTest::keyClicks(field, "wrong");
    EXPECT_TRUE(ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_TRUE(waitForCheck());
    // Must be an assertion that stops the test, because front() on an empty list is undefined.
    ASSERT_EQ(presenter->alerts().size(), 1u);
    EXPECT_EQ(presenter->alerts().front().message, "The password is not correct.");
    EXPECT_EQ(presenter->alerts().front().style, AlertStyle::Critical);
    EXPECT_EQ(presenter->alerts().front().buttons, QStringList{"OK"});
    EXPECT_TRUE(sheet->window()->isVisible());
    EXPECT_TRUE(delegate.passwords.isEmpty());

    // Typing replaces the selection; text left from the first try would otherwise make
    // "wrongright", which the check refuses.
    field->selectAll();
    QTest::keyClicks(field, "right");
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->window()->isVisible(); }, 10000));
    EXPECT_EQ(delegate.passwords, QStringList{"right"});
    EXPECT_EQ(sheet->window()->result(), 1);
    EXPECT_TRUE(field->text().isEmpty());
}

TEST_F(PasswordSheet, CancelEndsItWithoutAPasswordAndTheNextOpeningStartsEmpty)
{
    // The password typed is the right one, so only Cancel can explain why the delegate gets
    // nothing.
    QTest::keyClicks(field, "right");
    QTest::mouseClick(sheet->window()->findChild<QPushButton *>("_cancelButton"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->window()->isVisible(); }, 10000));
    EXPECT_EQ(sheet->window()->result(), 0);
    EXPECT_TRUE(delegate.passwords.isEmpty());
    // Shows the same controller again, with the field and button found in SetUp, so text kept from
    // the first opening would be seen here.
    sheet->showSheet(&opener);
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_FALSE(ok->isEnabled());
}
