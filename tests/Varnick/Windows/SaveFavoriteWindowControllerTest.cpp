/*
 * Works the save-favorite sheet by typing and clicking in its real dialog. open() shows it on the
 * fixture's opener with a callback that counts its calls and copies the name and comment out of
 * the controller. The tests then compare these copies, the dialog's visibility and the alerts and
 * beeps recorded by the presenter.
 */
#include "SaveFavoriteWindowController.h"

#include "SheetFixture.h"

#include <QLabel>
#include <QPushButton>

namespace {

class SaveFavoriteSheet : public SheetFixture {
protected:
    void open(const QString &name, const QString &comment)
    {
        controller.showSheet(&opener, [this](SaveFavoriteWindowController &sheet) {
            // A count instead of a flag, so that a callback made twice fails the test.
            ++calledBack;
            savedName = sheet.name();
            savedComment = sheet.comment();
        }, name, comment);
    }
    QDialog *sheet() { return controller.window(); }
    template <typename T>
    T *find(const char *name) { return sheet()->findChild<T *>(name); }
    QLineEdit *nameField() { return find<QLineEdit>("_favoriteName"); }
    QLineEdit *commentField() { return find<QLineEdit>("_comment"); }
    void click(const char *button) { QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton); }

    // As a member of the derived fixture it is destroyed before the opener, which is the parent of
    // its dialog.
    SaveFavoriteWindowController controller;
    int calledBack = 0;
    QString savedName;
    QString savedComment;
};

TEST_F(SaveFavoriteSheet, OpensWindowModalOnTheOpenerWithItsTexts)
{
    open("Glossy", "for the cover");
    ASSERT_TRUE(focusIn(sheet(), nameField()));
    EXPECT_EQ(sheet()->parentWidget(), &opener);
    EXPECT_EQ(sheet()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet()->windowTitle(), "Save Favorite");
    EXPECT_EQ(find<QLabel>("_titleFavoriteName")->text(), "Favorite name:");
    EXPECT_EQ(find<QLabel>("_titleComment")->text(), "Comment:");
    EXPECT_EQ(find<QPushButton>("_okButton")->text(), "Save");
    EXPECT_EQ(nameField()->placeholderText(), "Up to 27 characters");
    EXPECT_EQ(commentField()->toolTip(), "Up to 255 characters");
    EXPECT_EQ(nameField()->text(), "Glossy");
    EXPECT_EQ(commentField()->text(), "for the cover");
}

TEST_F(SaveFavoriteSheet, OkCallsTheOpenerBackWithNameAndComment)
{
    open(QString(), QString());
    ASSERT_TRUE(focusIn(sheet(), nameField()));
    QTest::keyClicks(nameField(), "Two words");
    QTest::keyClick(nameField(), Qt::Key_Tab);
    QTest::keyClicks(commentField(), "matt");
    click("_okButton");
    // Checked without waiting: the callback must have run by the time the click returns.
    EXPECT_EQ(calledBack, 1);
    EXPECT_EQ(savedName, "Two words");
    EXPECT_EQ(savedComment, "matt");
    EXPECT_FALSE(sheet()->isVisible());
}

TEST_F(SaveFavoriteSheet, TheDefaultFavoritesNameEmptiesBothFields)
{
    // The comment is dropped too, although one was passed in.
    open("Default Settings", "a comment");
    EXPECT_EQ(nameField()->text(), "");
    EXPECT_EQ(commentField()->text(), "");
}

TEST_F(SaveFavoriteSheet, ATwentyEighthCharacterCannotBeTyped)
{
    open(QString(), QString());
    ASSERT_TRUE(focusIn(sheet(), nameField()));
    // Keys arrive one at a time: 27 are taken, and the 28th is refused with the single beep.
    QTest::keyClicks(nameField(), QString(28, u'n'));
    EXPECT_EQ(nameField()->text(), QString(27, u'n'));
    EXPECT_EQ(presenter->beeps(), 1);
    click("_okButton");
    EXPECT_EQ(savedName, QString(27, u'n'));
}

TEST_F(SaveFavoriteSheet, AnEmptyNameShowsItsMessageAndPutsTheFocusBackInTheName)
{
    open(QString(), QString());
    // The focus starts in the comment, so finding it in the name later proves that the failed OK
    // moved it.
    ASSERT_TRUE(focusIn(sheet(), commentField()));
    click("_okButton");
    const auto alerts = presenter->alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message.left(25), "The favorite name must be");
    // The focus may return only after events have run, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return nameField()->hasFocus(); }, 5000));
    EXPECT_TRUE(sheet()->isVisible());
    EXPECT_EQ(calledBack, 0);
}

TEST_F(SaveFavoriteSheet, CancelEndsWithoutCallingBack)
{
    // The name is a valid one, so nothing but Cancel keeps the callback from running.
    open("Glossy", QString());
    click("_cancelButton");
    EXPECT_FALSE(sheet()->isVisible());
    EXPECT_EQ(calledBack, 0);
}

TEST_F(SaveFavoriteSheet, ASheetWithoutCallbackEndsQuietly)
{
    // With a name given, OK isn't stopped by the empty-name message and gets as far as the absent
    // callback.
    controller.showSheet(&opener, nullptr, "Glossy", QString());
    click("_okButton");
    EXPECT_FALSE(sheet()->isVisible());
}

} // namespace
