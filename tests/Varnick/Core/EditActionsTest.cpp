/*
 * Sends edit commands by name to whichever text control has the focus and checks the text it then
 * holds. One template runs the same sequence on a line edit and on a multi-line editor, and a
 * wrapper hides their different text accessors. The steps build on each other through the
 * control's undo history and the clipboard.
 */
#include "EditActions.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A window with a focused text control, as the settings window's fields are.
template <typename Control>
struct FocusedControl {
    QWidget window;
    // The window must be declared first, because this initialiser takes it as parent; the window
    // then deletes the control.
    Control *control = new Control(&window);

    explicit FocusedControl(const QString &text)
    {
        (new QVBoxLayout(&window))->addWidget(control);
        window.show();
        // The commands look for the application's focus widget, which is set only inside an active
        // window.
        QApplication::setActiveWindow(&window);
        control->setFocus();
        setText(text);
    }
    void setText(const QString &text)
    {
        if constexpr (std::is_same_v<Control, QLineEdit>)
            control->setText(text);
        else
            control->setPlainText(text);
    }
    QString text() const
    {
        if constexpr (std::is_same_v<Control, QLineEdit>)
            return control->text();
        else
            return control->toPlainText();
    }
};

template <typename Control>
void expectTheEditCommandsWork()
{
    // Setting the text through the control's setter leaves no undo history, so the later undo can
    // only take back the delete.
    FocusedControl<Control> field("job 42");
    ASSERT_EQ(QApplication::focusWidget(), field.control);
    EditActions::perform("selectAll");
    EditActions::perform("delete");
    EXPECT_EQ(field.text(), "");
    EditActions::perform("undo");
    EXPECT_EQ(field.text(), "job 42");
    EditActions::perform("selectAll");
    EditActions::perform("cut");
    EXPECT_EQ(field.text(), "");
    EditActions::perform("paste");
    // The first paste leaves the cursor behind the pasted text, so the second one appends.
    EditActions::perform("paste");
    EXPECT_EQ(field.text(), "job 42job 42");
}

TEST(EditActions, WorkOnTheFocusedLineEdit)
{
    expectTheEditCommandsWork<QLineEdit>();
}

TEST(EditActions, WorkOnTheFocusedTextView)
{
    expectTheEditCommandsWork<QPlainTextEdit>();
}

TEST(EditActions, KnowOnlyTheStandardEditCommands)
{
    for (const char *action : {"undo", "redo", "cut", "copy", "paste", "delete", "selectAll"})
        EXPECT_TRUE(EditActions::handles(action)) << action;
    EXPECT_FALSE(EditActions::handles("terminate"));
    // Names must match exactly; a trailing colon makes an unknown command.
    EXPECT_FALSE(EditActions::handles("delete:"));
}

} // namespace
